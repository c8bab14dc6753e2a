// pdf_session.cpp - one engine built, compiled and exported per call, and what a call
// leaves to the next: the last compile's sources and index, and the faces of a fonts set.
#include "tessary/compile/pdf_session.hpp"

#include "tessary/as_lib/engine_host.hpp"
#include "tessary/as_lib/file_provider.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/compile/diagnostic_text.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/syntax/source.hpp"

#include "platform/memo/eviction.hpp"
#include "platform/runtime/data_parallel_pool.hpp"
#include "platform/runtime/disposer.hpp"

#include <chrono>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

namespace tessary::compile {

namespace {

// What the last call's compile leaves to the next (pdf_session.hpp).
struct LastCompile {
    std::optional<syntax::Source> source;
    std::shared_ptr<const introspection::LayoutIndex> index;
    // The included files by their paths: a file in the next call is the same source when
    // its text is the same, else made after it.
    std::unordered_map<std::string, syntax::Source> included;
};

using IncludedSources = std::unordered_map<std::string, syntax::Source>;

// The sources of the included files, each the one of the last compile where its text is
// the same; the new ones are parsed on the shared pool. Fails when a file can have no id.
[[nodiscard]] std::expected<IncludedSources, std::string> included_sources(std::vector<IncludedMarkup> files,
                                                                           const LastCompile& last)
{
    std::vector<std::optional<syntax::Source>> made(files.size());
    std::vector<std::optional<std::string>> errors(files.size());
    platform::runtime::shared_data_parallel_pool().for_each(files.size(), [&](std::size_t i) {
        IncludedMarkup& file = files[i];
        const auto before = last.included.find(file.path);
        if (before == last.included.end()) {
            auto source = as_lib::project_source_new(file.path, std::move(file.markup));
            if (source)
                made[i] = std::move(*source);
            else
                errors[i] = as_lib::embed_error_text(source.error());
        } else if (before->second.text() == file.markup) {
            made[i] = before->second;
        } else {
            made[i] = as_lib::main_source_after(before->second, std::move(file.markup));
        }
    });
    IncludedSources sources;
    sources.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (errors[i])
            return std::unexpected(std::move(*errors[i]));
        sources.insert_or_assign(std::move(files[i].path), std::move(*made[i]));
    }
    return sources;
}

std::string joined_messages(const diag::Diagnostics& diagnostics)
{
    std::string text;
    for (const auto& diagnostic : diagnostics) {
        if (!text.empty())
            text += "; ";
        text += std::string_view(diagnostic.message);
    }
    return text;
}

// The texts of the warnings, then of the errors, each in the order of their places; the
// errors are given back in that order.
diag::Diagnostics diagnostic_texts(const as_lib::EmbeddedEngine& engine,
                                   const std::vector<diag::SourceDiagnostic>& warnings,
                                   const diag::Diagnostics& errors, std::vector<std::string>& texts)
{
    const as_lib::EmbeddedHost world(engine, std::chrono::system_clock::now());
    const auto write = [&](std::vector<diag::SourceDiagnostic> list) {
        list = in_source_order(world, std::move(list));
        for (const auto& diagnostic : list)
            texts.push_back(diagnostic_text(world, diagnostic));
        return list;
    };
    write(warnings);
    return diag::Diagnostics(write({errors.begin(), errors.end()}));
}

// What went wrong with the first given face whose file could not be read when the
// compile first used it, or that holds another face than the one the book lists (the
// file was changed after it was listed); none when every face used loaded as listed.
std::optional<std::string> font_file_fault(std::span<const kit::LazyFont> slots, const text::FontIndex& book)
{
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const kit::LazyFont& slot = slots[i];
        if (slot.file_path() == nullptr || !slot.loaded())
            continue;
        const std::string file = slot.file_path()->string();
        if (auto failure = slot.failure())
            return "Cannot read the font file '" + file + "': " + *failure;
        const std::optional<text::Font> font = slot.get();
        if (font && !book.lists(text::FontId{static_cast<std::uint32_t>(i)}, font->description()))
            return "The font file '" + file + "' was changed while it was in use; export again";
    }
    return std::nullopt;
}

} // namespace

struct PdfSession::Kept {
    LastCompile last;
    std::string font_stamp;  // of the faces kept; empty: none kept
    kit::FontSearch faces;
};

PdfSession::PdfSession() : m_kept(std::make_unique<Kept>()) {}

PdfSession::~PdfSession() = default;

