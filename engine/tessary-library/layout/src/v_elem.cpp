// v_elem.cpp - the vertical spacing's table.
#include "tessary/layout/v_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

// Builds the vertical spacing element's tables at compile time and offers content_v to create the
// element from code.
constexpr fnd::FieldTableOf<VElem::Fields> VElem::fields = fnd::field_table<VElem>();

// Both fixed indices must match the order of Fields, or the build stops.
static_assert(fnd::field_id<VElem, "weak"> == VElem::weak_field);
static_assert(fnd::field_id<VElem, "attach"> == VElem::attach_field);

constinit const fnd::ElementTable VElem::table =
    fnd::declared_element_table<VElem>("v", "Spacing (V)", "Inserts vertical spacing into a flow of blocks.");

fnd::Content content_v(Spacing amount, std::optional<bool> weak)
{
    // An absent weak is passed on as absent, not as false.
    return fnd::content_new<VElem>({.amount = amount, .weak = weak, .attach = false});
}

} // namespace tessary::layout
