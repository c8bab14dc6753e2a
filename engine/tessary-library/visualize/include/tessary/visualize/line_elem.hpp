// line_elem.hpp - line: a straight line from a start point, either to an end point or
// along a length and an angle, drawn with a stroke.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/geometry/angle.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/visualize/shape_fields.hpp"

namespace tessary::visualize {

struct LineElem {
    struct Fields {
        foundations::Settable<layout::RelPoint> start;
        foundations::Settable<std::optional<layout::RelPoint>> end;
        foundations::Settable<layout::Rel> length;
        foundations::Settable<layout::Angle> angle;
        foundations::Settable<StrokeValue> stroke;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"start", &Fields::start}, foundations::FieldMember{"end", &Fields::end},
            foundations::FieldMember{"length", &Fields::length}, foundations::FieldMember{"angle", &Fields::angle},
            foundations::FieldMember{"stroke", &Fields::stroke}};
    };
    static constexpr std::string_view debug_name = "LineElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A line of `length` drawn with `stroke`, its other fields unset.
[[nodiscard]] foundations::Content content_line(layout::Rel length, StrokeValue stroke);

} // namespace tessary::visualize
