// equation_fields.cpp - the equation element's fields as math layout reads them.
#include "tessary/layout/math/equation_fields.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/math/equation_elem.hpp"

namespace tessary::layout::math {

namespace fnd = foundations;
using tessary::math::EquationElem;

// Gives math layout its view of an equation element: the element table, the body, whether it is a
// block, its numbering, the place of its number, and its counter. Block, numbering and number
// alignment are read from the element itself first and from the style chain only when it sets
// none. make_equation goes the other way and builds an equation from a body.
const fnd::ElementTable& equation_table() noexcept { return EquationElem::table; }

const fnd::Content& equation_body_of(const fnd::Content& equation)
{
    return fnd::content_fields<EquationElem>(equation).body;
}

bool equation_is_block(const fnd::Content& equation, const fnd::StyleChain& styles)
{
    // The field id is looked up by name on the first call only, then kept for the rest of the run.
    static const std::uint8_t field = fnd::style_field_id(EquationElem::table, "block");
    return fnd::own_or_style_field(fnd::content_fields<EquationElem>(equation).block, styles, EquationElem::table, field);
}

const introspection::RefNumbering* equation_numbering(const fnd::Content& equation, const fnd::StyleChain& styles)
{
    if (const introspection::RefNumbering* own = tessary::math::equation_ref_numbering(equation))
        return own;
    static const auto field = EquationElem::table.element_field_id("numbering");
    // Without such a field in the table there is nothing to search the styles for, so the equation
    // counts as unnumbered.
    if (!field)
        return nullptr;
    const auto* set = fnd::style_chain_find<introspection::NumberingSetting>(styles, EquationElem::table, *field);
    // A setting can be found and still hold no numbering; that gives null just like no setting at
    // all. A non-null result points into the setting found, so it must not be used after that
    // setting is gone.
    return set != nullptr && set->numbering ? &*set->numbering : nullptr;
}

Alignment equation_number_align(const fnd::Content& equation, const fnd::StyleChain& styles)
{
    const auto& own = fnd::content_fields<EquationElem>(equation).number_align;
    // The element's own alignment replaces the styles' one as a whole, not axis by axis. An own
    // value with only a vertical part therefore gets End for its horizontal part below, even if
    // the styles name another one.
    const Alignment given = own ? own->alignment : tessary::math::get_equation_number_align(styles).alignment;
    return Alignment::both(given.x().value_or(HAlignment::End), given.y().value_or(VAlignment::Horizon));
}

introspection::CounterSubject equation_counter(const fnd::Content& equation)
{
    return tessary::math::equation_ref_counter(equation);
}

} // namespace tessary::layout::math

namespace tessary::layout::math {

foundations::Content make_equation(bool block, foundations::Content body)
{
    return tessary::math::content_equation(block, std::move(body));
}

} // namespace tessary::layout::math
