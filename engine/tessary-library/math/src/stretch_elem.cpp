// stretch_elem.cpp - the stretch element's table.
#include "tessary/math/stretch_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

// Sets up the field and element tables of the stretch element at compile time and reads its size
// together with a style chain.
constexpr fnd::FieldTableOf<StretchElem::Fields> StretchElem::fields = fnd::field_table<StretchElem>();

namespace {

constexpr fnd::ElementTable stretch_make_table()
{
    fnd::ElementTable t =
        fnd::declared_element_table<StretchElem>("stretch", "Stretch", "Stretches a glyph.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

// constinit rules out initialization at run time, so the table can be used by other static
// initializers.
constinit const fnd::ElementTable StretchElem::table = stretch_make_table();

layout::Rel get_stretch_size(const fnd::Content& stretch, const fnd::StyleChain& styles)
{
    return fnd::get_field<StretchElem, "size">(stretch, styles);
}

} // namespace tessary::math
