// A book made through folvane-cli as the editor makes one, exported by every export
// command in every format and read back by independent programs (pandoc for the text
// formats, DOCX, EPUB and RTF; pdftotext for a PDF): every word the writer typed is in
// the file, on a part, a chapter or a section.
#include "cli_run.hpp"

#include "folvane/utils/run_program.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sched.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace cli_exports_test {

using folvane::testing::run_cli;
using platform::sql::testing::TempDir;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char* now = "2026-01-02T03:04:05.678Z";

folvane::utils::ProgramRun run_tool(const std::vector<std::string>& argv, const char* package)
{
    auto result = folvane::utils::run_program(argv, {.folder = {}, .limit = std::chrono::seconds(180)});
    EXPECT_NE(result.end, folvane::utils::ProgramRun::End::NotStarted)
        << argv[0] << " is missing (Debian package " << package << ")";
    EXPECT_TRUE(result.succeeded()) << argv[0] << " failed on " << argv.back() << ": " << result.errors;
    return result;
}

// What a reader of `file` sees, as text.
std::string read_back(const fs::path& file, const std::string& format)
{
    if (format == "pdf")
        return run_tool({"pdftotext", "-layout", file.string(), "-"}, "poppler-utils").output;
    const std::string from = format == "md" ? "markdown" : format;
    return run_tool({"pandoc", "--from", from, "--to", "plain", "--wrap=none", file.string()}, "pandoc").output;
}

struct Library {
    Library() { std::ofstream(none).close(); }
    // Runs the commands in one folvane-cli call; each must succeed.
    void run(const std::vector<std::pair<std::string, Json>>& calls)
    {
        std::vector<std::string> args = {"--data-dir", data.path().string()};
        for (const auto& [command, json] : calls) {
            args.push_back(command);
            args.push_back(json.dump());
        }
        const auto made = folvane::testing::run_cli(args, none, scratch);
        ASSERT_EQ(made.code, 0) << made.err << made.out;
    }
    static Json book(const std::string& title)
    {
        return {{"id", "b1"}, {"title", title}, {"author", "Ann Writer"}, {"now", now}, {"coverColor", "#fff"}};
    }
    static Json node(const char* id, const char* type, Json parent, const char* title, int position = 0)
    {
        return {{"id", id},       {"nodeType", type}, {"title", title}, {"parentId", std::move(parent)},
                {"position", position}, {"bookId", "b1"}, {"now", now}};
    }
    static Json content(const char* id, std::string text)
    {
        return {{"nodeId", id}, {"content", std::move(text)}, {"wordCount", 3}, {"now", now}, {"today", "2026-01-02"}};
    }
    // Runs one export into a file of the output folder and gives back the file.
    fs::path exported(const std::string& command, Json args, const std::string& format)
    {
        const auto file = out.path() / (command + "-" + std::to_string(++count) + "." + format);
        args["format"] = format;
        args["outputPath"] = file.string();
        const auto done = run_cli({"--data-dir", data.path().string(), command, args.dump()}, none, scratch);
        EXPECT_EQ(done.code, 0) << command << " " << format << ": " << done.err;
        return file;
    }
    TempDir data, scratch, out;
    fs::path none = scratch / "none";
    int count = 0;
};

// A part whose text the writer typed while it was a chapter, a chapter with text of its
// own above its section, and the section.
struct TextOnEveryLevel : Library {
    TextOnEveryLevel()
    {
        run({{"create_book", book("Salt Road")},
             {"add_node", node("p", "chapter", nullptr, "Part One")},
             {"save_content", content("p", "<p>Partwords before everything.</p>")},
             {"convert_and_move_node", {{"id", "p"}, {"newType", "part"}, {"newParentId", nullptr}, {"newPosition", 0}}},
             {"add_node", node("c", "chapter", "p", "The Well")},
             {"save_content", content("c", "<p>Chapterwords above the sections.</p>")},
             {"add_node", node("s", "section", "c", "Morning")},
             {"save_content", content("s", "<p>Sectionwords at the end.</p>")}});
    }
    void expect_words(const fs::path& file, const std::string& format, const std::vector<std::string>& words)
    {
        const auto text = read_back(file, format);
        for (const auto& word : words)
            EXPECT_NE(text.find(word), std::string::npos) << word << " is lost from " << file << ":\n" << text;
    }
};

