// line_elem.cpp - the line's table, constructor and set entry.
#include "tessary/visualize/line_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::visualize {

namespace fnd = tessary::foundations;

namespace {

layout::Rel length_default() { return layout::Rel{layout::Ratio{}, layout::Length::from_pt(30)}; }
StrokeValue stroke_default() { return StrokeValue{}; }

} // namespace

constexpr fnd::FieldTableEntry LineElem::fields[] = {
    fnd::settable_field<LineElem, &Fields::length, "length", &length_default>("The line's length."),
    fnd::settable_field<LineElem, &Fields::stroke, "stroke", &stroke_default>("How to stroke the line."),
};

namespace {

diag::SourceResult<LineElem::Fields> read(fnd::Arguments& args)
{
    LineElem::Fields f;
    f.length = TESSARY_TRY(args.named<layout::Rel>("length"));
    f.stroke = TESSARY_TRY(args.named<StrokeValue>("stroke"));
    return f;
}

diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    return fnd::content_new<LineElem>(TESSARY_TRY(read(args)));
}

diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    LineElem::Fields f = TESSARY_TRY(read(args));
    fnd::Styles styles;
    if (f.length)
        fnd::set_field<LineElem, "length">(styles, *f.length);
    if (f.stroke)
        fnd::set_field<LineElem, "stroke">(styles, std::move(*f.stroke));
    return styles;
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<LineElem>("line", "Line", "A line from one point to another.",
                                                       LineElem::fields);
    t.element_construct = &construct;
    t.element_set = &set;
    return t;
}

} // namespace

constinit const fnd::ElementTable LineElem::table = make_table();

fnd::Content content_line(layout::Rel length, StrokeValue stroke)
{
    return fnd::content_new<LineElem>({length, std::move(stroke)});
}

} // namespace tessary::visualize
