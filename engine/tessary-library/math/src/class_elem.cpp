// class_elem.cpp - the class element's table.
#include "tessary/math/class_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

// Derives the field table of the class element from its declared fields and builds its element
// table at compile time, replacing only the capability entry, which marks the element as MathOnly.
constexpr fnd::FieldTableOf<ClassElem::Fields> ClassElem::fields = fnd::field_table<ClassElem>();

namespace {

constexpr fnd::ElementTable class_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ClassElem>("class", "Class", "Forced use of a certain math class.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

constinit const fnd::ElementTable ClassElem::table = class_make_table();

} // namespace tessary::math
