// record_equal.hpp - equality over every stored member of an element's record, for the
// elements that store a member their field table does not list.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

#include <tuple>
#include <type_traits>

namespace tessary::layout {

template <typename E>
[[nodiscard]] bool record_members_equal(const foundations::Content& a, const foundations::Content& b)
{
    const auto& x = foundations::content_fields<E>(a);
    const auto& y = foundations::content_fields<E>(b);
    return std::apply(
        [&](const auto&... m) {
            return (foundations::FieldTraits<std::remove_cvref_t<decltype(x.*(m.member))>>::equal(x.*(m.member),
                                                                                              y.*(m.member)) &&
                    ...);
        },
        foundations::FieldsOf<E>::members);
}

} // namespace tessary::layout
