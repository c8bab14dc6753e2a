// box_elem.cpp - the box's table, constructor and set entry.
#include "tessary/layout/box_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/set_entry.hpp"

#include "container_fields.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableEntry BoxElem::fields[] = {
    fnd::settable_field<BoxElem, &Fields::width, "width", &container::sizing_auto>("The width of the box."),
    fnd::settable_field<BoxElem, &Fields::height, "height", &container::smart_auto>("The height of the box."),
    fnd::settable_field<BoxElem, &Fields::baseline, "baseline", &container::rel_zero>(
        "An amount to shift the box's baseline by."),
    fnd::settable_field<BoxElem, &Fields::fill, "fill", &container::no_paint>("The box's background color."),
    fnd::settable_field<BoxElem, &Fields::stroke, "stroke", &container::no_strokes>(
        "How to stroke the box's sides."),
    fnd::settable_field<BoxElem, &Fields::radius, "radius", &container::no_corners>(
        "How much to round the box's corners."),
    fnd::settable_field<BoxElem, &Fields::inset, "inset", &container::no_sides>(
        "How much to pad the box's content."),
    fnd::settable_field<BoxElem, &Fields::outset, "outset", &container::no_sides>(
        "How much to expand the box's size without affecting the layout."),
    fnd::settable_field<BoxElem, &Fields::clip, "clip", &container::no>("Whether to clip the content inside the box."),
    fnd::settable_field<BoxElem, &Fields::body, "body", &container::no_content>(
        "The contents of the box.", static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
};

namespace {

struct BoxArgs {
    fnd::Settable<Sizing> width;
    fnd::Settable<fnd::Smart<Rel>> height;
    fnd::Settable<Rel> baseline;
    container::Paints paints;
    fnd::Settable<bool> clip;
};

diag::SourceResult<BoxArgs> read_box(fnd::Arguments& args)
{
    BoxArgs a;
    a.width = TESSARY_TRY(args.named<Sizing>("width"));
    a.height = TESSARY_TRY(args.named<fnd::Smart<Rel>>("height"));
    a.baseline = TESSARY_TRY(args.named<Rel>("baseline"));
    a.paints = TESSARY_TRY(container::read_paints(args));
    a.clip = TESSARY_TRY(args.named<bool>("clip"));
    return a;
}

diag::SourceResult<fnd::Content> box_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    BoxArgs a = TESSARY_TRY(read_box(args));
    auto body = TESSARY_TRY(args.find<fnd::ContentOrNone>());
    return fnd::content_new<BoxElem>({a.width, a.height, a.baseline, std::move(a.paints.fill),
                                      std::move(a.paints.stroke), a.paints.radius, a.paints.inset, a.paints.outset,
                                      a.clip, std::move(body)});
}

diag::SourceResult<fnd::Styles> box_set(fnd::EngineContext&, fnd::Arguments& args)
{
    BoxArgs a = TESSARY_TRY(read_box(args));
    auto body = TESSARY_TRY(args.find<fnd::ContentOrNone>());
    fnd::Styles styles;
    push_given<BoxElem, "width">(styles, a.width);
    push_given<BoxElem, "height">(styles, a.height);
    push_given<BoxElem, "baseline">(styles, a.baseline);
    container::push_paints<BoxElem>(styles, std::move(a.paints));
    push_given<BoxElem, "clip">(styles, a.clip);
    push_given<BoxElem, "body">(styles, std::move(body));
    return styles;
}

constexpr fnd::ElementTable box_make_table()
{
    fnd::ElementTable t = fnd::element_table<BoxElem>(
        "box", "Box", "An inline-level container that sizes content.", BoxElem::fields);
    t.element_construct = &box_construct;
    t.element_set = &box_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable BoxElem::table = box_make_table();

fnd::Content content_box(fnd::Content body)
{
    return fnd::content_new<BoxElem>({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      fnd::ContentOrNone{std::move(body)}});
}

} // namespace tessary::layout
