// align_elem.cpp - the align element's table, constructor and set entry.
#include "tessary/layout/align_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

Alignment alignment_default() { return Alignment::both(HAlignment::Start, VAlignment::Top); }

} // namespace

constexpr fnd::FieldTableEntry AlignElem::fields[] = {
    fnd::settable_field<AlignElem, &Fields::alignment, "alignment", &alignment_default>(
        "The alignment along both axes.", static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
    fnd::stored_field<AlignElem, &Fields::body>("body", "The content to align.",
                                                fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

static_assert(fnd::field_id<AlignElem, "alignment"> == AlignElem::alignment_field);

namespace {

// The alignment is the first positional alignment, wherever it stands.
diag::SourceResult<fnd::Content> align_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto alignment = TESSARY_TRY(args.find<Alignment>());
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<AlignElem>({alignment, std::move(body)});
}

diag::SourceResult<fnd::Styles> align_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    if (auto alignment = TESSARY_TRY(args.find<Alignment>()))
        styles.push(fnd::StyleProperty::make(AlignElem::table, fnd::field_id<AlignElem, "alignment">, *alignment));
    return styles;
}

constexpr fnd::ElementTable align_make_table()
{
    fnd::ElementTable t = fnd::element_table<AlignElem>("align", "Align", "Aligns content horizontally and vertically.",
                                                        AlignElem::fields);
    t.element_construct = &align_construct;
    t.element_set = &align_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable AlignElem::table = align_make_table();

} // namespace tessary::layout
