// equation_ref.cpp - the equation's reference and outline operations and its tables.
#include "tessary/introspection/equation_ref.hpp"

#include "tessary/foundations/element_sequence.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

namespace {

using Fields = EquationRefElem::Fields;

// Also called directly by equation_outlined, so the table's default and the outline's decision
// cannot drift apart.
bool block_default() { return false; }
// Holds no numbering, so equations go unnumbered unless one is set.
NumberingSetting numbering_default() { return NumberingSetting{}; }
SupplementSetting supplement_default() { return SupplementSetting{}; }

} // namespace

constexpr fnd::FieldTableEntry EquationRefElem::fields[] = {
    fnd::settable_field<EquationRefElem, &Fields::block, "block", &block_default>(
        "Whether the equation is displayed as a separate block."),
    fnd::settable_field<EquationRefElem, &Fields::numbering, "numbering", &numbering_default>(
        "How to number block-level equations."),
    fnd::settable_field<EquationRefElem, &Fields::supplement, "supplement", &supplement_default>(
        "A supplement for the equation."),
    fnd::stored_field<EquationRefElem, &Fields::body>("body", "The contents of the equation.",
                                                      fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

namespace {

// Ignores the element: an equation gives its outline entry no body, and the text comes from the
// prefix.
fnd::Content empty_body(const fnd::Content&) { return foundations::content_empty(); }

// These operation tables have static storage because equation_ref_capabilities hands them on for
// as long as the element table is in use.
const ReferenceTargetOps reference_ops{&equation_ref_supplement, &equation_ref_counter, &equation_ref_numbering};
fnd::Content prefix(const fnd::Content& element, const fnd::Content& numbers)
{
    return outline_prefix(equation_ref_supplement(element), numbers);
}

const OutlineSourceOps outline_ops{&equation_ref_supplement, &equation_ref_counter, &equation_ref_numbering,
                                   &equation_outlined,       &outline_level_one,    &prefix,
                                   &empty_body};

// The single entry point for capability lookups on equations; it passes the id on together with
// both operation tables.
const void* equation_ref_capabilities(fnd::CapabilityId id) { return reference_capabilities(id, reference_ops, outline_ops); }

constexpr fnd::ElementTable equation_ref_make_table()
{
    fnd::ElementTable t = fnd::element_table<EquationRefElem>("equation", "Equation", "A mathematical equation.",
                                                              EquationRefElem::fields);
    // Connects the element to its reference and outline operations.
    t.element_capability = &equation_ref_capabilities;
    return t;
}

} // namespace

const fnd::ElementTable EquationRefElem::table = equation_ref_make_table();

// Sets block explicitly, even when it is false, and leaves numbering and supplement unset. The
// initializers follow the order of Fields, so reordering that struct means changing this line.
fnd::Content content_equation(bool block, fnd::Content body)
{
    return fnd::content_new<EquationRefElem>({block, std::nullopt, std::nullopt, std::move(body)});
}

fnd::Content equation_ref_supplement(const fnd::Content& equation)
{
    return supplement_content(fnd::content_fields<EquationRefElem>(equation).supplement);
}

// The argument is not used: the subject selects by element type, so block and inline equations
// share one counter.
CounterSubject equation_ref_counter(const fnd::Content&)
{
    return CounterSubject::selector(fnd::Selector::elem(EquationRefElem::table));
}

// Returns null for an unnumbered equation. Otherwise the pointer leads into the equation's own
// field, so the content must outlive its use.
const RefNumbering* equation_ref_numbering(const fnd::Content& equation)
{
    const auto& own = fnd::content_fields<EquationRefElem>(equation).numbering;
    // The field's default is none: an unset field is not numbered either.
    if (!own || !own->numbering)
        return nullptr;
    return &*own->numbering;
}

// Both conditions are needed: a numbered inline equation stays out of the outline, and so does a
// block equation without a numbering.
bool equation_outlined(const fnd::Content& equation)
{
    const auto& block = fnd::content_fields<EquationRefElem>(equation).block;
    return block.value_or(block_default()) && equation_ref_numbering(equation) != nullptr;
}

} // namespace tessary::introspection
