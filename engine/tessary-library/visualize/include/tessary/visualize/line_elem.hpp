// line_elem.hpp - line: a straight line of a length, drawn with a stroke.
//
// Only what the footnote separator needs for now: the length (relative to the width
// available) and the stroke; the other placement of a line is not held yet.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/layout/rel.hpp"
#include "tessary/visualize/stroke_field.hpp"

namespace tessary::visualize {

struct LineElem {
    struct Fields {
        foundations::Settable<layout::Rel> length;
        foundations::Settable<StrokeValue> stroke;
        static constexpr auto members = std::tuple{foundations::FieldMember{"length", &Fields::length},
                                                   foundations::FieldMember{"stroke", &Fields::stroke}};
    };
    static constexpr std::string_view debug_name = "LineElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A line of `length` drawn with `stroke`.
[[nodiscard]] foundations::Content content_line(layout::Rel length, StrokeValue stroke);

} // namespace tessary::visualize
