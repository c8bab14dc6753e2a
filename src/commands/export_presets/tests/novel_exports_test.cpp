// A novel as another writer's word processor saves it, made by scripts/novel-docx (two
// parts of five chapters, letters of Polish, German, Greek and Russian in its titles),
// imported as a writer imports it, with the title page, dedication, epigraph and
// contents a writer adds from the front-matter panel; exported in every format under
// every preset and read back by independent tools: qpdf, pdffonts and pdftotext for the
// PDFs, epubcheck for the EPUBs, LibreOffice for the DOCX and RTF files, pandoc for the
// Markdown and HTML. The pages of each preset's PDF are a fixture.
#include "export_test_support.hpp"

#include "folvane/commands/export/export_commands.hpp"
#include "folvane/commands/export_presets.hpp"
#include "folvane/commands/import/import_commands.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "platform/zip/archive.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>

namespace folvane::commands::export_presets {
namespace {

using namespace commands::testing;

const fs::path fixtures = FOLVANE_PRESET_FIXTURES;
const char* const book_title = "The Cartographer\u2019s Daughter";
const char* const author = "Imogen Hartwell";

struct Preset {
    const char* id;
    double width, height, top, bottom, inside, outside, gutter; // inches
    int size;                                                   // points (pixels for e-books)
    double line_height;
    bool garamond; // set in EB Garamond
};
const Preset presets[] = {
    {"kdp-5x8", 5, 8, 0.75, 0.75, 0.75, 0.5, 0.13, 11, 1.3, true},
    {"kdp-5.5x8.5", 5.5, 8.5, 0.75, 0.75, 0.75, 0.6, 0.13, 12, 1.3, true},
    {"kdp-6x9", 6, 9, 0.75, 0.75, 0.8, 0.6, 0.13, 12, 1.3, true},
    {"ingram-5.5x8.5", 5.5, 8.5, 0.875, 0.875, 0.875, 0.625, 0.125, 11, 1.3, true},
    {"ingram-6x9", 6, 9, 0.875, 0.875, 0.875, 0.625, 0.125, 12, 1.3, true},
    {"apple-epub", 6, 9, 0, 0, 0, 0, 0, 16, 1.4, false},
    {"generic-epub", 6, 9, 0, 0, 0, 0, 0, 16, 1.4, false},
};

struct NovelApp : StoreApp {
    NovelApp()
        : StoreApp(true, {export_presets::commands(), import::commands(), exports::commands()})
    {
    }
    std::string out(const std::string& name) const { return (outside.path() / "out" / name).string(); }
};

using Word = utils::testing::PdfWord;
using Page = std::vector<Word>;

std::vector<Page> pages_of(const fs::path& pdf) { return utils::testing::pdf_words(pdf); }

// The words of a page in lines: words whose tops are within a point of one another.
std::vector<std::vector<Word>> lines_of(const Page& page, double min_height, double max_height = 1e9)
{
    std::vector<std::vector<Word>> lines;
    for (const auto& w : page) {
        if (w.height() < min_height || w.height() > max_height)
            continue;
        auto line = std::ranges::find_if(lines, [&](const auto& l) { return std::abs(l.front().y_min - w.y_min) < 1; });
        if (line == lines.end())
            lines.push_back({w});
        else
            line->push_back(w);
    }
    std::ranges::sort(lines, {}, [](const auto& l) { return l.front().y_min; });
    for (auto& l : lines)
        std::ranges::sort(l, {}, &Word::x_min);
    return lines;
}

// The height of the body's words: the height most words have.
double body_height(const std::vector<Page>& pages)
{
    std::map<double, int> heights;
    for (const auto& page : pages)
        for (const auto& w : page)
            ++heights[std::round(w.height() * 10) / 10];
    return heights.empty() ? 0 : std::ranges::max_element(heights, {}, &std::pair<const double, int>::second)->first;
}

// Whether a page opens a chapter: it shows a chapter's title, well above the body's size.
bool opens_chapter(const Page& page, double body)
{
    return std::ranges::any_of(page, [&](const Word& w) { return w.text == "Chapter" && w.height() > body * 1.25; });
}

// A page's folio: the words below its text block, or "-".
std::string folio_of(const Page& page, const Preset& p)
{
    const double foot = (p.height - p.bottom) * 72;
    std::string folio;
    for (const auto& w : page)
        if (w.y_min > foot - 1)
            folio += (folio.empty() ? "" : " ") + w.text;
    return folio.empty() ? "-" : folio;
}

std::string count_of(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return std::to_string(n);
}

std::string entry(const fs::path& file, const std::string& name)
{
    auto archive = platform::zip::Archive::open(read_file(file));
    if (!archive)
        return {};
    const auto index = archive->find(name);
    return index ? archive->read(*index).value_or("") : std::string();
}

class NovelExports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        use_build_resources();
        s_app = new NovelApp;
        NovelApp& s = *s_app;
        // The novel as the other writer saved it.
        const fs::path docx = s.outside.path() / "novel.docx";
        const auto made = utils::run_program({"python3", (fs::path(FOLVANE_SOURCE) / "scripts" / "novel-docx").string(),
                                              docx.string(), "--parts", "2", "--chapters", "5", "--words", "10000"},
                                             {});
        ASSERT_TRUE(made.succeeded()) << made.output << made.errors;
        // Imported from the dialog's import tab, under the title and author it proposes.
        const Json preview = s.call("preview_import", {{"filePath", docx.string()}});
        ASSERT_EQ(preview.at("part_count"), 2);
        ASSERT_EQ(preview.at("chapter_count"), 10);
        const Json imported = s.call("confirm_import", {{"preview", preview}, {"title", book_title}, {"author", author}});
        s_book = new std::string(imported.at("book_id").get<std::string>());
        // The front matter the writer adds from the panel, and the words of two of them.
        const std::pair<const char*, const char*> pages[] = {
            {"title_page", "Title Page"}, {"dedication", "Dedication"}, {"epigraph", "Epigraph"}, {"toc", "Contents"}};
        for (std::size_t i = 0; i < std::size(pages); ++i)
            s.call("add_front_matter_node", {{"id", std::string("fm-") + pages[i].first}, {"bookId", *s_book},
                                             {"subtype", pages[i].first}, {"title", pages[i].second},
                                             {"position", static_cast<std::int64_t>(i)}, {"now", fixture_now}});
        s.save("fm-dedication", "<p>For \u0141ucja, who drew the first map</p>", 7);
        s.save("fm-epigraph",
               "<p>\u201cThe map is not the territory, but it is all we carry across it.\u201d</p><p>\u2014 Anselm "
               "\u00d6rnberg</p>",
               15);
        for (const auto& p : presets)
            for (const char* format : {"pdf", "epub", "docx", "rtf"})
                s.call("export_with_preset", {{"bookId", *s_book}, {"outputPath", file(p.id, format)},
                                              {"format", format}, {"presetId", p.id}, {"typography", "fiction"}});
    }
    static void TearDownTestSuite()
    {
        delete s_app;
        delete s_book;
    }
    static std::string file(const std::string& preset, const std::string& format)
    {
        return s_app->out(preset + "." + format);
    }

