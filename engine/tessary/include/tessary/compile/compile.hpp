// compile.hpp - compile: the one door through which a document is typeset.
//
// The main source is evaluated once; its content is then laid out again and again until
// every question the layout asked of the previous attempt's index (counters, states,
// queries, page numbers) has the same answer in the new one, at most five attempts. The
// first attempt asks the empty index, or the one the caller kept (CompileOptions). A
// document that asks nothing is laid out once; one that never settles is returned after
// the fifth attempt with the warning "layout did not converge within 5 attempts". A
// first attempt from the empty index whose bodies' answers already change lays out its
// running heads only as far as the next attempt needs them (where each one stands).
//
// Only the last attempt's warnings and delayed errors survive: an earlier attempt saw an
// index that was not final. Errors leave de-duplicated (same span and message once). An
// internal fault that escapes becomes one error that asks to be reported; a document
// that passes its work or memory bound gets one error where it did. After every
// compile the process-wide caches are evicted with the engine's eviction age, so with
// age 0 no cached result outlives the compile.
#pragma once

#include "tessary/as_lib/embed_error.hpp"
#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/as_lib/engine_host.hpp"
#include "tessary/layout/pages/laid_out_document.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/diag/work_budget.hpp"
#include "tessary/foundations/calls/sink.hpp"

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <vector>

namespace tessary::compile {

// The pages layer's document and page, which a compile returns.
using layout::pages::LaidOutDocument;
using layout::pages::Page;

using layout::pages::AskedBeforeMarginals;

// One layout attempt: the content under the styles, with the engine's index being the
// previous attempt's (empty for the first); the pages and their index, or the errors.
// When `asked` is given, the layout may ask it before it lays out its marginals; an
// attempt whose answers it finds changed is not the last, whatever else it asked.
using DocumentLayout = diag::SourceResult<LaidOutDocument> (*)(foundations::EngineContext& engine,
                                                               const foundations::Content& content,
                                                               const foundations::StyleChain& styles,
                                                               AskedBeforeMarginals* asked);

// The document layout: realizes the content as a paged document (so show rules run and
// the document's information is gathered), lays it out into pages and indexes them.
[[nodiscard]] diag::SourceResult<LaidOutDocument> layout_document(foundations::EngineContext& engine,
                                                                  const foundations::Content& content,
                                                                  const foundations::StyleChain& styles,
                                                                  AskedBeforeMarginals* asked = nullptr);

// The attempt limit, and the timing scope of each attempt.
inline constexpr std::array<const char*, 5> attempt_names{"layout (1)", "layout (2)", "layout (3)", "layout (4)",
                                                           "layout (5)"};
inline constexpr std::size_t max_attempts = attempt_names.size();

struct CompileResult {
    // On failure always the source error, with the de-duplicated list.
    std::expected<LaidOutDocument, as_lib::EmbedError> output;
    std::vector<diag::SourceDiagnostic> warnings;  // in the order first reported
};

struct CompileOptions {
    DocumentLayout layout = &layout_document;
    // How many attempts the last compile made, when the caller wants to know.
    std::size_t* attempts = nullptr;
    // The index of an earlier compile of the document, which the caller kept: the first
    // attempt asks it in place of the empty index. After an edit that moved no page
    // number, counter or query answer the document then settles in one attempt, as what
    // it asks is already answered as its own pages answer it. Any index is sound here:
    // an attempt is taken only once its own index answers what it asked the same.
    const introspection::LayoutIndex* start_index = nullptr;
    // The bounds of the compile's work and memory (work_budget.hpp); one that is passed
    // ends the compile with an error where it was passed.
    diag::WorkLimits limits{};
    // The budget to charge in place of a fresh one of `limits`, for a caller whose work
    // goes on after the compile as part of the same compilation (the HTML tree's rounds).
    diag::WorkBudget* budget = nullptr;
};

// Compiles the engine's main source.
[[nodiscard]] CompileResult compile(const as_lib::EmbeddedEngine& engine, const CompileOptions& options = {});

// Compiles the host's main source; evicts with `eviction_age` afterwards when given.
[[nodiscard]] CompileResult compile_host(const as_lib::EngineHost& host, std::optional<std::size_t> eviction_age,
                                         const CompileOptions& options = {});

// The evaluation and the layout loop; warnings and delayed errors of evaluation and of
// the last attempt end in `sink`.
[[nodiscard]] diag::SourceResult<LaidOutDocument> compile_until_stable(const as_lib::EngineHost& host,
                                                                       foundations::Sink& sink,
                                                                       const CompileOptions& options);

// The one error for a main file that cannot be read as a source: the file error's text,
// and for bytes that are not UTF-8 in a file without the markup extension, hints on the
// extension.
[[nodiscard]] diag::Diagnostics main_source_diagnostics(const as_lib::EngineHost& host, const diag::FileError& error,
                                                        syntax::FileId main);

// The list without repeats: of diagnostics with the same span and message the first stays.
[[nodiscard]] diag::Diagnostics deduplicate_diagnostics(const diag::Diagnostics& list);

} // namespace tessary::compile
