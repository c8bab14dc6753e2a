// compile.cpp - the compile entry and its layout convergence loop.
//
// States of one compile: evaluate once; then attempt 1, 2, ... Each attempt ends stable
// (done), unstable before the fifth (next attempt), unstable at the fifth (warning,
// done) or failed (done with its errors). Attempt 1 reads the empty index (or the start
// index the caller kept), attempt n the index of attempt n - 1; attempt n is stable when
// everything it asked of that index has the same answer in its own. The returned
// document is always the last laid out.
#include "tessary/compile/compile.hpp"

#include "tessary/as_lib/routine_table.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/diag/work_budget.hpp"
#include "tessary/eval/eval.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/layout/pages/layout_pages.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/realize/arenas.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/eviction.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/runtime/disposer.hpp"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <unordered_set>

namespace tessary::compile {

namespace fnd = tessary::foundations;
using introspection::LayoutIndex;

namespace {

// The styles everything below the compile sees: the library's defaults (none yet) with
// the export target set to paged.
fnd::Styles paged_target_styles()
{
    fnd::Styles styles;
    styles.push(fnd::StyleProperty::make(fnd::TargetElem::table, fnd::TargetElem::target_field, fnd::Target::Paged));
    return styles;
}

diag::SourceDiagnostic not_converged_warning()
{
    diag::SourceDiagnostic warning =
        diag::diagnostic_warning(syntax::Span::detached(), "layout did not converge within 5 attempts");
    diag::diagnostic_hint(warning, "check if any states or queries are updating themselves");
    return warning;
}

diag::Diagnostics internal_error_list(const char* what)
{
    diag::HintedString hinted = diag::internal_error(what);
    diag::SourceDiagnostic error = diag::diagnostic_error(syntax::Span::detached(), hinted.message());
    for (const auto& hint : hinted.hints())
        diag::diagnostic_hint(error, hint);
    return diag::diagnostics_of_one(std::move(error));
}

// What an attempt asked before its marginals were laid out, checked against the index of
// its pages then; the attempt's check takes it up again.
class QuestionsBeforeMarginals final : public AskedBeforeMarginals {
public:
    using Records = std::vector<platform::memo::Record<introspection::LayoutIndexCall>>;

    explicit QuestionsBeforeMarginals(introspection::LayoutIndexConstraint& record) noexcept : m_record(record) {}

    bool any() override
    {
        take_more();
        return !m_asked.empty();
    }

    // Checked again, only what was asked since is replayed: what held before, holds.
    bool hold_in(const LayoutIndex& index) override
    {
        auto check = utils::timing_scope_if_enabled("check before marginals");
        take_more();
        if (!m_checked || m_held)
            m_held = std::all_of(m_asked.begin() + static_cast<std::ptrdiff_t>(m_checked_count), m_asked.end(),
                                 [&](const auto& record) {
                                     return introspection::LayoutIndexTracking::replay(index, record.call) ==
                                            record.answer;
                                 });
        m_checked = true;
        m_checked_count = m_asked.size();
        return m_held;
    }