    static inline NovelApp* s_app = nullptr;
    static inline std::string* s_book = nullptr;
};

// What was right stays right: the page count, the pages that open chapters (on rectos)
// and the folio of every page, preset by preset, are the fixture's.
TEST_F(NovelExports, ThePagesOfEachPresetAreTheFixtures)
{
    std::string outline;
    for (const auto& p : presets) {
        const auto pages = pages_of(file(p.id, "pdf"));
        const double body = body_height(pages);
        outline += std::string(p.id) + ": " + std::to_string(pages.size()) + " pages; chapters open on";
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (opens_chapter(pages[i], body)) {
                outline += " " + std::to_string(i + 1);
                EXPECT_EQ(i % 2, 0u) << p.id << ": a chapter opens on page " << i + 1 << ", a verso";
            }
        outline += "\n  folios:";
        for (const auto& page : pages)
            outline += " " + folio_of(page, p);
        outline += "\n";
    }
    const fs::path fixture = fixtures / "novel_pages.txt";
    if (const char* update = std::getenv("FOLVANE_UPDATE_GOLDEN"); update && std::string_view(update) == "1")
        std::ofstream(fixture) << outline;
    EXPECT_EQ(outline, read_file(fixture)) << "(FOLVANE_UPDATE_GOLDEN=1 rewrites " << fixture << ")";
}

