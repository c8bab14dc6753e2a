// line_elem.cpp - the line's table, constructor and set entry.
#include "tessary/visualize/line_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/set_entry.hpp"

#include "shape_defaults.hpp"

namespace tessary::visualize {

namespace fnd = tessary::foundations;

namespace {

std::optional<layout::RelPoint> no_end() { return std::nullopt; }
layout::Rel length_default() { return layout::Rel{layout::Ratio{}, layout::Length::from_pt(30)}; }
layout::Angle angle_default() { return layout::Angle{}; }
StrokeValue stroke_default() { return StrokeValue{}; }

constexpr std::string_view stroke_docs =
    "How to [stroke] the line.\n\n```example\n#set line(length: 100%)\n#stack(\n  spacing: 1em,\n"
    "  line(stroke: 2pt + red),\n  line(stroke: (paint: blue, thickness: 4pt, cap: \"round\")),\n"
    "  line(stroke: (paint: blue, thickness: 1pt, dash: \"dashed\")),\n"
    "  line(stroke: (paint: blue, thickness: 1pt, dash: (\"dot\", 2pt, 4pt, 2pt))),\n)\n```";

} // namespace

constexpr fnd::FieldTableEntry LineElem::fields[] = {
    fnd::settable_field<LineElem, &Fields::start, "start", &shape_defaults::origin>(
        "The start point of the line.\n\nMust be an array of exactly two relative lengths."),
    fnd::settable_field<LineElem, &Fields::end, "end", &no_end>("The point where the line ends."),
    fnd::settable_field<LineElem, &Fields::length, "length", &length_default>(
        "The line's length. This is only respected if `end` is `{none}`."),
    fnd::settable_field<LineElem, &Fields::angle, "angle", &angle_default>(
        "The angle at which the line points away from the origin. This\nis only respected if `end` is `{none}`."),
    fnd::settable_field<LineElem, &Fields::stroke, "stroke", &stroke_default>(stroke_docs),
};

namespace {

diag::SourceResult<LineElem::Fields> read(fnd::Arguments& args)
{
    LineElem::Fields f;
    f.start = TESSARY_TRY(args.named<layout::RelPoint>("start"));
    f.end = TESSARY_TRY(args.named<std::optional<layout::RelPoint>>("end"));
    f.length = TESSARY_TRY(args.named<layout::Rel>("length"));
    f.angle = TESSARY_TRY(args.named<layout::Angle>("angle"));
    f.stroke = TESSARY_TRY(args.named<StrokeValue>("stroke"));
    return f;
}

diag::SourceResult<fnd::Content> line_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    return fnd::content_new<LineElem>(TESSARY_TRY(read(args)));
}

diag::SourceResult<fnd::Styles> line_set(fnd::EngineContext&, fnd::Arguments& args)
{
    LineElem::Fields f = TESSARY_TRY(read(args));
    fnd::Styles styles;
    shape_defaults::push_given<LineElem, "start">(styles, f.start);
    shape_defaults::push_given<LineElem, "end">(styles, f.end);
    shape_defaults::push_given<LineElem, "length">(styles, f.length);
    shape_defaults::push_given<LineElem, "angle">(styles, f.angle);
    shape_defaults::push_given<LineElem, "stroke">(styles, f.stroke);
    return styles;
}

constexpr fnd::ElementTable line_make_table()
{
    fnd::ElementTable t = fnd::element_table<LineElem>("line", "Line", "A line from one point to another.",
                                                       LineElem::fields);
    t.element_construct = &line_construct;
    t.element_set = &line_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable LineElem::table = line_make_table();

fnd::Content content_line(layout::Rel length, StrokeValue stroke)
{
    LineElem::Fields f;
    f.length = length;
    f.stroke = std::move(stroke);
    return fnd::content_new<LineElem>(std::move(f));
}

} // namespace tessary::visualize