TEST(ExportsKeepEveryWord, TheOwnTextOfPartsAndChaptersInEveryFormatAndScope)
{
    TextOnEveryLevel lib;
    const std::vector<std::string> all = {"Partwords", "Chapterwords", "Sectionwords"};
    for (const char* format : {"md", "html", "docx", "epub"}) {
        SCOPED_TRACE(std::string("export_book ") + format);
        lib.expect_words(lib.exported("export_book", {{"bookId", "b1"}}, format), format, all);
    }
    for (const char* format : {"pdf", "epub", "docx", "rtf"}) {
        SCOPED_TRACE(std::string("export_with_preset ") + format);
        lib.expect_words(lib.exported("export_with_preset",
                                      {{"bookId", "b1"}, {"presetId", "kdp-5.5x8.5"}, {"typography", "fiction"}},
                                      format),
                         format, all);
    }
    for (const char* format : {"md", "html", "pdf", "epub", "docx", "rtf"}) {
        SCOPED_TRACE(std::string("export_chapter ") + format);
        lib.expect_words(lib.exported("export_chapter", {{"chapterId", "c"}}, format), format,
                         {"The Well", "Chapterwords", "Sectionwords"});
        lib.expect_words(lib.exported("export_chapter", {{"chapterId", "p"}}, format), format,
                         {"Part One", "Partwords"});
    }
    for (const char* format : {"pdf", "epub", "docx"}) {
        SCOPED_TRACE(std::string("export_full_book ") + format);
        lib.expect_words(lib.exported("export_full_book", {{"bookId", "b1"}}, format), format, all);
    }
}

// The chapter's title heads its Markdown or HTML page once, with its text under it.
TEST(ExportsKeepEveryWord, AChaptersPageNamesItOnce)
{
    TextOnEveryLevel lib;
    for (const char* format : {"md", "html"}) {
        const auto text = read_back(lib.exported("export_chapter", {{"chapterId", "c"}}, format), format);
        const auto title = text.find("The Well");
        ASSERT_NE(title, std::string::npos) << text;
        EXPECT_EQ(text.find("The Well", title + 1), std::string::npos) << format << " names the chapter twice:\n" << text;
        EXPECT_LT(title, text.find("Chapterwords")) << text;
        EXPECT_LT(text.find("Chapterwords"), text.find("Sectionwords")) << text;
    }
}

// The program's own Markdown reads back as the book it was: its title and author, once,
// and its chapters, whatever characters the title and the author hold.
TEST(ExportsKeepEveryWord, TheOwnMarkdownImportsAsTheSameOutline)
{
    Json plain;
    for (const std::string title : {"Salt Road", "Salt\rRoad", "Salt\nRoad", "Tom & Jerry *x*", "  # Spaced  "}) {
        SCOPED_TRACE(Json(title).dump());
        Library lib;
        auto book = Library::book(title);
        book["author"] = "Ann *B* <C>";
        lib.run({{"create_book", book},
                 {"add_node", Library::node("c", "chapter", nullptr, "The Well")},
                 {"save_content", Library::content("c", "<p>First words.</p>")},
                 {"add_node", Library::node("d", "chapter", nullptr, "The Road", 1)},
                 {"save_content", Library::content("d", "<p>Second words.</p>")}});
        const auto file = lib.exported("export_book", {{"bookId", "b1"}}, "md");
        const auto read = folvane::testing::run_cli(
            {"--data-dir", lib.data.path().string(), "preview_import", Json{{"filePath", file.string()}}.dump()},
            lib.none, lib.scratch);
        ASSERT_EQ(read.code, 0) << read.err;
        const auto preview = Json::parse(read.out);
        EXPECT_EQ(preview.value("author", ""), "Ann *B* <C>");
        EXPECT_EQ(preview.value("chapter_count", -1), 2);
        EXPECT_EQ(preview.value("section_count", -1), 0);
        if (plain.is_null())
            plain = preview.at("structure");
        EXPECT_EQ(preview.at("structure"), plain) << read.out;
    }
}

// A section's document tree: the editor's paragraphs of `texts` ("" a blank one, "picture"
// a picture).
std::string document(const std::vector<std::string>& texts)
{
    constexpr const char* dot = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
                                "DwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    Json blocks = Json::array();
    for (const auto& text : texts) {
        if (text == "picture")
            blocks.push_back({{"type", "image"}, {"attrs", {{"src", dot}, {"alt", "a dot"}}}});
        else if (text.empty())
            blocks.push_back({{"type", "paragraph"}});
        else
            blocks.push_back({{"type", "paragraph"}, {"content", Json::array({{{"type", "text"}, {"text", text}}})}});
    }
    return Json{{"type", "doc"}, {"content", blocks}}.dump();
}