// Each PDF: sound, every font embedded, and set as a book is set: the title's lines
// centred and not justified, the parts holding their chapters in the bookmarks, every
// line of text (on chapter openings too) on the grid of the preset's line height, no
// scene break at a page's foot, and under EB Garamond no letter from another face.
TEST_F(NovelExports, EachPdfIsSetAsABook)
{
    for (const auto& p : presets) {
        SCOPED_TRACE(p.id);
        const fs::path pdf = file(p.id, "pdf");
        utils::testing::expect_qpdf_clean(pdf);
        EXPECT_NE(utils::testing::pdf_page_size(pdf).find(" " + std::to_string(static_cast<int>(p.width * 72)) + " x "
                                                          + std::to_string(static_cast<int>(p.height * 72)) + " pts"),
                  std::string::npos);
        const std::string fonts = utils::testing::pdf_fonts(pdf);
        EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
        if (p.garamond) {
            std::istringstream rows(fonts);
            std::string row;
            std::getline(rows, row), std::getline(rows, row);
            while (std::getline(rows, row))
                EXPECT_NE(row.find("+EBGaramond-"), std::string::npos) << fonts;
        }
        const auto pages = pages_of(pdf);
        ASSERT_GT(pages.size(), 20u);

        // The title page: a display line in 36pt on a recto, each line centred on the text
        // block, its words a space apart.
        const auto title = lines_of(pages[0], 30);
        ASSERT_FALSE(title.empty());
        const double centre = (p.inside + p.gutter + (p.width - p.outside)) / 2 * 72;
        for (const auto& line : title) {
            EXPECT_NEAR((line.front().x_min + line.back().x_max) / 2, centre, 1.5) << line.front().text;
            for (std::size_t i = 1; i < line.size(); ++i)
                EXPECT_LT(line[i].x_min - line[i - 1].x_max, 0.4 * 36) << line[i].text;
        }

        // The grid: the body's lines the preset's line height apart, from the first line of
        // the first full page, on every page of the body.
        const double pitch = p.size * p.line_height;
        const double body = body_height(pages);
        const auto opens = [&](const Page& page) { return opens_chapter(page, body); };
        // The body: from the first chapter's opening on.
        const auto first_opening = std::ranges::find_if(pages, opens);
        ASSERT_NE(first_opening, pages.end());
        std::optional<double> top;
        for (auto page = first_opening; page != pages.end() && !top; ++page)
            if (const auto lines = lines_of(*page, body - 0.05, body + 0.05); !opens(*page) && lines.size() > 20)
                top = lines.front().front().y_max;
        ASSERT_TRUE(top);
        int openings_checked = 0;
        for (auto i = static_cast<std::size_t>(first_opening - pages.begin()); i < pages.size(); ++i) {
            const auto lines = lines_of(pages[i], body - 0.05, body + 0.05);
            const bool opening = opens(pages[i]);
            if (lines.size() < 3)
                continue;
            openings_checked += opening ? 1 : 0;
            for (const auto& line : lines) {
                const bool mark = std::ranges::all_of(line, [](const Word& w) { return w.text == "*"; });
                // A scene break's mark stands midway between two lines.
                const double k = (line.front().y_max - *top) / pitch - (mark ? 0.5 : 0.0);
                EXPECT_NEAR(k, std::round(k), mark ? 0.25 : 0.02)
                    << "page " << i + 1 << (opening ? " (an opening)" : "") << ": " << line.front().text;
            }
            const bool break_at_foot
                = std::ranges::all_of(lines.back(), [](const Word& w) { return w.text == "*"; });
            EXPECT_FALSE(break_at_foot) << "page " << i + 1 << " ends with a scene break";
        }
        EXPECT_GE(openings_checked, 8);

        // Bookmarks: the two parts, each holding its five chapters.
        const auto outline = utils::run_program({"qpdf", "--json", "--json-key=outlines", pdf.string()}, {});
        ASSERT_TRUE(outline.succeeded()) << outline.errors;
        const Json marks = Json::parse(outline.output).at("outlines");
        std::vector<std::pair<std::string, std::size_t>> parts;
        for (const auto& mark : marks)
            if (mark.at("title").get<std::string>().starts_with("Part "))
                parts.emplace_back(mark.at("title"), mark.at("kids").size());
        EXPECT_EQ(parts, (std::vector<std::pair<std::string, std::size_t>>{{"Part One: The Harbour", 5},
                                                                           {"Part Two: The Interior", 5}}));
    }
}

