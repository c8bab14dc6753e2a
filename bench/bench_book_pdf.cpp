// bench_book_pdf: a book's PDF export beside pandoc with xelatex on the same text, and
// beside the floor of that work.
//
//   bench_book_pdf [--cli PATH] [--words N[,N...] | --sweep] [--chapters N] [--cores C[,C...]]
//                  [--runs N] [--no-pandoc] [--no-floor] [--keep]
//
// Makes a book of N words (100,000 by default) in a temporary data folder through the
// program's own commands (folvane-cli --batch): 2 parts of chapters (N / 3,300 of them,
// at least 30 and at most 120, or as --chapters says) of 5 sections each; --chapters 0
// makes it flat, one chapter of 100 sections. Then, for each number of cores C (1, 2 and
// all by default; "all" is every core the bench may use, and C cores are the first C of
// them), it times, each in a process of its own held to those cores, export_full_book
// "pdf" (typeset by Tessary) and pandoc as a book designer would call it on the book's
// Markdown from export_book:
//   pandoc book.md -o x.pdf --pdf-engine=xelatex -V mainfont="EB Garamond"
//          -V geometry:paperwidth=6in,paperheight=9in,margin=0.75in -V fontsize=11pt --toc
// and, on one core, the floor (floor_book_pdf: the same text shaped with HarfBuzz, broken
// first-fit and written as a PDF). The runs alternate (ours, pandoc, the floor, ours, ...)
// so that the machine's drift falls on all alike, and each ratio is the median of the
// ratios of the runs taken together. Every program runs in the bench's own folder. For
// each it prints the median wall time, CPU time (user and system, the child processes
// included), pages and peak memory (of the largest process).
// Last, in one process as the program's window keeps it (on the most cores given), it
// exports, then five times changes one word of one section (set in italics every other
// time) and exports again, and prints the median re-export's time (from the end of the
// edit's save) over the first export's, the save's time, and whether the last re-export's
// bytes are those of an export of the edited book in a fresh process.
// --sweep does all that for 25,000, 50,000, 100,000, 200,000 and 400,000 words; --runs
// sets how many times each program runs (3 by default). A missing program is named with
// its Debian package. Nothing here is a test: the figures are printed, never judged.
#include "bench_text.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Ran {
    double seconds = 0;      // wall time
    double cpu_seconds = 0;  // user and system time, with the children it waited for
    double peak_mib = 0;     // the largest resident set of the process and its children
    std::string output;
    std::vector<double> answered;  // when each line of the output arrived, in seconds from the start
};

// The cores a run is held to; empty: those of the bench.
using Cores = std::vector<int>;

// The folder every program runs in (the bench's own): a program that lists its working
// folder pays for the size of the caller's.
fs::path g_folder = ".";