// The first-line indent, in twips, of the paragraph of a DOCX that holds `word` (0 for
// none), as xmllint reads it.
long docx_indent(const fs::path& docx, const std::string& word, const fs::path& scratch)
{
    const auto xml = scratch / "document.xml";
    std::ofstream(xml, std::ios::binary) << run_tool({"unzip", "-p", docx.string(), "word/document.xml"}, "unzip").output;
    const auto found = run_tool({"xmllint", "--xpath",
                                 "string(//*[local-name()='p'][.//*[local-name()='t'][contains(., '" + word
                                     + "')]]/*[local-name()='pPr']/*[local-name()='ind']/@*[local-name()='firstLine'])",
                                 xml.string()},
                                "libxml2-utils");
    return found.output.find_first_of("0123456789") == std::string::npos ? 0 : std::stol(found.output);
}

// How far right of the leftmost word on its PDF page `word` starts, in points, as
// pdftotext lays the page out; -1 when it is not there.
double pdf_inset(const fs::path& pdf, const std::string& word)
{
    const auto boxes = run_tool({"pdftotext", "-bbox", pdf.string(), "-"}, "poppler-utils").output;
    const auto at = boxes.find(">" + word + "<");
    if (at == std::string::npos)
        return -1;
    const auto page = boxes.rfind("<page ", at);
    const auto page_end = std::min(boxes.find("</page>", at), boxes.size());
    double leftmost = 1e9;
    for (auto x = boxes.find("xMin=\"", page); x < page_end; x = boxes.find("xMin=\"", x + 1))
        leftmost = std::min(leftmost, std::stod(boxes.substr(x + 6)));
    return std::stod(boxes.substr(boxes.rfind("xMin=\"", at) + 6)) - leftmost;
}