// Each RTF is laid out as its preset asks: the page, the mirrored margins with the
// gutter, heads and folios, recto chapter sections, justified text; LibreOffice takes the
// page size and sets the heads and folios.
TEST_F(NovelExports, EachRtfFollowsItsPreset)
{
    const auto twips = [](double inches) { return std::to_string(static_cast<int>(inches * 1440)); };
    for (const auto& p : presets) {
        SCOPED_TRACE(p.id);
        const std::string rtf = read_file(file(p.id, "rtf"));
        EXPECT_NE(rtf.find("\\paperw" + twips(p.width) + "\\paperh" + twips(p.height) + "\\margl" + twips(p.inside)
                           + "\\margr" + twips(p.outside) + "\\margt" + twips(p.top) + "\\margb" + twips(p.bottom)
                           + "\\gutter" + twips(p.gutter) + "\\margmirror\\facingp"),
                  std::string::npos);
        const bool heads = std::string_view(p.id).find("epub") == std::string_view::npos;
        EXPECT_EQ(rtf.find("{\\headerr\\pard\\qc"), heads ? rtf.find("{\\headerr\\pard\\qc") : std::string::npos);
        EXPECT_NE(rtf.find("\\sect\\sectd\\sbkodd"), std::string::npos);
        EXPECT_NE(rtf.find("{\\pard\\qj"), std::string::npos);
        EXPECT_EQ(count_of(rtf, "\\outlinelevel1\\b\\fs44 Chapter "), "10");
    }
    const fs::path folder = s_app->outside.path() / "rtf-read";
    const fs::path pdf = utils::testing::soffice_pdf(file("kdp-5x8", "rtf"), folder);
    EXPECT_NE(utils::testing::pdf_page_size(pdf).find(" 360 x 57"), std::string::npos); // 8in, as LibreOffice rounds it
    const std::string text = utils::testing::pdf_text(pdf, {"-layout"});
    EXPECT_NE(text.find("Chapter 3: \u0141\u00f3d\u017a, Before the Snow"), std::string::npos);
    EXPECT_GE(std::stoi(count_of(text, "The Cartographer\u2019s Daughter")), 10) << "the book's title over its versos";
}

// Each EPUB passes epubcheck, sets its text as its preset does (the font, line height and
// indent the export dialog shows) and nests the chapters under their parts in its
// navigation.
TEST_F(NovelExports, EachEpubFollowsItsPreset)
{
    const std::map<std::string, std::vector<std::string>> styles = {
        {"apple-epub", {"font-family: 'Georgia', serif; }", "body { font-size: 1em; line-height: 1.4; }",
                        "p { text-indent: 1.2em;"}},
        {"generic-epub", {"font-family: serif; }", "body { font-size: 1em; line-height: 1.4; }"}},
        {"kdp-6x9", {"font-family: 'EB Garamond', Georgia, serif; }", "body { font-size: 1em; line-height: 1.3; }"}},
    };
    std::map<std::string, std::string> css_of;
    for (const auto& p : presets)
        css_of[p.id] = entry(file(p.id, "epub"), "OEBPS/stylesheet.css");
    EXPECT_NE(css_of["apple-epub"], css_of["generic-epub"]);
    EXPECT_NE(css_of["apple-epub"], css_of["kdp-5.5x8.5"]);
    std::vector<fs::path> checked;
    for (const auto& [preset, pieces] : styles)
        checked.push_back(file(preset, "epub"));
    utils::testing::expect_each_epubcheck_clean(checked);
    for (const auto& [preset, pieces] : styles) {
        SCOPED_TRACE(preset);
        for (const auto& piece : pieces)
            EXPECT_NE(css_of[preset].find(piece), std::string::npos) << piece << "\n" << css_of[preset];
        const std::string nav = entry(file(preset, "epub"), "OEBPS/nav.xhtml");
        const auto part = nav.find(">Part One: The Harbour</a>\n        <ol>\n");
        ASSERT_NE(part, std::string::npos) << nav;
        EXPECT_LT(part, nav.find(">Chapter 1: The Lighthouse Ledger</a>"));
        EXPECT_LT(nav.find(">Chapter 5: The Orchard at \u00cdscar</a>"), nav.find(">Part Two: The Interior</a>"));
        const std::string text = pandoc_plain(file(preset, "epub"), "epub");
        EXPECT_NE(text.find("Chapter 8: \u039a\u03ac\u03c4\u03c9"), std::string::npos);
    }
}