// Runs `argv` with standard input from `input` and standard output captured, on `cores`;
// a program that cannot be started is named with `package`. A failing run stops the bench.
Ran run(const std::vector<std::string>& argv, const char* package, const fs::path& input = "/dev/null",
        const Cores& cores = {})
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
        throw std::runtime_error(fmt::format("cannot run {}: {}", argv[0], std::strerror(errno)));
    std::fflush(stdout); // else the child's stdio writes the parent's pending output again
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(fmt::format("cannot run {}: {}", argv[0], std::strerror(errno)));
    if (pid == 0) {
        ::close(pipe_ends[0]);
        if (!cores.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (const int core : cores)
                CPU_SET(core, &set);
            if (::sched_setaffinity(0, sizeof set, &set) != 0)
                ::_exit(125);
        }
        if (::chdir(g_folder.c_str()) != 0)
            ::_exit(125);
        if (!std::freopen(input.c_str(), "r", stdin) || ::dup2(pipe_ends[1], STDOUT_FILENO) < 0)
            ::_exit(126);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    Ran ran;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(pipe_ends[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ran.answered.insert(ran.answered.end(), std::count(chunk, chunk + n, '\n'), now);
        ran.output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::strerror(errno));
    ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    ran.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    ran.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw std::runtime_error(fmt::format("{} is missing: install the Debian package {}", argv[0], package));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(fmt::format("{} failed (status {})", argv[0], WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return ran;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Medians of a program's runs, each figure on its own.
struct Runs {
    std::vector<Ran> all;
    [[nodiscard]] double seconds() const { return of(&Ran::seconds); }
    [[nodiscard]] double cpu_seconds() const { return of(&Ran::cpu_seconds); }
    [[nodiscard]] double peak_mib() const { return of(&Ran::peak_mib); }
    [[nodiscard]] double of(double Ran::*figure) const
    {
        std::vector<double> values;
        for (const Ran& r : all)
            values.push_back(r.*figure);
        return median(values);
    }
    // The median of the ratios this / other of one figure, run by run.
    [[nodiscard]] double ratio_to(const Runs& other, double Ran::*figure) const
    {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(all.size(), other.all.size()); ++i)
            ratios.push_back(all[i].*figure / other.all[i].*figure);
        return median(ratios);
    }
};

using bench::editor_document;
using bench::json_text;

std::string read_bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int page_count(const fs::path& pdf)
{
    const auto info = run({"pdfinfo", pdf.string()}, "poppler-utils");
    const auto at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 6);
}

struct Options {
    fs::path cli = FOLVANE_CLI;
    fs::path floor = FLOOR_BOOK_PDF;
    fs::path fonts = FOLVANE_FONTS;
    std::vector<int> words{100000};
    std::vector<int> cores{1, 2, 0};  // 0: all
    int chapters = -1;  // -1: from the words; 0: flat
    int runs = 3;
    bool pandoc = true;
    bool floor_run = true;
    bool keep = false;
};

// The cores the bench may use, in order.
Cores allowed_cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    Cores cores;
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            cores.push_back(c);
    return cores;
}

std::string cores_text(const Cores& cores)
{
    std::string text;
    for (const int c : cores)
        text += (text.empty() ? "" : ",") + std::to_string(c);
    return text;
}

struct Book {
    int words = 0;
    int chapters = 0;
    int sections = 0;
    std::string first_section;  // the section the re-export's edit changes
    std::string first_text;     // its text before the edit
};

// The batch that makes the book in `root`: the book, its parts, chapters and sections with
// their text, and its Markdown for pandoc.
Book make_book(const Options& options, int words, const fs::path& root, const fs::path& markdown)
{
    const char* now = "2026-01-02T03:04:05.678Z";
    const bool flat = options.chapters == 0;
    const int chapters = flat ? 1 : options.chapters > 0 ? options.chapters : std::clamp(words / 3300, 30, 120);
    const int parts = flat ? 1 : 2;
    const int per_chapter_sections = flat ? 100 : 5;
    Book book{0, chapters, chapters * per_chapter_sections, "", ""};
    const int per_section = std::max(1, words / book.sections);
    std::string batch = fmt::format("create_book\t{{\"id\":\"b\",\"title\":\"The Long Road\",\"author\":\"A. Writer\","
                                    "\"now\":\"{}\",\"coverColor\":\"#c8a96e\"}}\n",
                                    now);
    const auto node = [&](const std::string& id, const char* type, const std::string& title,
                          const std::string& parent, int position) {
        batch += fmt::format("add_node\t{{\"id\":\"{}\",\"nodeType\":\"{}\",\"title\":\"{}\",\"parentId\":{},"
                             "\"position\":{},\"bookId\":\"b\",\"now\":\"{}\"}}\n",
                             id, type, title, parent.empty() ? "null" : json_text(parent), position, now);
    };
    unsigned seed = 1;
    int chapter_number = 0;
    for (int p = 0; p < parts; ++p) {
        const auto part = fmt::format("p{}", p);
        node(part, "part", fmt::format("Part {}", p + 1), "", p);
        const int in_part = chapters / parts + (p < chapters % parts ? 1 : 0);
        for (int c = 0; c < in_part; ++c) {
            const auto chapter = fmt::format("{}c{}", part, c);
            node(chapter, "chapter", fmt::format("Chapter {}", ++chapter_number), part, c);
            for (int s = 0; s < per_chapter_sections; ++s) {
                const auto section = fmt::format("{}s{}", chapter, s);
                node(section, "section", fmt::format("Scene {}", s + 1), chapter, s);
                const std::string text = editor_document(per_section, seed++);
                if (book.first_section.empty()) {
                    book.first_section = section;
                    book.first_text = text;
                }
                batch += fmt::format("save_content\t{{\"nodeId\":\"{}\",\"content\":{},\"wordCount\":{},"
                                     "\"now\":\"{}\",\"today\":\"2026-01-02\"}}\n",
                                     section, json_text(text), per_section, now);
                book.words += per_section;
            }
        }
    }
    batch += fmt::format("export_book\t{{\"bookId\":\"b\",\"format\":\"md\",\"outputPath\":{}}}\n",
                         json_text(markdown.string()));
    std::ofstream(root / "make.batch") << batch;
    return book;
}

void print_row(const char* what, const Runs& runs, int pages)
{
    std::printf("  %-34s %8.3f %8.3f %8d %9.0f\n", what, runs.seconds(), runs.cpu_seconds(), pages, runs.peak_mib());
}

void bench_size(const Options& options, int words, const fs::path& root)
{
    const fs::path data = root / "data";
    const fs::path pdf = root / "book.pdf";
    const fs::path markdown = root / "book.md";
    const fs::path pandoc_pdf = root / "pandoc.pdf";
    fs::remove_all(data);
    const Book book = make_book(options, words, root, markdown);
    std::printf("\n%d words, %d chapters, %d sections\n", book.words, book.chapters, book.sections);
    run({options.cli.string(), "--data-dir", data.string(), "--batch", "-"}, "folvane (build folvane-cli)",
        root / "make.batch");

    const std::string export_line = fmt::format(
        "export_full_book\t{{\"bookId\":\"b\",\"format\":\"pdf\",\"outputPath\":{}}}\n", json_text(pdf.string()));
    std::ofstream(root / "export.batch") << export_line;
    const fs::path floor_pdf = root / "floor.pdf";
    const Cores allowed = allowed_cores();
    Cores widest;
    for (const int count : options.cores) {
        const std::size_t n = count == 0 ? allowed.size() : std::min<std::size_t>(allowed.size(), count);
        const Cores cores(allowed.begin(), allowed.begin() + static_cast<std::ptrdiff_t>(n));
        if (cores.size() > widest.size())
            widest = cores;
        Runs ours, theirs, floor;
        for (int i = 0; i < options.runs; ++i) {
            ours.all.push_back(run({options.cli.string(), "--data-dir", data.string(), "--batch", "-"}, "folvane",
                                   root / "export.batch", cores));
            if (options.pandoc)
                theirs.all.push_back(run({"pandoc", markdown.string(), "-o", pandoc_pdf.string(), "--pdf-engine=xelatex",
                                          "-V", "mainfont=EB Garamond", "-V",
                                          "geometry:paperwidth=6in,paperheight=9in,margin=0.75in", "-V",
                                          "fontsize=11pt", "--toc"},
                                         "pandoc (and texlive-xetex, fonts-ebgaramond)", "/dev/null", cores));
            if (options.floor_run && cores.size() == 1)
                floor.all.push_back(run({options.floor.string(), markdown.string(),
                                         (options.fonts / "CrimsonPro-400-normal.ttf").string(), floor_pdf.string()},
                                        "floor_book_pdf (build it)", "/dev/null", cores));
        }
        std::printf("  on %zu core%s (%s), medians of %d run%s:\n", cores.size(), cores.size() == 1 ? "" : "s",
                    cores_text(cores).c_str(), options.runs, options.runs == 1 ? "" : "s");
        std::printf("  %-34s %8s %8s %8s %9s\n", "", "wall s", "CPU s", "pages", "peak MiB");
        print_row("export_full_book pdf (Tessary)", ours, page_count(pdf));
        if (!theirs.all.empty()) {
            print_row("pandoc --pdf-engine=xelatex", theirs, page_count(pandoc_pdf));
            std::printf("  %-34s %8.2f %8.2f %8s %9.2f\n", "pandoc / ours", theirs.ratio_to(ours, &Ran::seconds),
                        theirs.ratio_to(ours, &Ran::cpu_seconds), "", ours.ratio_to(theirs, &Ran::peak_mib));
        }
        if (!floor.all.empty()) {
            print_row("the floor (HarfBuzz, first-fit)", floor, page_count(floor_pdf));
            std::printf("  %-34s %8.2f %8.2f %8s %9.2f\n", "ours / the floor", ours.ratio_to(floor, &Ran::seconds),
                        ours.ratio_to(floor, &Ran::cpu_seconds), "", ours.ratio_to(floor, &Ran::peak_mib));
        }
    }
    std::printf("  (the ratios' peak column is ours over the other's peak memory)\n");

    // One process: the Markdown export marks the end of start-up, then the cold export,
    // and several times a one-word edit of the first section and the export again. The
    // program answers each command when it is done (its file written and synced), and the
    // times are read off the answers as they arrive: after each edit a one-line document's
    // Markdown marks the end of the save, so that a re-export's time is the export's own.
    // The last re-export is then compared with an export of the edited book in a fresh
    // process.
    const fs::path marker = root / "marker.md";
    const auto saved_marker = [&](int k) { return root / fmt::format("saved{}.md", k); };
    const fs::path fresh_pdf = root / "fresh.pdf";
    constexpr int edits = 5;
    const auto again_pdf = [&](int k) { return root / fmt::format("again{}.pdf", k); };
    struct Ratio {
        Ran ran;
        double cold = 0, warm = 0;  // warm: the median of the re-exports
        double saved = 0;           // the median of the saves before them
        bool same = false;          // the last re-export's bytes are the fresh export's
    };
    std::vector<Ratio> ratios;
    for (int i = 0; i < options.runs; ++i) {
        std::ofstream batch(root / "again.batch");
        batch << fmt::format("export_book\t{{\"bookId\":\"b\",\"format\":\"md\",\"outputPath\":{}}}\n",
                             json_text(marker.string()))
              << export_line;
        for (int k = 0; k < edits; ++k) {
            // Each edit saves another word, so that it changes what the one before saved;
            // every other one sets it in italics, which adds to the markup's tree.
            static constexpr const char* words[] = {"creek", "brook", "canal", "ditch", "fjord", "delta"};
            const std::string word = words[(i * edits + k) % std::size(words)];
            std::string edited = book.first_text;
            if (const auto at = edited.find("river"); at != std::string::npos)
                edited.replace(at, 5, k % 2 == 0 ? word
                                                 : R"("},{"type":"text","marks":[{"type":"italic"}],"text":")" + word +
                                                       R"("},{"type":"text","text":")");
            batch << fmt::format("save_content\t{{\"nodeId\":\"{}\",\"content\":{},\"wordCount\":{},"
                                 "\"now\":\"2026-01-02T03:05:00.000Z\",\"today\":\"2026-01-02\"}}\n",
                                 book.first_section, json_text(edited), book.words / book.sections)
                  << fmt::format("export_document\t{{\"payload\":{{\"format\":\"md\",\"book_title\":\"B\","
                                 "\"section_title\":\"S\",\"content\":{{\"md\":\"x\"}},\"output_path\":{}}}}}\n",
                                 json_text(saved_marker(k).string()))
                  << fmt::format("export_full_book\t{{\"bookId\":\"b\",\"format\":\"pdf\",\"outputPath\":{}}}\n",
                                 json_text(again_pdf(k).string()));
        }
        batch.close();
        Ratio r;
        r.ran = run({options.cli.string(), "--data-dir", data.string(), "--batch", "-"}, "folvane", root / "again.batch",
                    widest);
        // The answers: the marker, the cold export, then per edit the save, its marker and
        // the re-export.
        const std::vector<double>& at = r.ran.answered;
        if (at.size() != 2 + 3 * static_cast<std::size_t>(edits))
            throw std::runtime_error(fmt::format("folvane gave {} answers to {} commands", at.size(), 2 + 3 * edits));
        r.cold = at[1] - at[0];
        std::vector<double> warm, saved;
        for (std::size_t k = 0; k < static_cast<std::size_t>(edits); ++k) {
            warm.push_back(at[4 + 3 * k] - at[3 + 3 * k]);
            saved.push_back(at[3 + 3 * k] - at[1 + 3 * k]);
        }
        std::sort(warm.begin(), warm.end());
        std::sort(saved.begin(), saved.end());
        r.warm = warm[warm.size() / 2];
        r.saved = saved[saved.size() / 2];
        std::ofstream(root / "fresh.batch") << fmt::format(
            "export_full_book\t{{\"bookId\":\"b\",\"format\":\"pdf\",\"outputPath\":{}}}\n",
            json_text(fresh_pdf.string()));
        run({options.cli.string(), "--data-dir", data.string(), "--batch", "-"}, "folvane", root / "fresh.batch", widest);
        r.same = read_bytes(again_pdf(edits - 1)) == read_bytes(fresh_pdf);
        ratios.push_back(r);
    }
    std::sort(ratios.begin(), ratios.end(), [](const Ratio& a, const Ratio& b) { return a.warm / a.cold < b.warm / b.cold; });
    const Ratio& median = ratios[ratios.size() / 2];
    std::printf("  %-34s %8.2f s, then %.3f s after a one-word edit (median of %d): %.3f of the first (peak %.0f MiB)\n",
                "re-export in one process", median.cold, median.warm, edits, median.warm / median.cold,
                median.ran.peak_mib);
    std::printf("  %-34s %8.3f s before each re-export\n", "the edit's save", median.saved);
    const bool all_same = std::ranges::all_of(ratios, &Ratio::same);
    std::printf("  %-34s %s\n", "re-export vs a fresh process",
                all_same ? "the same bytes" : "DIFFERENT bytes (the reuse changed the output)");
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cli" && i + 1 < argc)
            options.cli = argv[++i];
        else if (arg == "--words" && i + 1 < argc) {
            options.words.clear();
            for (std::string_view list = argv[++i]; !list.empty();) {
                const std::size_t comma = std::min(list.find(','), list.size());
                options.words.push_back(std::max(100, std::atoi(std::string(list.substr(0, comma)).c_str())));
                list.remove_prefix(std::min(list.size(), comma + 1));
            }
        } else if (arg == "--cores" && i + 1 < argc) {
            options.cores.clear();
            for (std::string_view list = argv[++i]; !list.empty();) {
                const std::size_t comma = std::min(list.find(','), list.size());
                const std::string item(list.substr(0, comma));
                options.cores.push_back(item == "all" ? 0 : std::max(1, std::atoi(item.c_str())));
                list.remove_prefix(std::min(list.size(), comma + 1));
            }
        }
        else if (arg == "--sweep")
            options.words = {25000, 50000, 100000, 200000, 400000};
        else if (arg == "--chapters" && i + 1 < argc)
            options.chapters = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--no-pandoc")
            options.pandoc = false;
        else if (arg == "--no-floor")
            options.floor_run = false;
        else if (arg == "--keep")
            options.keep = true;
        else {
            std::fprintf(stderr, "usage: bench_book_pdf [--cli PATH] [--words N[,N...] | --sweep] [--chapters N] "
                                 "[--cores C[,C...]] [--runs N] [--no-pandoc] [--no-floor] [--keep]\n");
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "bench-book-pdf-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    g_folder = root;
    int status = 0;
    try {
        for (int words : options.words)
            bench_size(options, words, root);
        std::printf("\n(the program's times include its start-up and the database reads)\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_book_pdf: %s\n", error.what());
        status = 1;
    }
    if (options.keep)
        std::printf("kept: %s\n", root.c_str());
    else
        fs::remove_all(root);
    return status;
}
