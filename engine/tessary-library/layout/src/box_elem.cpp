// box_elem.cpp - the box's table.
#include "tessary/layout/box_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::layout {

namespace fnd = tessary::foundations;

// Builds the box element's field and element tables at compile time and offers a constructor for
// engine code.
constexpr fnd::FieldTableOf<BoxElem::Fields> BoxElem::fields = fnd::field_table<BoxElem>();

constinit const fnd::ElementTable BoxElem::table =
    fnd::declared_element_table<BoxElem>("box", "Box", "An inline-level container that sizes content.");

fnd::Content content_box(fnd::Content body)
{
    // Sets the body alone, so sizing, paints and sides come from styles or defaults.
    return fnd::content_new<BoxElem>({.body = fnd::ContentOrNone{std::move(body)}});
}

} // namespace tessary::layout
