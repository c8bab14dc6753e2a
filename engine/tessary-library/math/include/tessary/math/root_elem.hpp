// root_elem.hpp - root: a radical over its radicand, with an optional index.
//
// `√x` gives a square root, `∛x` and `∜x` the cube and fourth roots, whose index is the
// digit 3 or 4.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"

namespace tessary::math {

struct RootElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<foundations::Content> index;  // none by default: a square root
        foundations::Content radicand;
        static constexpr auto members = std::tuple{
            foundations::fallback<&Fields::index, "index", &foundations::fallback_none>(
                "Which root of the radicand to take.", foundations::FieldFlag::Positional),
            foundations::field<&Fields::radicand, "radicand">(
                "The expression to take the root of.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "RootElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] foundations::Content content_root(std::optional<foundations::Content> index,
                                                foundations::Content radicand);

} // namespace tessary::math
