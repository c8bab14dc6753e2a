// inline_elem.cpp - the inline element's table: no fields, and no construction by scripts.
#include "tessary/layout/inline_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_function.hpp"

#include "record_equal.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<InlineElem::Fields> InlineElem::fields = fnd::field_table<InlineElem>();

namespace {

constexpr fnd::ElementTable inline_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<InlineElem, fnd::Constructor::Own>(
        "inline", "Inline", "Inline content that the layout lays out with a callback.");
    t.element_construct = &fnd::construct_refused;
    t.element_eq = &record_members_equal<InlineElem>;  // the callback is not a field
    return t;
}

} // namespace

constinit const fnd::ElementTable InlineElem::table = inline_make_table();

fnd::Content content_inline(fnd::Content captured, const InlineLayouter& f)
{
    return fnd::content_new<InlineElem>({.body = InlineCallback{std::move(captured), &f}});
}

} // namespace tessary::layout
