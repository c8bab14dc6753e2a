// v_elem.cpp - the vertical spacing's table, constructor and set entry.
#include "tessary/layout/v_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/set_entry.hpp"


namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

bool false_default() { return false; }

// The attach flag has a place in the table, so that set rules can give it, but scripts
// neither see nor name it.
constexpr fnd::FieldTableEntry internal_flag(fnd::FieldTableEntry f)
{
    f.field_is_set = &fnd::field_entries::never_set;
    f.field_get = &fnd::field_entries::not_stored;
    f.docs = {};
    return f;
}

} // namespace

constexpr fnd::FieldTableEntry VElem::fields[] = {
    fnd::stored_field<VElem, &Fields::amount>("amount", "How much spacing to insert.",
                                              fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::settable_field<VElem, &Fields::weak, "weak", &false_default>(
        "Whether the spacing collapses at the start or end of a flow and next to other weak spacing."),
    internal_flag(fnd::settable_field<VElem, &Fields::attach, "attach", &false_default>("")),
};

static_assert(fnd::field_id<VElem, "weak"> == VElem::weak_field);
static_assert(fnd::field_id<VElem, "attach"> == VElem::attach_field);

namespace {

diag::SourceResult<fnd::Content> v_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto amount = TESSARY_TRY(args.expect<Spacing>("amount"));
    auto weak = TESSARY_TRY(args.named<bool>("weak"));
    return fnd::content_new<VElem>({amount, weak, false});
}

// Always gives attach false, so a set rule of v is never empty.
diag::SourceResult<fnd::Styles> v_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<VElem, bool, "weak">(args, styles)));
    fnd::set_field<VElem, "attach">(styles, false);
    return styles;
}

std::optional<std::uint8_t> field_id(std::string_view name)
{
    if (name == "attach")
        return std::nullopt;
    return fnd::element_entries::field_id<VElem>(name);
}

constexpr fnd::ElementTable v_make_table()
{
    fnd::ElementTable t = fnd::element_table<VElem>("v", "Spacing (V)", "Inserts vertical spacing into a flow of blocks.",
                                                    VElem::fields);
    t.element_field_id = &field_id;
    t.element_construct = &v_construct;
    t.element_set = &v_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable VElem::table = v_make_table();

fnd::Content content_v(Spacing amount, std::optional<bool> weak)
{
    return fnd::content_new<VElem>({amount, weak, false});
}

} // namespace tessary::layout
