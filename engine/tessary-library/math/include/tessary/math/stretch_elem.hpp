// stretch_elem.hpp - stretch: a glyph (an arrow, a brace) stretched to a size relative to
// itself and its attachments; as the base of an attachment, as wide as they are.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/rel.hpp"

namespace tessary::math {

struct StretchElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        foundations::Settable<layout::Rel> size;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The glyph to stretch.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::size, "size", [] { return layout::Rel{layout::Ratio{1.0}, {}}; }>(
                "The size to stretch to, relative to the maximum size of the glyph and its attachments.")};
    };
    static constexpr std::string_view debug_name = "StretchElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] layout::Rel get_stretch_size(const foundations::Content& stretch, const foundations::StyleChain& styles);

} // namespace tessary::math
