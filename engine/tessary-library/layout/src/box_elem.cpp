// box_elem.cpp - the box's table, constructor and set entry.
#include "tessary/layout/box_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

Rel baseline_default() { return Rel{}; }
bool clip_default() { return false; }
fnd::ContentOrNone body_default() { return {}; }

} // namespace

constexpr fnd::FieldTableEntry BoxElem::fields[] = {
    fnd::settable_field<BoxElem, &Fields::baseline, "baseline", &baseline_default>(
        "An amount to shift the box's baseline by."),
    fnd::settable_field<BoxElem, &Fields::clip, "clip", &clip_default>(
        "Whether to clip the content inside the box."),
    fnd::settable_field<BoxElem, &Fields::body, "body", &body_default>(
        "The contents of the box.", static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
};

namespace {

diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto baseline = TESSARY_TRY(args.named<Rel>("baseline"));
    auto clip = TESSARY_TRY(args.named<bool>("clip"));
    auto body = TESSARY_TRY(args.eat<fnd::ContentOrNone>());
    return fnd::content_new<BoxElem>({baseline, clip, std::move(body)});
}

diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<BoxElem, Rel, "baseline">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<BoxElem, bool, "clip">(args, styles)));
    return styles;
}

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<BoxElem>(
        "box", "Box", "An inline-level container that sizes content.", BoxElem::fields);
    t.element_construct = &construct;
    t.element_set = &set;
    return t;
}

} // namespace

constinit const fnd::ElementTable BoxElem::table = make_table();

fnd::Content content_box(fnd::Content body)
{
    return fnd::content_new<BoxElem>({std::nullopt, std::nullopt, fnd::ContentOrNone{std::move(body)}});
}

} // namespace tessary::layout
