// reference.cpp - a reference's completion and what it shows.
#include "tessary/model/reference.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model/ref_elem.hpp"

#include <atomic>

namespace tessary::model {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;

namespace {

// Null until register_bibliography_key_check runs. The indirection lets this code ask about
// bibliography keys without naming the bibliography's own lookup.
std::atomic<BibliographyKeyCheck> key_check{nullptr};

fnd::Label target_of(const fnd::Content& ref) { return fnd::content_fields<RefElem>(ref).target; }

// Packs one error with one hint into the list form that the SourceResult functions here return on
// failure.
diag::Diagnostics error_with_hint(syntax::Span span, std::string message, std::string hint)
{
    diag::SourceDiagnostic error = diag::diagnostic_error(span, utils::SharedText(std::move(message)));
    diag::diagnostic_hint(error, utils::SharedText(std::move(hint)));
    return diag::diagnostics_of_one(std::move(error));
}

// Only a sequence with no children counts. Other content that happens to show nothing, such as an
// empty text, is not caught here.
bool is_empty_sequence(const fnd::Content& c)
{
    return c.is(fnd::SequenceElem::table) && fnd::sequence_children(c).empty();
}

// A further footnote that repeats the number of the referenced one: its fields, with the
// label as its body; no location of its own, so that realization gives it a fresh one.
fnd::Content footnote_repeating(const fnd::Content& footnote, fnd::Label label, syntax::Span span)
{
    const auto& fields = fnd::content_fields<FootnoteElem>(footnote);
    fnd::Content copy = fnd::content_new<FootnoteElem>({.numbering = fields.numbering, .body = FootnoteSource{label}});
    // The copy takes the original footnote's span, and the reference's span only when the original
    // has none.
    copy.set_span(footnote.span().is_detached() ? span : footnote.span());
    return copy;
}

} // namespace

void register_bibliography_key_check(BibliographyKeyCheck check) noexcept
{
    // The release store pairs with the acquire load in bibliography_has_key, so a thread that sees
    // the function also sees what was written before it was registered. A later call replaces the
    // earlier function.
    key_check.store(check, std::memory_order_release);
}

bool bibliography_has_key(const intro::LayoutIndexHandle& index, fnd::Label key)
{
    const BibliographyKeyCheck check = key_check.load(std::memory_order_acquire);
    // With no check registered every key counts as absent, and references then resolve against the
    // document alone.
    return check != nullptr && check(index, key);
}

fnd::Content reference_as_citation(const fnd::Content& ref, const fnd::StyleChain& styles)
{
    const SupplementSetting& supplement = ref_supplement_in_force(ref, styles);
    std::optional<fnd::ContentOrNone> carried;
    // Only a content supplement can travel into a citation. An auto or function supplement leaves
    // the citation's field unset, since a function here expects a referenced element and a
    // citation has none to give it.
    if (supplement.value.is(fnd::ValueKind::Content))
        carried = fnd::ContentOrNone{supplement.value.as_content()};
    fnd::Content cite = fnd::content_new<CiteElem>({.key = target_of(ref), .supplement = std::move(carried)});
    // Gives the citation a source position, so that errors about it can point at the reference; a
    // span it already has is kept.
    if (cite.span().is_detached())
        cite.set_span(ref.span());
    return cite;
}

diag::SourceResult<void> complete_reference(fnd::Content& ref, fnd::EngineContext& engine,
                                            const fnd::StyleChain& styles)
{
    // The citation is built whether or not the key exists in a bibliography, and before any field
    // is written.
    fnd::Content citation = reference_as_citation(ref, styles);
    const intro::LayoutIndexHandle index = intro::introspector_of(engine);
    std::optional<fnd::Content> element;
    // A bibliography key leaves the element empty, even if the document has an element with the
    // same label. That clash is reported by resolve_reference, not here.
    if (!bibliography_has_key(index, target_of(ref))) {
        // A label that names nothing is no error here: showing the reference reports it.
        if (auto found = index.query_label(target_of(ref)))
            element = std::move(*found);
    }
    auto& fields = fnd::content_fields_mut<RefElem>(ref);
    fields.citation = std::optional<fnd::Content>(std::move(citation));
    // Written even when nothing was found, so completing a reference again clears an element left
    // from an earlier pass.
    fields.element = std::move(element);
    return {};
}

diag::SourceResult<fnd::Content> compose_reference_link(const fnd::Content& ref, fnd::EngineContext& engine,
                                                        const fnd::StyleChain& styles,
                                                        const intro::CounterSubject& counter,
                                                        const intro::RefNumbering& numbering,
                                                        const fnd::Content& supplement, const fnd::Content& target)
{
    // The location is both the link's destination and the place where the counter is read, so
    // nothing can be composed without it.
    if (!target.location())
        return std::unexpected(diag::error_at(ref.span(), "cannot reference an element without a location"));
    const fnd::Location location = *target.location();
    const intro::LayoutIndexHandle index = intro::introspector_of(engine);
    // The counter is read at the target's location, not at the reference's. A reference on an
    // early page to a later section must show the number that section has.
    fnd::Content numbers = TESSARY_TRY(
        intro::counter_display_content(counter, engine, index, location, styles, numbering_trimmed(numbering)));

    const fnd::Value& own = ref_supplement_in_force(ref, styles).value;
    // Stays empty if the setting is of none of the three kinds tested below, and the link then
    // shows the number alone.
    fnd::Content shown_supplement = fnd::content_empty();
    if (own.is(fnd::ValueKind::Auto)) {
        shown_supplement = supplement;
    } else if (own.is(fnd::ValueKind::Function)) {
        const fnd::Func& func = own.as_func();
        // The function receives the referenced element as its single positional argument, and
        // whatever it returns is turned into content. A failure inside the function ends the
        // reference with that error.
        fnd::Arguments args(func.span());
        args.push_positional(fnd::Value(target), func.span());
        fnd::Value result = TESSARY_TRY(fnd::func_call(func, engine, std::move(args)));
        shown_supplement = fnd::value_display_content(std::move(result));
    } else if (own.is(fnd::ValueKind::Content)) {
        shown_supplement = own.as_content();
    }

    // The alternative text has to be taken before the body is built, because building the body
    // moves out of both the supplement and the numbers.
    std::string alt = content_plain_text(shown_supplement);
    alt += ' ';
    alt += content_plain_text(numbers);

    // The no-break space keeps the supplement and the number on one line, so "Figure" and "3"
    // cannot be split. With an empty supplement both are dropped, so that the link does not begin
    // with a stray space.
    fnd::Content body = is_empty_sequence(shown_supplement)
                            ? std::move(numbers)
                            : fnd::content_sequence({std::move(shown_supplement),
                                                     fnd::content_text(fnd::Str("\u00a0")), std::move(numbers)});
    if (body.span().is_detached())
        body.set_span(ref.span());
    return content_direct_link(location, std::move(body), fnd::Str(alt));
}

diag::SourceResult<fnd::Content> resolve_reference(const fnd::Content& ref, fnd::EngineContext& engine,
                                                   const fnd::StyleChain& styles)
{
    const fnd::Label label = target_of(ref);
    const intro::LayoutIndexHandle index = intro::introspector_of(engine);
    // The lookup runs first, but its failure is kept rather than returned: a label that is missing
    // from the document is fine if it turns out to be a bibliography key.
    std::expected<fnd::Content, std::string> found = index.query_label(label);
    const ReferenceForm form = ref_form_in_force(ref, styles);

    // The page form is settled before the bibliography is consulted, so it always needs an element
    // in the document, even if the label is also a bibliography key.
    if (form == ReferenceForm::Page) {
        if (!found)
            return std::unexpected(diag::error_at(ref.span(), utils::SharedText(found.error())));
        // The fallback location only feeds the page lookups; compose_reference_link still tests
        // the target's own location and rejects a target without one.
        const fnd::Location location = found->location().value_or(fnd::Location{});
        std::optional<intro::RefNumbering> page_numbering = index.page_numbering(location);
        if (!page_numbering)
            return std::unexpected(error_with_hint(ref.span(), "cannot reference without page numbering",
                                                   "you can enable page numbering with `#set page(numbering: \"1\")`"));
        const fnd::Content page_supplement = index.page_supplement(location);
        return compose_reference_link(ref, engine, styles, intro::CounterSubject::page(), *page_numbering,
                                      page_supplement, *found);
    }

    if (bibliography_has_key(index, label)) {
        // A label found in both places is an error instead of a silent choice between citation and
        // link. The hint names the kind of element that carries the label.
        if (found)
            return std::unexpected(error_with_hint(
                ref.span(), "label `" + fnd::label_repr(label) + "` occurs both in the document and its bibliography",
                "change either the " + std::string(found->element().name) +
                    "'s label or the bibliography key to resolve the ambiguity"));
        return reference_as_citation(ref, styles);
    }

    if (!found)
        return std::unexpected(diag::error_at(ref.span(), utils::SharedText(found.error())));
    const fnd::Content& target = *found;
    const std::string name(target.element().name);

    // Must come before the lookup of reference ops: a reference to a footnote becomes another
    // footnote with the same number, not a link with a supplement.
    if (target.is(FootnoteElem::table))
        return footnote_repeating(target, label, ref.span());

    const intro::ReferenceTargetOps* ops = intro::reference_target_ops(target.element());
    // An element without reference ops cannot be a target. If it can be the content of a figure,
    // the message suggests wrapping it in one.
    if (ops == nullptr) {
        if (fnd::element_can(target.element(), fnd::FigureContent::id))
            return std::unexpected(diag::error_at(
                ref.span(), utils::SharedText("cannot reference " + name + " directly, try putting it into a figure")));
        return std::unexpected(diag::error_at(ref.span(), utils::SharedText("cannot reference " + name)));
    }
    const intro::RefNumbering* numbering = ops->numbering(target);
    if (numbering == nullptr) {
        // The equation's set rule is written with its module, so the bare name would make the hint
        // wrong. For an unnumbered heading the hint reads `#set heading(numbering: "1.")`.
        const std::string setter = target.is(math::EquationElem::table) ? "math.equation" : name;
        return std::unexpected(error_with_hint(ref.span(), "cannot reference " + name + " without numbering",
                                               "you can enable " + name + " numbering with `#set " + setter +
                                                   "(numbering: \"1.\")`"));
    }
    // Takes a copy, so the call below does not hold on to the pointer that the ops returned.
    const intro::RefNumbering copy = *numbering;
    return compose_reference_link(ref, engine, styles, ops->counter(target), copy, ops->supplement(target), target);
}

diag::SourceResult<fnd::Content> show_ref(const fnd::Content& ref, fnd::EngineContext& engine,
                                          const fnd::StyleChain& styles)
{
    // Resolves from scratch and does not read the citation and element that complete_reference
    // stored in the fields.
    return resolve_reference(ref, engine, styles);
}

} // namespace tessary::model