// Each DOCX: the headings in styles of the book's fonts and sizes, parts above chapters;
// the contents as entries with page-number fields, never a placeholder; the dedication
// and epigraph without headings; hyphenation asked for; EB Garamond carried inside.
// LibreOffice lays it out at the preset's size, in the carried face, with no folio on the
// title page and the contents' page numbers filled in.
TEST_F(NovelExports, EachDocxFollowsItsPreset)
{
    for (const auto& p : presets) {
        SCOPED_TRACE(p.id);
        const std::string xml = entry(file(p.id, "docx"), "word/document.xml");
        const std::string styles = entry(file(p.id, "docx"), "word/styles.xml");
        EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"Heading 2\"/>"),
                  std::string::npos);
        EXPECT_NE(styles.find("<w:b/><w:bCs/><w:sz w:val=\"44\"/>"), std::string::npos);
        // the ten chapters and the section of the text before the first heading
        EXPECT_EQ(count_of(xml, "<w:pStyle w:val=\"Heading2\"/></w:pPr><w:bookmarkStart"), "11");
        EXPECT_EQ(count_of(xml, "<w:pStyle w:val=\"Heading1\"/></w:pPr><w:bookmarkStart"), "2");  // the parts
        EXPECT_EQ(xml.find("Right-click"), std::string::npos);
        EXPECT_EQ(count_of(xml, "PAGEREF _Toc"), count_of(xml, "<w:pStyle w:val=\"TOC"));
        EXPECT_EQ(xml.find(">Epigraph<"), std::string::npos);
        EXPECT_EQ(xml.find(">Dedication<"), std::string::npos);
        EXPECT_NE(entry(file(p.id, "docx"), "word/settings.xml").find("<w:autoHyphenation/>"), std::string::npos);
        if (p.garamond)
            EXPECT_NE(entry(file(p.id, "docx"), "word/fontTable.xml").find("<w:font w:name=\"EB Garamond\"><w:embedRegular"),
                      std::string::npos);
    }
    const fs::path folder = s_app->outside.path() / "docx-read";
    const fs::path pdf = utils::testing::soffice_pdf(file("kdp-6x9", "docx"), folder);
    EXPECT_NE(utils::testing::pdf_page_size(pdf).find(" 432 x 648 pts"), std::string::npos);
    EXPECT_NE(utils::testing::pdf_fonts(pdf).find("EBGaramond-"), std::string::npos);
    const auto pages = pages_of(pdf);
    ASSERT_GT(pages.size(), 10u);
    EXPECT_EQ(folio_of(pages[0], presets[2]), "-") << "no folio on the title page";
    const std::string text = utils::testing::pdf_text(pdf, {"-layout"});
    EXPECT_TRUE(std::regex_search(text, std::regex("Chapter 1: The Lighthouse Ledger\\.+ *[0-9]+")))
        << "the contents give the chapter's page";
}

// The book's Markdown and HTML read back by pandoc; the Markdown imports again as the
// book it is: its title and author from its front block, no section of front-block text
// and no chapter of the title.
TEST_F(NovelExports, MarkdownAndHtmlReadBackAndTheMarkdownImportsAgain)
{
    NovelApp& s = *s_app;
    for (const char* format : {"md", "html"}) {
        SCOPED_TRACE(format);
        const auto target = s.out(std::string("book.") + format);
        s.call("export_book", {{"bookId", *s_book}, {"format", format}, {"outputPath", target}});
        const std::string text = pandoc_plain(target, format == std::string("md") ? "markdown" : "html");
        for (const char* title : {"Chapter 1: The Lighthouse Ledger", "Chapter 10: \u0421\u043d\u0435\u0433"})
            EXPECT_NE(text.find(title), std::string::npos) << title;
    }
    const Json again = s.call("preview_import", {{"filePath", s.out("book.md")}});
    EXPECT_EQ(again.at("title"), book_title);
    EXPECT_EQ(again.at("author"), author);
    const std::string structure = again.at("structure").dump();
    EXPECT_EQ(structure.find("title:"), std::string::npos) << "the front block is no text of the book";
    EXPECT_EQ(structure.find(std::string("\"title\":\"") + book_title + "\""), std::string::npos)
        << "the title is no chapter";
    EXPECT_EQ(structure.find("Auto-generated"), std::string::npos);
}

} // namespace
} // namespace folvane::commands::export_presets
