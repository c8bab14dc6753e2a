// op_elem.cpp - the text operator's table.
#include "tessary/math/op_elem.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

// Sets up the text operator's field and element tables at compile time, lets other code build an
// operator with content_op, and reads its limits setting together with a style chain.
constexpr fnd::FieldTableOf<OpElem::Fields> OpElem::fields = fnd::field_table<OpElem>();

namespace {

constexpr fnd::ElementTable op_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<OpElem>("op", "Text Operator", "A text operator in an equation.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

constinit const fnd::ElementTable OpElem::table = op_make_table();

// Passes both fields, so `limits` is given explicitly even when it is false.
fnd::Content content_op(fnd::Content text, bool limits) { return fnd::content_new<OpElem>({.text = std::move(text), .limits = limits}); }

bool get_op_limits(const fnd::Content& op, const fnd::StyleChain& styles)
{
    return fnd::get_field<OpElem, "limits">(op, styles);
}

} // namespace tessary::math
