// reference.hpp - what a reference shows: a citation for a bibliography key, a further
// mark of a footnote for a footnote's label, else the target's supplement and number
// (or page number) linked to the target.
//
// References read the layout index of the previous round through the engine context, so
// a reference to a heading shows the number the heading had when it was laid out.
#pragma once

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/ref_numbering.hpp"

namespace tessary::model {

// Whether some bibliography of the document has `key`. The bibliography, which sits
// above this library, registers its check; until it does, no label is a key.
using BibliographyKeyCheck = bool (*)(const introspection::LayoutIndexHandle& index, foundations::Label key);
void register_bibliography_key_check(BibliographyKeyCheck check) noexcept;
[[nodiscard]] bool bibliography_has_key(const introspection::LayoutIndexHandle& index, foundations::Label key);

// The completion of a reference: its citation, and the element its label names (none
// when the label is a bibliography key or names no single element).
[[nodiscard]] diag::SourceResult<void> complete_reference(foundations::Content& ref,
                                                          foundations::EngineContext& engine,
                                                          const foundations::StyleChain& styles);

// The citation a reference to a bibliography key stands for; only a content supplement
// is carried over.
[[nodiscard]] foundations::Content reference_as_citation(const foundations::Content& ref,
                                                         const foundations::StyleChain& styles);

// The supplement, a no-break space and the numbers of `counter` at the target, through
// the trimmed numbering, linked to the target; the alternative text is the supplement's
// plain text, a space and the numbers' plain text.
[[nodiscard]] diag::SourceResult<foundations::Content> compose_reference_link(
    const foundations::Content& ref, foundations::EngineContext& engine, const foundations::StyleChain& styles,
    const introspection::CounterSubject& counter, const introspection::RefNumbering& numbering,
    const foundations::Content& supplement, const foundations::Content& target);

// What a reference shows; the show rule of `ref` on every target.
[[nodiscard]] diag::SourceResult<foundations::Content> resolve_reference(const foundations::Content& ref,
                                                                         foundations::EngineContext& engine,
                                                                         const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<foundations::Content> show_ref(const foundations::Content& ref,
                                                                foundations::EngineContext& engine,
                                                                const foundations::StyleChain& styles);

} // namespace tessary::model
