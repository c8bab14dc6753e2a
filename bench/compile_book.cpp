// compile_book.cpp - the generated book of about 300 pages, with footnotes and floating
// figures, lists and pictures in every chapter and a table over many pages, compiled and
// exported as the `tessary` command does: the markup written as a .tsr file with its
// pictures, read back through a folder world, compiled with the program's own fonts and
// exported to PDF beside it. Prints the time of each stage (evaluation, realization, each
// layout attempt, the page runs and the body flows laid out in them, the PDF export and,
// within it, the images), the CPU time of the PDF export on all its threads, the number of
// layout attempts and the peak memory of the process.
//
//   cmake --preset bench && cmake --build --preset bench --target compile_book
//   build/bench/bench/compile_book [--out DIR] [--chapters N] [--untagged] [--source FILE.tsr]
//
// With --untagged the PDF is written without its structure tree, to weigh what tagging costs.
// With --source the given document is compiled instead of the generated book (its folder
// is the root), so that a book's markup kept from the program can be weighed stage by stage.
//
// Realization and page runs nest and run on several threads: "summed" adds up the
// outermost scopes of each thread (a page run's scope also counts its wait for a pool
// thread), so it can exceed the wall-clock time; "span" is the time from the first start
// to the last end.
#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/as_lib/world_host.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/compile/diagnostic_text.hpp"
#include "tessary/compile/sample_book.hpp"
#include "tessary/kit/font_search.hpp"
#include "tessary/loading/folder_world.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/runtime/thread.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tessary;
namespace fs = std::filesystem;

constexpr std::size_t compile_stack_bytes = std::size_t{256} << 20;

struct Stage {
    std::size_t count = 0;    // outermost scopes
    std::int64_t total = 0;   // their summed duration, in 100 ns
    std::int64_t first = 0;   // the first start and the last end
    std::int64_t last = 0;
};

// The stages in the order printed; other scopes are left out.
const std::vector<std::string_view> stage_order{
    "parse",      "eval",       "layout (1)", "layout (2)", "layout (3)", "layout (4)", "layout (5)",
    "realize",    "page run",   "page flow",  "introspect pages", "pdf", "handle page", "finish export", "handle image",
    "tagging"};

std::map<std::string_view, Stage> stages_of(const std::vector<utils::TimingEvent>& events)
{
    // Per thread and name, how deep the open scopes are: only the outermost one counts.
    std::map<std::pair<std::uint64_t, std::string_view>, std::pair<int, std::int64_t>> open;
    std::map<std::string_view, Stage> stages;
    for (const utils::TimingEvent& event : events) {
        auto& [depth, started] = open[{event.thread, std::string_view(event.name)}];
        if (event.kind == utils::TimingEventKind::Start) {
            if (depth++ == 0)
                started = event.timestamp;
        } else if (depth > 0 && --depth == 0) {
            Stage& stage = stages[std::string_view(event.name)];
            stage.first = stage.count == 0 ? started : std::min(stage.first, started);
            stage.last = stage.count == 0 ? event.timestamp : std::max(stage.last, event.timestamp);
            ++stage.count;
            stage.total += event.timestamp - started;
        }
    }
    return stages;
}

double milliseconds(std::int64_t ticks) { return static_cast<double>(ticks) / 1e4; }

