// line_elem.hpp - line: a straight line from a start point, either to an end point or
// along a length and an angle, drawn with a stroke.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/angle.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/visualize/shape_fields.hpp"

namespace tessary::visualize {

// Declares the record of a straight line whose far end is given in one of two ways: by `end`, or
// by `length` and `angle` when `end` is none. The `members` tuple ties a member pointer to its
// markup name, a function giving its default, and its documentation. With nothing set, those
// defaults describe a 30pt line from the zero point at a zero angle.
struct LineElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<layout::RelPoint> start;
        // Two layers: the `Settable` tells whether a value was given, the optional inside it
        // whether that value is a point or none. A point here makes `length` and `angle`
        // irrelevant.
        foundations::Settable<std::optional<layout::RelPoint>> end;
        foundations::Settable<layout::Rel> length;
        foundations::Settable<layout::Angle> angle;
        // A plain stroke without the auto or none of `ShapeStroke`. Its default leaves all six
        // parts unset, to be filled in when strokes fold or resolve.
        foundations::Settable<StrokeValue> stroke;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::start, "start", [] { return layout::RelPoint{}; }>(
                "The start point of the line.\n\nMust be an array of exactly two relative lengths."),
            foundations::settable<&Fields::end, "end", [] { return std::optional<layout::RelPoint>{}; }>(
                "The point where the line ends."),
            foundations::settable<&Fields::length, "length",
                                  [] { return layout::Rel{layout::Ratio{}, layout::Length::from_pt(30)}; }>(
                "The line's length. This is only respected if `end` is `{none}`."),
            foundations::settable<&Fields::angle, "angle", [] { return layout::Angle{}; }>(
                "The angle at which the line points away from the origin. This\nis only respected if `end` is "
                "`{none}`."),
            foundations::settable<&Fields::stroke, "stroke", [] { return StrokeValue{}; }>(
                "How to [stroke] the line.\n\n```example\n#set line(length: 100%)\n#stack(\n  spacing: 1em,\n"
                "  line(stroke: 2pt + red),\n  line(stroke: (paint: blue, thickness: 4pt, cap: \"round\")),\n"
                "  line(stroke: (paint: blue, thickness: 1pt, dash: \"dashed\")),\n"
                "  line(stroke: (paint: blue, thickness: 1pt, dash: (\"dot\", 2pt, 4pt, 2pt))),\n)\n```")};
    };
    static constexpr std::string_view debug_name = "LineElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A line of `length` drawn with `stroke`, its other fields unset.
[[nodiscard]] foundations::Content content_line(layout::Rel length, StrokeValue stroke);

} // namespace tessary::visualize
