// bench_hyphenation.cpp - what hyphenation costs a compile, German beside English.
//
// The same two-page letter, justified and hyphenated, in German (the largest pattern set
// the program carries) and in English, and the German one without hyphenation. Each is
// compiled and exported to PDF as the `tessary` command does it, two ways:
//   - in fresh processes (`tessary compile`, as every export of the program starts one
//     engine): the median wall time of --runs runs, the pattern set loaded each time;
//   - in this process, --runs compiles in a row: the first, which loads the patterns,
//     and the median of the others, which find them loaded. The unhyphenated letter
//     goes first, so that the process is warm (fonts read, caches made) and the first
//     compile of each hyphenated one differs from the later ones by its patterns only.
// and the ratio of German to English for each, beside the goal of at most 1.5.
//
//   cmake --preset bench && cmake --build --preset bench --target bench_hyphenation tessary
//   build/bench/bench/bench_hyphenation [--runs N] [--out DIR]
#include "tessary/as_lib/world_host.hpp"
#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/kit/font_search.hpp"
#include "tessary/loading/folder_world.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/syntax/file_interner.hpp"

#include "platform/runtime/thread.hpp"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using namespace tessary;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t compile_stack_bytes = std::size_t{256} << 20;

constexpr std::string_view german = R"(Sehr geehrte Frau Oberbürgermeisterin,

mit großer Freude habe ich Ihre Einladung zur Jahresversammlung der Donaudampfschifffahrtsgesellschaft erhalten. Die Veranstaltung im Landungsbrückengebäude verspricht außergewöhnliche Gespräche über Verkehrsinfrastruktur, Klimaschutzmaßnahmen und die Zukunft der Binnenschifffahrt. Leider überschneidet sich der vorgesehene Termin mit einer Sitzung des Haushaltsausschusses, deren Verschiebung die Geschäftsordnung nicht zulässt.

Gleichwohl möchte ich die Gelegenheit nutzen, Ihnen unsere Überlegungen zur Verkehrsberuhigung der Uferpromenade mitzuteilen. Die Anwohnerinnen und Anwohner wünschen sich seit Jahren eine Begegnungszone mit Sitzgelegenheiten, Trinkwasserbrunnen und schattenspendenden Straßenbäumen. Die Stadtentwicklungsgesellschaft hat inzwischen eine Machbarkeitsuntersuchung vorgelegt, die sowohl die Hochwasserschutzvorschriften als auch die Anforderungen des Denkmalschutzes berücksichtigt.

Besonders hervorheben möchte ich die Zusammenarbeit mit den Wasserstraßen- und Schifffahrtsämtern, deren Sachverständige die Genehmigungsverfahren außerordentlich beschleunigt haben. Ohne ihre Unterstützung wäre die Finanzierungsvereinbarung mit dem Bundesverkehrsministerium kaum zustande gekommen.

)";

constexpr std::string_view english = R"(Dear Madam Mayor,

it was with great pleasure that I received your invitation to the annual meeting of the Danube Steamship Company. The gathering in the harbour building promises extraordinary conversations about transport infrastructure, climate protection measures and the future of inland navigation. Unfortunately, the planned date coincides with a session of the budget committee, whose postponement the rules of procedure do not permit.

Nevertheless, I would like to take this opportunity to share our considerations regarding traffic calming along the riverside promenade. For years the residents have wished for a meeting zone with seating, drinking fountains and shade-giving street trees. The urban development corporation has meanwhile presented a feasibility study that takes into account both the flood protection regulations and the requirements of monument preservation.

I would particularly like to highlight the cooperation with the waterway and shipping authorities, whose experts accelerated the approval procedures extraordinarily. Without their support the financing agreement with the federal ministry of transport would hardly have come about.

)";

struct Document {
    std::string name;
    std::string_view lang;
    bool hyphenate;
    std::string_view text;
};