// The CPU time the process has taken so far, user and system, on all its threads.
double cpu_milliseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int run(fs::path folder, std::size_t chapters, bool tagged, const std::optional<fs::path>& given)
{
    fs::path source;
    if (given) {
        std::error_code error;
        source = fs::canonical(*given, error);
        if (error) {
            std::cerr << "compile_book: cannot read " << given->string() << ": " << error.message() << "\n";
            return 1;
        }
        folder = source.parent_path();
    } else {
        compile::SampleBookOptions options;
        options.chapters = chapters;
        options.notes = true;
        options.lists_and_table = true;
        options.images = true;
        const compile::SampleBook book = compile::sample_book(options);
        std::error_code error;
        fs::create_directories(folder, error);
        source = folder / "book.tsr";
        if (auto failure = compile::write_sample_book(book, source)) {
            std::cerr << "compile_book: cannot write " << source.string() << ": " << *failure << "\n";
            return 1;
        }
    }

    kit::FontDatabase database;
    const std::vector<fs::path> font_folders{fs::path(TESSARY_FONTS_DIR)};
    const kit::FontSearch fonts = kit::search_fonts(database, font_folders, false);
    const loading::FolderWorld world(fs::canonical(folder));
    auto main = syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/" + source.filename().string()));
    if (!main) {
        std::cerr << "compile_book: the main file has no id\n";
        return 1;
    }
    const as_lib::WorldHost host({&world, &as_lib::embedded_library(), &fonts.book, fonts.slots, *main},
                                 std::chrono::system_clock::now());

    utils::set_timing_enabled(true);
    (void)utils::take_timing_events();
    const auto started = std::chrono::steady_clock::now();
    std::size_t attempts = 0;
    std::optional<compile::CompileResult> result;
    std::optional<diag::SourceResult<std::vector<std::uint8_t>>> bytes;
    double pdf_cpu = 0;
    auto thread = platform::runtime::run_on_thread_with_stack("compile book", compile_stack_bytes, [&] {
        result = compile::compile_host(host, 0, {.attempts = &attempts});
        pdf_export::PdfExportOptions export_options = pdf_export::pdf_options_default();
        export_options.tagged_output = tagged;
        if (result->output) {
            const double cpu_before = cpu_milliseconds();
            bytes = pdf_export::export_pdf(*result->output, export_options);
            pdf_cpu = cpu_milliseconds() - cpu_before;
        }
    });
    const auto wall = std::chrono::steady_clock::now() - started;
    utils::set_timing_enabled(false);
    if (!thread || !result) {
        std::cerr << "compile_book: the compile did not run\n";
        return 1;
    }
    for (const auto& warning : result->warnings)
        std::cerr << compile::diagnostic_text(host, warning);
    if (!result->output) {
        for (const auto& diagnostic : result->output.error().diagnostics)
            std::cerr << compile::diagnostic_text(host, diagnostic);
        return 1;
    }
    if (!bytes || !*bytes) {
        if (bytes)
            for (const auto& diagnostic : bytes->error())
                std::cerr << compile::diagnostic_text(host, diagnostic);
        std::cerr << "compile_book: the export failed\n";
        return 1;
    }
    const fs::path pdf = fs::path(source).replace_extension(".pdf");
    std::ofstream(pdf, std::ios::binary)
        .write(reinterpret_cast<const char*>((*bytes)->data()), static_cast<std::streamsize>((*bytes)->size()));

    const auto stages = stages_of(utils::take_timing_events());
    if (given)
        std::printf("document: %s (%zu pages), PDF %s (%zu bytes)\n", source.c_str(), result->output->pages.size(),
                    pdf.c_str(), (*bytes)->size());
    else
        std::printf("book: %s (%zu chapters, %zu pages), PDF %s (%zu bytes)\n", source.c_str(), chapters,
                    result->output->pages.size(), pdf.c_str(), (*bytes)->size());
    std::printf("%-18s %8s %12s %12s\n", "stage", "count", "summed (ms)", "span (ms)");
    for (const std::string_view name : stage_order) {
        const auto found = stages.find(name);
        if (found != stages.end())
            std::printf("%-18.*s %8zu %12.1f %12.1f\n", static_cast<int>(name.size()), name.data(),
                        found->second.count, milliseconds(found->second.total),
                        milliseconds(found->second.last - found->second.first));
    }
    std::printf("%-18s %8s %12s %12.1f\n", "wall clock", "", "",
                std::chrono::duration<double, std::milli>(wall).count());
    std::printf("%-18s %8s %12.1f\n", "pdf CPU", "", pdf_cpu);
    std::printf("layout attempts: %zu\n", attempts);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    fs::path folder = fs::temp_directory_path() / "compile_book";
    std::size_t chapters = compile::SampleBookOptions{}.chapters;
    bool tagged = true;
    std::optional<fs::path> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--chapters" && i + 1 < argc) {
            chapters = static_cast<std::size_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--untagged") {
            tagged = false;
        } else if (arg == "--source" && i + 1 < argc) {
            given = fs::path(argv[++i]);
        } else {
            std::cerr << "usage: compile_book [--out DIR] [--chapters N] [--untagged] [--source FILE.tsr]\n";
            return 2;
        }
    }
    return run(folder, chapters, tagged, given);
}
