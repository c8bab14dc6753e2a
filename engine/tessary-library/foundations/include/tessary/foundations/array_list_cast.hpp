// array_list_cast.hpp - parameters that take an array of items of one type, or either one
// item or an array of them.
//
// Both convert item by item in order; the first item that does not convert ends the
// conversion with its own message, and the rest are released.
#pragma once

#include "tessary/foundations/cast.hpp"

#include <vector>

namespace tessary::foundations {

// The items of an array cast to T, or the failure of the first one that is not.
template <typename T>
[[nodiscard]] diag::HintedResult<std::vector<T>> array_cast_items(Array array)
{
    std::vector<T> out;
    out.reserve(array.size());
    for (Value& item : std::move(array.vec_mut()).into_vector())
        out.push_back(TESSARY_TRY(cast_value<T>(std::move(item))));
    return out;
}

// An array parameter whose items are all of one type.
template <typename T>
struct Cast<std::vector<T>> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Array); }
    [[nodiscard]] static diag::HintedResult<std::vector<T>> cast(Value v)
    {
        return array_cast_items<T>(std::move(v.as_array_mut()));
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Array); }
};

// One item or an array of items, always as a list.
template <typename T>
struct OneOrMultiple {
    std::vector<T> items;
};

template <typename T>
struct Cast<OneOrMultiple<T>> {
    [[nodiscard]] static bool is(const Value& v) { return Cast<T>::is(v) || v.is(ValueKind::Array); }
    [[nodiscard]] static diag::HintedResult<OneOrMultiple<T>> cast(Value v)
    {
        // An array that is also a T on its own (none is so far) would stay one item.
        if (Cast<T>::is(v)) {
            OneOrMultiple<T> one;
            one.items.push_back(TESSARY_TRY(Cast<T>::cast(std::move(v))));
            return one;
        }
        auto items = TESSARY_TRY(array_cast_items<T>(std::move(v.as_array_mut())));
        return OneOrMultiple<T>{std::move(items)};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<T>::describe(), CastSpec::of_kind(ValueKind::Array));
    }
};

} // namespace tessary::foundations