std::string markup(const Document& doc)
{
    std::string out = "#set page(width: 14.8cm, height: 21cm, margin: 2cm)\n";
    out += "#set par(justify: true)\n";
    out += "#set text(font: \"Libertinus Serif\", size: 11pt, lang: \"" + std::string(doc.lang) +
           "\", hyphenate: " + (doc.hyphenate ? "true" : "false") + ")\n\n";
    for (int i = 0; i < 2; ++i)
        out += doc.text;
    return out;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

struct Run {
    double wall = 0; // milliseconds
    double cpu = 0;  // user and system, milliseconds
};

// One `tessary compile` in a process of its own; its times, or none when it failed.
std::optional<Run> fresh_compile(const fs::path& source, const fs::path& pdf)
{
    const std::string program = TESSARY_PROGRAM;
    const std::string fonts = TESSARY_FONTS_DIR;
    std::vector<std::string> args = {program, "compile", source.string(), pdf.string(), "--font-path", fonts};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return Run{since(start), ms(usage.ru_utime) + ms(usage.ru_stime)};
}

// Compiles the documents in this process, each `runs` times in a row.
class InProcess {
public:
    explicit InProcess(const fs::path& folder)
        : m_fonts(kit::search_fonts(m_database, m_font_folders, false))
        , m_world(fs::canonical(folder))
    {
    }

    // The time of each compile with its export, or none when one failed.
    std::optional<std::vector<double>> compile(const fs::path& source, int runs)
    {
        auto main = syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/" + source.filename().string()));
        if (!main)
            return std::nullopt;
        std::vector<double> times;
        bool ok = true;
        auto thread = platform::runtime::run_on_thread_with_stack("compile", compile_stack_bytes, [&] {
            for (int i = 0; i < runs && ok; ++i) {
                // A new host each time: a compile of its own, as the next export of the
                // program makes; only what the process keeps (the patterns among it) stays.
                const as_lib::WorldHost host({&m_world, &as_lib::embedded_library(), &m_fonts.book, m_fonts.slots, *main},
                                             std::chrono::system_clock::now());
                const auto start = Clock::now();
                const compile::CompileResult result = compile::compile_host(host, 0, {});
                ok = result.output.has_value() &&
                     pdf_export::export_pdf(*result.output, pdf_export::pdf_options_default()).has_value();
                times.push_back(since(start));
            }
        });
        if (!thread || !ok)
            return std::nullopt;
        return times;
    }

private:
    const std::vector<fs::path> m_font_folders{fs::path(TESSARY_FONTS_DIR)};
    kit::FontDatabase m_database;
    kit::FontSearch m_fonts;
    loading::FolderWorld m_world;
};

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    fs::path folder = fs::temp_directory_path() / "bench_hyphenation";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(2, std::atoi(argv[++i]));
        } else if (arg == "--out" && i + 1 < argc) {
            folder = argv[++i];
        } else {
            std::fputs("usage: bench_hyphenation [--runs N] [--out DIR]\n", stderr);
            return 2;
        }
    }
    const std::vector<Document> documents = {
        {"german-unhyphenated", "de", false, german},
        {"german", "de", true, german},
        {"english", "en", true, english},
    };
    std::error_code error;
    fs::create_directories(folder, error);
    for (const Document& doc : documents)
        std::ofstream(folder / (doc.name + ".tsr")) << markup(doc);

    std::vector<double> fresh, fresh_cpu, first, later;
    InProcess in_process(folder);
    for (const Document& doc : documents) {
        const fs::path source = folder / (doc.name + ".tsr");
        std::vector<double> walls, cpus;
        for (int i = 0; i < runs; ++i) {
            auto run = fresh_compile(source, folder / (doc.name + ".pdf"));
            if (!run) {
                std::fprintf(stderr, "bench_hyphenation: %s did not compile with %s\n", source.c_str(), TESSARY_PROGRAM);
                return 1;
            }
            walls.push_back(run->wall);
            cpus.push_back(run->cpu);
        }
        fresh.push_back(median(walls));
        fresh_cpu.push_back(median(cpus));
        auto own = in_process.compile(source, runs);
        if (!own) {
            std::fprintf(stderr, "bench_hyphenation: %s did not compile in this process\n", source.c_str());
            return 1;
        }
        first.push_back(own->front());
        later.push_back(median(std::vector<double>(own->begin() + 1, own->end())));
    }

    std::printf("medians of %d runs, milliseconds\n", runs);
    std::printf("%-22s %14s %14s %14s %14s\n", "document (2 pages)", "fresh: wall", "fresh: CPU", "first here",
                "later here");
    for (std::size_t i = 0; i < documents.size(); ++i)
        std::printf("%-22s %14.1f %14.1f %14.1f %14.1f\n", documents[i].name.c_str(), fresh[i], fresh_cpu[i], first[i],
                    later[i]);
    const double goal = 1.5;
    const auto verdict = [&](double ratio) { return ratio <= goal ? "within" : "OVER"; };
    const double ratios[] = {fresh[1] / fresh[2], fresh_cpu[1] / fresh_cpu[2], first[1] / first[2],
                             later[1] / later[2]};
    std::printf("%-22s %13.2fx %13.2fx %13.2fx %13.2fx\n", "german / english", ratios[0], ratios[1], ratios[2],
                ratios[3]);
    std::printf("goal: German at most %.1fx English: %s, %s, %s, %s\n", goal, verdict(ratios[0]), verdict(ratios[1]),
                verdict(ratios[2]), verdict(ratios[3]));
    return 0;
}
