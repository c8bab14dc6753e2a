// align_elem.cpp - the align element's table, constructor and set entry.
#include "tessary/layout/align_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

// Builds the align element's field table and its element table at compile time, the second under
// the script name `align`.
constexpr fnd::FieldTableOf<AlignElem::Fields> AlignElem::fields = fnd::field_table<AlignElem>();

// Other code reads the field by this number, as the alignment lookup in style chains does, so a
// reordering of the fields must stop the build here.
static_assert(fnd::field_id<AlignElem, "alignment"> == AlignElem::alignment_field);

namespace {

constexpr fnd::ElementTable align_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<AlignElem>(
        "align", "Align", "Aligns content horizontally and vertically.");
    return t;
}

} // namespace

// Being constant initialized, the table is ready before any dynamic initializer runs.
constinit const fnd::ElementTable AlignElem::table = align_make_table();

} // namespace tessary::layout