// A paragraph that follows a paragraph of text gets the book's first-line indent; one
// after a picture does not, even with a blank paragraph between them, and a blank
// paragraph between two of text leaves the second indented. The PDF, the DOCX and the
// RTF (read by LibreOffice as DOCX) agree.
TEST(ExportsKeepEveryWord, TheFirstLineIndentFollowsTextAloneInEveryFormat)
{
    Library lib;
    lib.run({{"create_book", Library::book("Salt Road")},
             {"add_node", Library::node("c", "chapter", nullptr, "The Well")},
             {"add_node", Library::node("s", "section", "c", "Morning")},
             {"save_content", Library::content("s", document({"Opening", "Secondline", "picture", "", "Afterpicture",
                                                              "Afterthat", "", "Afterblank"}))}});
    const Json preset = {{"bookId", "b1"}, {"presetId", "kdp-5.5x8.5"}, {"typography", "fiction"}};
    const auto docx = lib.exported("export_with_preset", preset, "docx");
    const auto rtf = lib.exported("export_with_preset", preset, "rtf");
    const auto pdf = lib.exported("export_with_preset", preset, "pdf");
    const auto profile = "-env:UserInstallation=file://" + (lib.scratch / "office").string();
    run_tool({"libreoffice", profile, "--headless", "--convert-to", "docx", "--outdir", (lib.scratch / "rtf").string(),
              rtf.string()},
             "libreoffice-writer");
    const auto rtf_as_docx = lib.scratch / "rtf" / (rtf.stem().string() + ".docx");

    const struct {
        const char* word;
        bool indented;
    } cases[] = {{"Opening", false}, {"Secondline", true}, {"Afterpicture", false}, {"Afterthat", true},
                 {"Afterblank", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_GE(pdf_inset(pdf, c.word), 0) << "the PDF";
        EXPECT_EQ(pdf_inset(pdf, c.word) > 1, c.indented) << "the PDF";
        EXPECT_EQ(docx_indent(docx, c.word, lib.scratch.path()) > 0, c.indented) << "the DOCX";
        EXPECT_EQ(docx_indent(rtf_as_docx, c.word, lib.scratch.path()) > 0, c.indented) << "the RTF";
    }
}

// An ordered list of the editor: `type` its numbers as HTML names them, `start` its first.
Json ordered_list(Json type, int start, const std::vector<std::string>& items)
{
    Json list = {{"type", "orderedList"}, {"attrs", {{"start", start}, {"type", std::move(type)}}}, {"content", Json::array()}};
    for (const auto& item : items)
        list["content"].push_back(
            {{"type", "listItem"},
             {"content", Json::array({{{"type", "paragraph"}, {"content", Json::array({{{"type", "text"}, {"text", item}}})}}})}});
    return list;
}

// `text` with every run of white space made one space.
std::string one_spaced(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    return out;
}

// Lists in letters and roman numerals keep their numbers in every format, from a tree
// the editor saved and from HTML an import stored.
TEST(ExportsKeepEveryWord, ListsKeepTheirLettersAndRomanNumerals)
{
    Library lib;
    const auto between = [](const char* text) {
        return Json{{"type", "paragraph"}, {"content", Json::array({{{"type", "text"}, {"text", text}}})}};
    };
    const Json tree = {{"type", "doc"},
                       {"content", Json::array({ordered_list("a", 1, {"Apple", "Berry"}), between("Then"),
                                                ordered_list("A", 3, {"Cedar", "Damson"}), between("And"),
                                                ordered_list("i", 1, {"Elder", "Fig"}), between("Also"),
                                                ordered_list("I", 3, {"Grape", "Hazel"}), between("Last"),
                                                ordered_list(nullptr, 1, {"Ivy"})})}};
    lib.run({{"create_book", Library::book("Salt Road")},
             {"add_node", Library::node("c", "chapter", nullptr, "The Well")},
             {"add_node", Library::node("s", "section", "c", "Morning")},
             {"save_content", Library::content("s", tree.dump())},
             {"add_node", Library::node("t", "section", "c", "Night", 1)},
             {"save_content", Library::content("t", "<p>Stored</p><ol type=\"i\" start=\"4\"><li>Juniper</li><li>Kiwi</li></ol>")}});
    const std::vector<std::string> numbered = {"a. Apple", "b. Berry", "C. Cedar", "D. Damson", "i. Elder", "ii. Fig",
                                               "III. Grape", "IV. Hazel", "1. Ivy", "iv. Juniper", "v. Kiwi"};
    const auto expect_numbers = [&](const fs::path& file, const std::string& format) {
        SCOPED_TRACE(format);
        const auto text = one_spaced(read_back(file, format));
        for (const auto& item : numbered)
            EXPECT_NE(text.find(item), std::string::npos) << item << " is not in:\n" << text;
    };
    for (const char* format : {"md", "html"})
        expect_numbers(lib.exported("export_book", {{"bookId", "b1"}}, format), format);
    // The Markdown imports with the lists it had.
    const auto markdown = lib.exported("export_book", {{"bookId", "b1"}}, "md");
    const auto read = run_cli(
        {"--data-dir", lib.data.path().string(), "preview_import", Json{{"filePath", markdown.string()}}.dump()}, lib.none,
        lib.scratch);
    ASSERT_EQ(read.code, 0) << read.err;
    for (const char* list : {"<ol type=\\\"a\\\"><li>Apple</li><li>Berry</li></ol>",
                             "<ol start=\\\"3\\\" type=\\\"A\\\"><li>Cedar</li><li>Damson</li></ol>",
                             "<ol type=\\\"i\\\"><li>Elder</li><li>Fig</li></ol>",
                             "<ol start=\\\"3\\\" type=\\\"I\\\"><li>Grape</li><li>Hazel</li></ol>",
                             "<ol><li>Ivy</li></ol>", "<ol start=\\\"4\\\" type=\\\"i\\\"><li>Juniper</li><li>Kiwi</li></ol>"})
        EXPECT_NE(read.out.find(list), std::string::npos) << list << " is not in " << read.out;
    for (const char* format : {"pdf", "epub", "docx", "rtf"})
        expect_numbers(lib.exported("export_with_preset",
                                    {{"bookId", "b1"}, {"presetId", "kdp-5.5x8.5"}, {"typography", "fiction"}}, format),
                       format);

    // The open section, as the editor sends it: its HTML and its tree.
    const Json section = {{"type", "doc"},
                          {"content", Json::array({ordered_list("a", 1, {"Apple", "Berry"}), between("Then"),
                                                   ordered_list("I", 3, {"Grape", "Hazel"})})}};
    const std::string html = "<ol type=\"a\"><li><p>Apple</p></li><li><p>Berry</p></li></ol><p>Then</p>"
                             "<ol start=\"3\" type=\"I\"><li><p>Grape</p></li><li><p>Hazel</p></li></ol>";
    for (const char* format : {"md", "html", "pdf", "epub", "docx", "rtf"}) {
        SCOPED_TRACE(std::string("export_document ") + format);
        const auto file = lib.out.path() / (std::string("section.") + format);
        const Json args = {{"payload",
                            {{"format", format}, {"book_title", "Salt Road"}, {"section_title", "Morning"},
                             {"content", {{"html", html}, {"md", nullptr}, {"json", section}}}, {"book_id", "b1"},
                             {"output_path", file.string()}}}};
        const auto done = run_cli({"--data-dir", lib.data.path().string(), "export_document", args.dump()}, lib.none,
                                  lib.scratch);
        ASSERT_EQ(done.code, 0) << done.err;
        const auto text = one_spaced(read_back(file, format));
        for (const char* item : {"a. Apple", "b. Berry", "III. Grape", "IV. Hazel"})
            EXPECT_NE(text.find(item), std::string::npos) << item << " is not in:\n" << text;
    }
}

// Holds the calling thread, and the programs it starts, to the first core it may use.
class OnOneCore {
public:
    OnOneCore()
    {
        CPU_ZERO(&m_before);
        m_held = ::sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; m_held && c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &m_before)) {
                CPU_SET(c, &one);
                break;
            }
        m_held = m_held && ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneCore()
    {
        if (m_held)
            ::sched_setaffinity(0, sizeof m_before, &m_before);
    }
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;
    [[nodiscard]] bool held() const noexcept { return m_held; }

private:
    cpu_set_t m_before;
    bool m_held = false;
};