kit::FontSearch PdfSession::fonts(const std::string& stamp, const std::function<FontFilesRead()>& read)
{
    if (!stamp.empty()) {
        std::lock_guard lock(m_mutex);
        if (stamp == m_kept->font_stamp)
            return m_kept->faces;
    }
    FontFilesRead listed = read();
    // Kept only when every file was listed: a file passed over is read (and reported) again.
    if (!stamp.empty() && listed.complete && !listed.faces.slots.empty()) {
        std::lock_guard lock(m_mutex);
        m_kept->font_stamp = stamp;
        m_kept->faces = listed.faces;
    }
    return std::move(listed.faces);
}

PdfResult PdfSession::typeset(PdfRequest request)
{
    PdfResult result{std::unexpected(PdfFailure{}), {}};
    const auto failed = [&result](PdfFailure::Stage stage, std::string text) {
        result.pdf = std::unexpected(PdfFailure{stage, std::move(text)});
        return std::move(result);
    };

    LastCompile last;
    {
        std::lock_guard lock(m_mutex);
        last = m_kept->last;
    }
    std::optional<syntax::Source> main;
    if (last.source) {
        main = as_lib::main_source_after(*last.source, std::move(request.markup));
    } else {
        auto made = as_lib::main_source_new(std::move(request.markup));
        if (!made)
            return failed(PdfFailure::Stage::Compile, as_lib::embed_error_text(made.error()));
        main = std::move(*made);
    }
    auto included = included_sources(std::move(request.included), last);
    if (!included)
        return failed(PdfFailure::Stage::Compile, std::move(included.error()));
    as_lib::EngineBuilder builder = as_lib::new_engine_builder(*main);
    if (!included->empty()) {
        as_lib::SourceMap map;
        for (const auto& [path, source] : *included)
            map.insert_or_assign(source.id().raw(), source);
        builder = as_lib::add_file_provider(std::move(builder), std::make_unique<as_lib::SourceMapProvider>(std::move(map)));
    }
    // What the last few calls used stays cached (the fonts' shaping, paragraphs, chapters
    // whose text did not change), and what none of them used is dropped, so the caches do
    // not grow over a day of writing. Once the sources are read, they are aged when this
    // call is done, on the disposing thread, however it ends.
    builder.eviction_age = std::nullopt;
    struct AgeCachesAfter {
        ~AgeCachesAfter() { platform::memo::evict_later(platform::memo::default_max_age); }
    } age_caches_after;
    if (!request.files.empty()) {
        as_lib::StaticFileMap map;
        if (auto collected = as_lib::collect_static_files(request.files, map); !collected)
            return failed(PdfFailure::Stage::Compile, as_lib::embed_error_text(collected.error()));
        builder = as_lib::add_static_file_provider(std::move(builder), std::move(map));
    }
    kit::FontSearch faces;
    if (request.fonts)
        faces = request.fonts();
    const std::size_t given_faces = faces.slots.size();
    if (given_faces > 0)
        builder.font_slots = std::move(faces);
    else
        builder.font_search = as_lib::FontSearchSettings{{}, true};
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(builder));

    CompileOptions options;
    options.start_index = last.index.get();
    auto compiled = compile(engine, options);
    const diag::Diagnostics no_errors;
    const auto& errors = compiled.output ? no_errors : compiled.output.error().diagnostics;
    auto ordered_errors = diagnostic_texts(engine, compiled.warnings, errors, result.diagnostics);
    if (auto fault = font_file_fault(engine.fonts().first(given_faces), engine.font_book())) {
        // The faces kept are listed afresh by the next call.
        std::lock_guard lock(m_mutex);
        m_kept->font_stamp.clear();
        m_kept->faces = {};
        return failed(PdfFailure::Stage::Font, std::move(*fault));
    }
    if (!compiled.output) {
        compiled.output.error().diagnostics = std::move(ordered_errors);
        return failed(PdfFailure::Stage::Compile, as_lib::embed_error_text(compiled.output.error()));
    }

    pdf_export::PdfExportOptions export_options = pdf_export::pdf_options_default();
    export_options.keep_page_drawings = request.calls_follow;
    auto pdf = pdf_export::export_pdf(*compiled.output, export_options);
    if (!pdf)
        return failed(PdfFailure::Stage::Render, joined_messages(pdf.error()));
    LastCompile next{std::move(main),
                     std::make_shared<const introspection::LayoutIndex>(std::move(compiled.output->index)),
                     std::move(*included)};
    {
        std::lock_guard lock(m_mutex);
        std::swap(m_kept->last, next);
    }
    // The index and the sources of the compile before, the pages, and the copy of what
    // was kept are freed off the calling thread.
    platform::runtime::dispose_later(std::move(next));
    platform::runtime::dispose_later(std::move(compiled));
    platform::runtime::dispose_later(std::move(last));
    result.pdf = std::move(*pdf);
    return result;
}

} // namespace tessary::compile