    // Whether the attempt is known not to be stable: what it asked first already changed.
    [[nodiscard]] bool changed() const noexcept { return m_checked && !m_held; }
    // These questions and those asked after them.
    [[nodiscard]] Records with_later()
    {
        take_more();
        return std::move(m_asked);
    }

private:
    void take_more()
    {
        Records more = m_record.take();
        if (m_asked.empty())
            m_asked = std::move(more);
        else
            m_asked.insert(m_asked.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }

    introspection::LayoutIndexConstraint& m_record;
    Records m_asked;
    std::size_t m_checked_count = 0;  // the questions checked so far
    bool m_checked = false;
    bool m_held = false;
};

} // namespace

diag::SourceResult<LaidOutDocument> layout_document(fnd::EngineContext& engine, const fnd::Content& content,
                                                    const fnd::StyleChain& styles, AskedBeforeMarginals* asked)
{
    auto laid = layout::pages::layout_document(engine, content, styles, asked);
    if (!laid)
        return std::unexpected(std::move(laid).error());
    return LaidOutDocument{std::move(laid->pages), std::move(laid->info), std::move(laid->index)};
}

diag::Diagnostics main_source_diagnostics(const as_lib::EngineHost& host, const diag::FileError& error,
                                          syntax::FileId main)
{
    diag::SourceDiagnostic diagnostic =
        diag::diagnostic_error(syntax::Span::detached(), diag::file_error_message(error));
    if (error.kind == diag::FileError::Kind::InvalidUtf8) {
        const syntax::ProjectPath& path = syntax::file_id_path(main);
        const std::string_view name = path.file_name();
        const auto dot = name.rfind('.');
        // A leading dot starts a hidden name, not an extension.
        const bool has_extension = dot != std::string_view::npos && dot != 0;
        const std::string_view extension = has_extension ? name.substr(dot + 1) : std::string_view();
        if (extension == "tsr")
            return diag::diagnostics_of_one(std::move(diagnostic));
        if (has_extension) {
            diag::diagnostic_hint(diagnostic, "a file with the `." + std::string(extension) +
                                                  "` extension is not usually a Tessary file");
        } else {
            diag::diagnostic_hint(diagnostic, "a file without an extension is not usually a Tessary file");
        }
        auto renamed = syntax::file_id_with_extension(main, "tsr");
        if (renamed && host.source(*renamed))
            diag::diagnostic_hint(diagnostic, "check if you meant to use the `.tsr` extension instead");
    }
    return diag::diagnostics_of_one(std::move(diagnostic));
}

diag::Diagnostics deduplicate_diagnostics(const diag::Diagnostics& list)
{
    std::unordered_set<platform::memo::Hash128, platform::memo::Hash128Hasher> seen;
    diag::Diagnostics kept;
    for (const diag::SourceDiagnostic& diagnostic : list) {
        platform::memo::SipHasher hasher;
        hasher.write_u64(diagnostic.span.raw());
        hasher.write_str(diagnostic.message.view());
        if (seen.insert(hasher.finish128()).second)
            kept.push_back(diagnostic);
    }
    return kept;
}

diag::SourceResult<LaidOutDocument> compile_until_stable(const as_lib::EngineHost& host, fnd::Sink& sink,
                                                         const CompileOptions& options)
{
    const fnd::StandardLibrary& library = host.library();
    const fnd::Styles target = paged_target_styles();
    const fnd::StyleChain styles(target);

    const syntax::FileId main = host.main_file();
    auto source = host.source(main);
    if (!source)
        return std::unexpected(main_source_diagnostics(host, source.error(), main));

    const fnd::Routines& routines = as_lib::routine_table();
    std::optional<diag::WorkBudget> own_budget;
    if (options.budget == nullptr)
        own_budget.emplace(options.limits);
    const diag::RecursionTrack route(options.budget != nullptr ? *options.budget : *own_budget);
    auto module = eval::eval(routines, host, library, sink, route, *source);
    if (!module)
        return std::unexpected(std::move(module).error());
    const fnd::Content content = module->content();

    const LayoutIndex empty_index;
    const LayoutIndex& start_index = options.start_index ? *options.start_index : empty_index;
    std::optional<LaidOutDocument> document;
    fnd::Sink last_sink;
    for (std::size_t n = 0; n < max_attempts; ++n) {
        auto scope = utils::timing_scope_if_enabled(attempt_names[n]);
        // A fresh sink: what earlier attempts reported is dropped with theirs.
        fnd::Sink attempt_sink;
        introspection::LayoutIndexConstraint record;
        const introspection::LayoutIndexHandle index(document ? document->index : start_index, &record);
        fnd::EngineContext engine{attempt_sink, route, &host, &routines};
        engine.introspector = &index;
        engine.library = &library;

        if (options.attempts)
            *options.attempts = n + 1;
        // Only an attempt from the empty index may lay its running heads out as wrappers:
        // there every head of a kind gets the same answers, and the bodies' answers have
        // most likely changed before the heads are laid out.
        QuestionsBeforeMarginals early(record);
        const bool from_nothing = !document && options.start_index == nullptr;
        auto laid = options.layout(engine, content, styles, from_nothing ? &early : nullptr);
        if (!laid)
            return std::unexpected(std::move(laid).error());
        auto questions = early.with_later();
        document = std::move(*laid);

        bool stable = false;
        {
            auto check = utils::timing_scope_if_enabled("check stabilized");
            stable = !early.changed() &&
                     platform::memo::records_hold<introspection::LayoutIndexTracking>(questions, document->index);
        }
        // A book asks some thousands of questions; they are freed while the export goes on.
        platform::runtime::dispose_later(std::move(questions));
        if (!stable && n + 1 == max_attempts)
            attempt_sink.warn(not_converged_warning());
        last_sink = std::move(attempt_sink);
        if (stable)
            break;
    }

    sink.extend(std::move(last_sink));
    if (!sink.delayed().empty())
        return std::unexpected(sink.delayed());
    return std::move(*document);
}

CompileResult compile_host(const as_lib::EngineHost& host, std::optional<std::size_t> eviction_age,
                           const CompileOptions& options)
{
    CompileResult result{std::unexpected(as_lib::EmbedError::source({})), {}};
    fnd::Sink sink;
    {
        auto scope = utils::timing_scope_if_enabled("compile");
        try {
            auto document = compile_until_stable(host, sink, options);
            if (document)
                result.output = std::move(*document);
            else
                result.output = std::unexpected(as_lib::EmbedError::source(deduplicate_diagnostics(document.error())));
        } catch (const diag::WorkLimitReached& limit) {
            // The document's own doing: one error where it passed the bound.
            result.output = std::unexpected(as_lib::EmbedError::source(diag::diagnostics_of_one(limit.diagnostic())));
        } catch (const std::bad_alloc&) {
            result.output = std::unexpected(as_lib::EmbedError::source(diag::diagnostics_of_one(diag::diagnostic_error(
                syntax::Span::detached(), "the document needs more memory than the machine could give"))));
        } catch (const std::exception& fault) {
            // Our own broken invariant (or memory running out), never a document's fault:
            // the application goes on and the user can report it.
            result.output = std::unexpected(as_lib::EmbedError::source(internal_error_list(fault.what())));
        }
        result.warnings = fnd::sink_into_warnings(std::move(sink));
    }
    if (eviction_age)
        platform::memo::evict(*eviction_age);
    return result;
}

CompileResult compile(const as_lib::EmbeddedEngine& engine, const CompileOptions& options)
{
    const as_lib::EmbeddedHost host(engine, std::chrono::system_clock::now());
    return compile_host(host, engine.eviction_age(), options);
}

} // namespace tessary::compile
