// figure_ref.cpp - the figure's reference and outline operations and its tables.
#include "tessary/introspection/figure_ref.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

namespace {

using Fields = FigureRefElem::Fields;

CaptionSetting caption_default() { return CaptionSetting{}; }
SupplementSetting supplement_default() { return SupplementSetting{}; }
// Unlike equations, figures have a numbering by default. figure_ref_numbering returns the same
// default for an unset field, and the two must keep agreeing.
NumberingSetting numbering_default() { return NumberingSetting{figure_numbering_default()}; }
// Shared by the field table and figure_outlined, so a change here affects both.
bool outlined_default() { return true; }
CounterSetting counter_default() { return CounterSetting{}; }

} // namespace

constexpr fnd::FieldTableEntry FigureRefElem::fields[] = {
    fnd::settable_field<FigureRefElem, &Fields::caption, "caption", &caption_default>("The figure's caption."),
    fnd::settable_field<FigureRefElem, &Fields::supplement, "supplement", &supplement_default>(
        "The figure's supplement."),
    fnd::settable_field<FigureRefElem, &Fields::numbering, "numbering", &numbering_default>(
        "How to number the figure."),
    fnd::settable_field<FigureRefElem, &Fields::outlined, "outlined", &outlined_default>(
        "Whether the figure should appear in an outline of figures."),
    fnd::settable_field<FigureRefElem, &Fields::counter, "counter", &counter_default>(
        "How to number the figure.", static_cast<std::uint64_t>(fnd::FieldFlag::Synthesized)),
};

namespace {

// The numbers arrive ready-made; this adds the figure's supplement and leaves the joining to
// outline_prefix.
fnd::Content prefix(const fnd::Content& element, const fnd::Content& numbers)
{
    return outline_prefix(figure_ref_supplement(element), numbers);
}

// The body is the caption's body, which comes with the caption element of the document
// model; until then outlines take the caption themselves.
const ReferenceTargetOps reference_ops{&figure_ref_supplement, &figure_ref_counter, &figure_ref_numbering};
const OutlineSourceOps outline_ops{&figure_ref_supplement, &figure_ref_counter, &figure_ref_numbering,
                                   &figure_outlined,       &outline_level_one,  &prefix,
                                   nullptr};

// Answers capability requests for figures from the two tables above, which therefore need to live
// as long as the program.
const void* capabilities(fnd::CapabilityId id) { return reference_capabilities(id, reference_ops, outline_ops); }

constexpr fnd::ElementTable make_table()
{
    fnd::ElementTable t = fnd::element_table<FigureRefElem>(
        "figure", "Figure", "A figure with an optional caption.", FigureRefElem::fields);
    // Without this pointer the element would still have its fields, but nothing would link it to
    // the operations above.
    t.element_capability = &capabilities;
    return t;
}

} // namespace

const fnd::ElementTable FigureRefElem::table = make_table();

fnd::Content figure_ref_supplement(const fnd::Content& figure)
{
    return supplement_content(fnd::content_fields<FigureRefElem>(figure).supplement);
}

// A figure with its own counter uses that one. If the field is unset, or set but empty, the
// subject is the selector for the figure element, so such figures count together.
CounterSubject figure_ref_counter(const fnd::Content& figure)
{
    const auto& own = fnd::content_fields<FigureRefElem>(figure).counter;
    if (!own || !own->counter)
        return CounterSubject::selector(fnd::Selector::elem(FigureRefElem::table));
    // A copy: a selector shares its parts, a name its text.
    return *own->counter;
}

// Three cases: an unset field gives the shared default, a field set to none gives null, and a
// field with a numbering gives a pointer into the figure. In the last case the figure must outlive
// the pointer.
const RefNumbering* figure_ref_numbering(const fnd::Content& figure)
{
    const auto& own = fnd::content_fields<FigureRefElem>(figure).numbering;
    // This test must come first and stay apart from the next one. Joining the two would make a
    // figure that never mentions numbering look like one that switched it off.
    if (!own)
        return &figure_numbering_default();
    if (!own->numbering)
        return nullptr;
    return &*own->numbering;
}

// An explicit outlined: false wins over everything else. After that a caption or a numbering is
// enough: a captioned figure with numbering none is listed, one with neither is not, and a figure
// with nothing set is listed through its default numbering.
bool figure_outlined(const fnd::Content& figure)
{
    const auto& f = fnd::content_fields<FigureRefElem>(figure);
    if (!f.outlined.value_or(outlined_default()))
        return false;
    // The caption's default is none.
    if (f.caption && f.caption->caption)
        return true;
    return figure_ref_numbering(figure) != nullptr;
}

} // namespace tessary::introspection