// A book's PDF is the same file whether the program may use every core or one: drawn
// ahead of their turns on all the cores, or each at its turn on one, with the drawings
// kept for an export that follows in the same run or not. The book runs to more pages
// than the first few that are drawn ahead together, in two faces.
TEST(PdfOnOneCore, IsThePdfMadeOnEveryCore)
{
    Library lib;
    const char* words[] = {"harbour", "lantern", "orchard", "winter", "letters", "morning", "river", "slowly"};
    std::vector<std::pair<std::string, Json>> calls = {{"create_book", Library::book("Salt Road")}};
    unsigned seed = 1;
    for (int c = 0; c < 3; ++c) {
        const std::string chapter = "c" + std::to_string(c), section = "s" + std::to_string(c);
        calls.push_back({"add_node", Library::node(chapter.c_str(), "chapter", nullptr, "The Well", c)});
        calls.push_back({"add_node", Library::node(section.c_str(), "section", chapter, "Morning")});
        std::string html;
        for (int p = 0; p < 12; ++p) {
            html += "<p>";
            for (int w = 0; w < 90; ++w) {
                seed = seed * 1103515245U + 12345U;
                const std::string word = words[(seed >> 16) % 8];
                html += (w > 0 ? " " : "") + (w % 17 == 5 ? "<em>" + word + "</em>" : word);
            }
            html += ".</p>";
        }
        calls.push_back({"save_content", Library::content(section.c_str(), html)});
    }
    lib.run(calls);
    const auto export_args = [&](const fs::path& file) {
        return Json{{"bookId", "b1"}, {"format", "pdf"}, {"outputPath", file.string()}}.dump();
    };
    const fs::path everywhere = lib.out.path() / "every-core.pdf";
    const fs::path kept = lib.out.path() / "one-core-kept.pdf";
    const fs::path again = lib.out.path() / "one-core-again.pdf";
    const fs::path alone = lib.out.path() / "one-core-alone.pdf";
    const std::string data = lib.data.path().string();
    ASSERT_EQ(run_cli({"--data-dir", data, "export_full_book", export_args(everywhere)}, lib.none, lib.scratch).code, 0);
    {
        const OnOneCore one;
        ASSERT_TRUE(one.held());
        const auto twice = run_cli({"--data-dir", data, "export_full_book", export_args(kept), "export_full_book",
                                    export_args(again)},
                                   lib.none, lib.scratch);
        ASSERT_EQ(twice.code, 0) << twice.err;
        const auto once = run_cli({"--data-dir", data, "export_full_book", export_args(alone)}, lib.none, lib.scratch);
        ASSERT_EQ(once.code, 0) << once.err;
    }
    const auto info = run_tool({"pdfinfo", everywhere.string()}, "poppler-utils").output;
    const auto pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_GE(std::stoi(info.substr(pages + 6)), 12) << info;
    const std::string bytes = folvane::testing::read_file(everywhere);
    for (const fs::path& file : {kept, again, alone})
        EXPECT_TRUE(folvane::testing::read_file(file) == bytes) << file << " differs from " << everywhere;
}

} // namespace cli_exports_test
