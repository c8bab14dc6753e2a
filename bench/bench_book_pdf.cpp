// bench_book_pdf: a book's PDF export beside pandoc with xelatex on the same text.
//
//   bench_book_pdf [--cli PATH] [--words N] [--keep]
//
// Makes a book of N words (100,000 by default: 2 parts, 20 chapters, 100 sections) in a
// temporary data folder through the program's own commands (folvane-cli --batch), then
// times export_full_book "pdf" (typeset by Tessary) and pandoc --pdf-engine=xelatex on
// the book's Markdown from export_book, and prints both times, both page counts and
// their ratio. A missing program is named with its Debian package. Nothing here is a
// test: the figures are printed, never judged.
#include "bench_text.hpp"

#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Ran {
    double seconds = 0;
    std::string output;
};

// Runs `argv` with standard input from `input` and standard output captured; a program
// that cannot be started is named with `package`. A failing run stops the bench.
Ran run(const std::vector<std::string>& argv, const char* package, const fs::path& input = "/dev/null")
{
    const fs::path out = fs::temp_directory_path() / fmt::format("bench-book-pdf-{}.out", ::getpid());
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout); // else the child's freopen writes the parent's pending output again
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(fmt::format("cannot run {}: {}", argv[0], std::strerror(errno)));
    if (pid == 0) {
        if (!std::freopen(input.c_str(), "r", stdin) || !std::freopen(out.c_str(), "w", stdout))
            ::_exit(126);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::strerror(errno));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(out);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw std::runtime_error(fmt::format("{} is missing: install the Debian package {}", argv[0], package));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(fmt::format("{} failed (status {})", argv[0], WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return {seconds, text.str()};
}

using bench::json_text;

// An editor document of `words` words in paragraphs of about 120; `seed` varies them.
std::string editor_document(int words, unsigned seed)
{
    static constexpr std::string_view vocabulary[] = {
        "the",     "river",  "walked", "slowly",   "under",  "a",      "grey",  "morning", "and",      "she",
        "never",   "looked", "back",   "at",       "harbour", "where", "ships", "waited",  "for",      "wind",
        "letters", "from",   "home",   "remembered", "little", "of",   "winter", "lanterns", "burned", "low",
        "beneath", "the",    "orchard", "whenever", "distant", "travellers", "carefully", "understanding"};
    std::mt19937 random(seed);
    std::string doc = R"({"type":"doc","content":[)";
    int written = 0;
    while (written < words) {
        if (written > 0)
            doc += ',';
        doc += R"({"type":"paragraph","content":[{"type":"text","text":")";
        const int length = 80 + static_cast<int>(random() % 80);
        for (int i = 0; i < length && written < words; ++i, ++written) {
            if (i > 0)
                doc += random() % 12 == 0 ? ", " : " ";
            std::string word(vocabulary[random() % std::size(vocabulary)]);
            if (i == 0)
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            doc += word;
        }
        doc += R"(."}]})";
    }
    return doc + "]}";
}

int page_count(const fs::path& pdf)
{
    const auto info = run({"pdfinfo", pdf.string()}, "poppler-utils");
    const auto at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 6);
}

} // namespace

int main(int argc, char** argv)
{
    fs::path cli = FOLVANE_CLI;
    int words = 100000;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else if (arg == "--words" && i + 1 < argc)
            words = std::max(100, std::atoi(argv[++i]));
        else if (arg == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, "usage: bench_book_pdf [--cli PATH] [--words N] [--keep]\n");
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "bench-book-pdf-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    int status = 0;
    try {
        const fs::path data = root / "data";
        const char* now = "2026-01-02T03:04:05.678Z";
        constexpr int parts = 2, chapters = 10, sections = 5; // per part, per chapter
        const int per_section = words / (parts * chapters * sections);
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
        for (int p = 0; p < parts; ++p) {
            const auto part = fmt::format("p{}", p);
            node(part, "part", fmt::format("Part {}", p + 1), "", p);
            for (int c = 0; c < chapters; ++c) {
                const auto chapter = fmt::format("{}c{}", part, c);
                node(chapter, "chapter", fmt::format("Chapter {}", p * chapters + c + 1), part, c);
                for (int s = 0; s < sections; ++s) {
                    const auto section = fmt::format("{}s{}", chapter, s);
                    node(section, "section", fmt::format("Scene {}", s + 1), chapter, s);
                    batch += fmt::format("save_content\t{{\"nodeId\":\"{}\",\"content\":{},\"wordCount\":{},"
                                         "\"now\":\"{}\",\"today\":\"2026-01-02\"}}\n",
                                         section, json_text(editor_document(per_section, seed++)), per_section, now);
                }
            }
        }
        const fs::path pdf = root / "book.pdf";
        const fs::path markdown = root / "book.md";
        const fs::path pandoc_pdf = root / "pandoc.pdf";
        batch += fmt::format("export_book\t{{\"bookId\":\"b\",\"format\":\"md\",\"outputPath\":{}}}\n",
                             json_text(markdown.string()));
        std::ofstream(root / "make.batch") << batch;
        std::printf("making a book of %d words (%d sections)...\n", per_section * parts * chapters * sections,
                    parts * chapters * sections);
        run({cli.string(), "--data-dir", data.string(), "--batch", "-"}, "folvane (build folvane-cli)",
            root / "make.batch");

        std::ofstream(root / "export.batch")
            << fmt::format("export_full_book\t{{\"bookId\":\"b\",\"format\":\"pdf\",\"outputPath\":{}}}\n",
                           json_text(pdf.string()));
        const auto ours = run({cli.string(), "--data-dir", data.string(), "--batch", "-"}, "folvane",
                              root / "export.batch");
        const auto theirs = run({"pandoc", markdown.string(), "--from", "markdown", "--to", "pdf", "--output",
                                 pandoc_pdf.string(), "--standalone", "--pdf-engine=xelatex"},
                                "pandoc (and texlive-xetex)");
        std::printf("\n%-34s %10s %8s\n", "", "seconds", "pages");
        std::printf("%-34s %10.2f %8d\n", "export_full_book pdf (Tessary)", ours.seconds, page_count(pdf));
        std::printf("%-34s %10.2f %8d\n", "pandoc --pdf-engine=xelatex", theirs.seconds, page_count(pandoc_pdf));
        std::printf("%-34s %10.2f\n", "ratio (ours / pandoc)", ours.seconds / theirs.seconds);
        std::printf("(the program's time includes its start-up and the database reads)\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_book_pdf: %s\n", error.what());
        status = 1;
    }
    if (keep)
        std::printf("kept: %s\n", root.c_str());
    else
        fs::remove_all(root);
    return status;
}
