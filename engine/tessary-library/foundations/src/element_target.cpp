// element_target.cpp - the target element's table.
#include "tessary/foundations/element_target.hpp"

#include "tessary/foundations/args_access.hpp"

namespace tessary::foundations {

namespace {

// Provides the element that hosts the `target` field, with the paged target as the default when no
// value is set.
Target paged() { return Target::Paged; }

} // namespace

constinit const FieldTableEntry TargetElem::fields[] = {
    settable_field<TargetElem, &TargetElem::Fields::target, 0, &paged>("target", "The compilation target."),
};

namespace {

diag::SourceResult<Content> construct(EngineContext&, Arguments& args)
{
    // Without a `target` argument this is an empty optional, and it is stored that way, so the
    // field counts as unset and paged is not written in as if it had been chosen.
    std::optional<Target> target = TESSARY_TRY(args.named<Target>("target"));
    return content_new<TargetElem>({target});
}

constexpr ElementTable make_table()
{
    ElementTable t = element_table<TargetElem>(
        "target", "Target",
        "This element exists solely to host the `target` style chain field.\nIt is never constructed and not "
        "visible to users.",
        TargetElem::fields);
    t.element_construct = &construct;
    return t;
}

} // namespace

constinit const ElementTable TargetElem::table = make_table();

} // namespace tessary::foundations
