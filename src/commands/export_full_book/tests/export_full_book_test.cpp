// export_full_book on the fixture book, through the store's commands: its EPUB with
// both covers through epubcheck, its DOCX read back by xmllint and pandoc, its PDF by
// qpdf, pdffonts and pdftotext, the pages of a generated book against a fixture, the
// default target, and the failures with their log lines.
#include "export_test_support.hpp"

#include "folvane/commands/cover/cover.hpp"
#include "folvane/commands/export_full_book/export_full_book.hpp"
#include "folvane/utils/base64.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "platform/memo/eviction.hpp"
#include "platform/zip/archive.hpp"

#include <functional>
#include <sstream>

namespace folvane::commands::export_full_book {
namespace {

using namespace commands::testing;

// A real 1 x 1 PNG and a small SVG, for the covers and the images of sections.
const std::string pixel_png_base64
    = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";
const std::string pixel_png = *utils::base64_decode(pixel_png_base64);
const std::string small_svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>\n";

struct FullBookApp : StoreApp {
    FullBookApp()
        : StoreApp(true, {export_full_book::commands(), cover::commands()})
    {
    }
    std::string out(const std::string& name) const { return (outside.path() / "out" / name).string(); }
    void add_covers(const std::string& book)
    {
        call("save_cover_image", {{"bookId", book}, {"side", "front"}, {"path", pictures.put("front.png", pixel_png).string()}});
        call("save_cover_image", {{"bookId", book}, {"side", "back"}, {"path", pictures.put("back.svg", small_svg).string()}});
    }
    PictureFolder pictures;
};

std::vector<std::string> entries(const std::string& file)
{
    auto archive = platform::zip::Archive::open(read_file(file));
    return archive ? archive->names() : std::vector<std::string>{};
}

TEST(ExportFullBook, EpubAndDocxOfTheFixtureBook)
{
    FullBookApp s;
    const auto book = load_fixture_book(s);
    s.add_covers(book.id);

    const auto epub = s.out("book.epub");
    EXPECT_EQ(s.call("export_full_book", {{"bookId", book.id}, {"format", "epub"}, {"outputPath", epub}}).dump(),
              Json({{"path", epub}, {"format", "epub"}}).dump());
    const auto names = entries(epub);
    for (const char* name : {"OEBPS/cover.png", "OEBPS/cover.xhtml", "OEBPS/backcover.svg", "OEBPS/backcover.xhtml"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    utils::testing::expect_epubcheck_clean(epub);
    const auto epub_text = pandoc_plain(epub, "epub");
    for (const auto& title : book.chapter_titles)
        EXPECT_NE(epub_text.find(title), std::string::npos) << title;

    const auto docx = s.out("book.docx");
    s.call("export_full_book", {{"bookId", book.id}, {"format", "docx"}, {"outputPath", docx}});
    auto archive = platform::zip::Archive::open(read_file(docx));
    ASSERT_TRUE(archive);
    for (std::size_t i = 0; i < archive->names().size(); ++i)
        if (const auto& name = archive->names()[i]; name.ends_with(".xml") || name.ends_with(".rels"))
            utils::testing::expect_well_formed_xml(archive->read(i).value(), name);
    // The fixture's pictures travel inside the file.
    EXPECT_TRUE(archive->find("word/media/picture1.png"));
    const auto docx_text = pandoc_plain(docx, "docx");
    for (const auto& title : book.chapter_titles)
        EXPECT_NE(docx_text.find(title), std::string::npos) << title;
    EXPECT_FALSE(fs::exists(s.dir.path() / "logs" / "export_errors.log"));
}

TEST(ExportFullBook, PdfOfTheFixtureBook)
{
    use_build_resources();
    FullBookApp s;
    const auto book = load_fixture_book(s);
    const auto pdf = s.out("book.pdf");
    ::testing::internal::CaptureStderr();
    const auto answer = s.call("export_full_book", {{"bookId", book.id}, {"format", "pdf"}, {"outputPath", pdf}});
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer.dump(), Json({{"path", pdf}, {"format", "pdf"}}).dump());
    EXPECT_EQ(console.find(">>> FULL BOOK PDF ERROR"), std::string::npos) << console;
    utils::testing::expect_qpdf_clean(pdf);
    const auto fonts = utils::testing::pdf_fonts(pdf);
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font embedded:\n" << fonts;
    const auto text = utils::testing::pdf_text(pdf);
    for (const auto& title : book.chapter_titles)
        EXPECT_NE(text.find(title), std::string::npos) << title;
    EXPECT_FALSE(fs::exists(s.dir.path() / "logs" / "export_errors.log"));
}

// A book of two parts, three chapters each, of two sections of about 450 words: an
// editor document of paragraphs from a small word list, the same every time.
std::vector<std::pair<std::string, Json>> make_generated_book(FullBookApp& s)
{
    static constexpr const char* words[] = {"the",    "river",  "walked",  "slowly", "under", "a",      "grey",
                                            "morning", "and",   "she",     "never",  "looked", "back",  "at",
                                            "harbour", "where", "ships",   "waited", "for",   "wind",   "letters",
                                            "from",    "home",  "orchard", "lanterns", "burned", "low", "beneath"};
    std::uint32_t state = 1;
    auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7fff; };
    s.create_book("g", "The Long Road", "A. Writer");
    std::vector<std::pair<std::string, Json>> sections;  // id and document
    int chapter = 0;
    for (int p = 0; p < 2; ++p) {
        const std::string part = "p" + std::to_string(p);
        s.add_node("g", part, "part", "Part " + std::to_string(p + 1), nullptr, p);
        for (int c = 0; c < 3; ++c) {
            const std::string id = part + "c" + std::to_string(c);
            s.add_node("g", id, "chapter", "Chapter " + std::to_string(++chapter), part, c);
            for (int n = 0; n < 2; ++n) {
                const std::string section = id + "s" + std::to_string(n);
                s.add_node("g", section, "section", "Scene " + std::to_string(n + 1), id, n);
                Json paragraphs = Json::array();
                for (int k = 0; k < 4; ++k) {
                    std::string text;
                    const unsigned length = 60 + next() % 120;
                    for (unsigned w = 0; w < length; ++w)
                        text += std::string(w == 0 ? "" : " ") + words[next() % std::size(words)];
                    text[0] = static_cast<char>(text[0] - 'a' + 'A');
                    paragraphs.push_back({{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", text + "."}}}}});
                }
                Json document = {{"type", "doc"}, {"content", paragraphs}};
                s.save(section, document.dump(), 450);
                sections.emplace_back(section, std::move(document));
            }
        }
    }
    return sections;
}

// Each page of the PDF as its first and last lines of text ("-" for a page without
// text): the part and chapter openings, the running heads and the page numbers show.
std::string page_outline(const std::string& pdf)
{
    std::istringstream pages(utils::testing::pdf_text(pdf));
    std::string out;
    std::string page;
    int number = 0;
    while (std::getline(pages, page, '\f')) {
        std::vector<std::string> lines;
        std::istringstream in(page);
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of(" \t") != std::string::npos)
                lines.push_back(line.substr(line.find_first_not_of(" \t")));
        out += std::to_string(++number) + ": ";
        out += lines.empty() ? "-" : lines.front() + " | " + lines.back();
        out += "\n";
    }
    return out;
}

TEST(ExportFullBook, PdfOfAGeneratedBookKeepsItsPages)
{
    // The page breaks, the openings of parts and chapters on recto pages, the blank versos
    // and the pages without head or number are the layout's, and speed work on the engine
    // must leave them as they are: the expected pages are a fixture. Exporting again in
    // the same process, from the engine's caches, gives the same pages; after a one-word
    // edit the new word is on them, and they are as many.
    use_build_resources();
    FullBookApp s;
    const auto sections = make_generated_book(s);
    const auto pdf = s.out("generated.pdf");
    const auto expected = read_file(export_fixture("generated_book_pages.txt"));
    auto export_pages = [&] {
        s.call("export_full_book", {{"bookId", "g"}, {"format", "pdf"}, {"outputPath", pdf}});
        return page_outline(pdf);
    };
    EXPECT_EQ(export_pages(), expected);
    EXPECT_EQ(export_pages(), expected);

    auto [section, document] = sections.front();
    Json& text = document["content"][0]["content"][0]["text"];
    const std::string before = text.get<std::string>();
    text = "Zephyr" + before.substr(before.find(' '));
    s.save(section, document.dump(), 450);
    const std::string outline = export_pages();
    const std::string all = utils::testing::pdf_text(pdf);
    EXPECT_NE(all.find("Zephyr"), std::string::npos);
    EXPECT_EQ(std::count(outline.begin(), outline.end(), '\n'), std::count(expected.begin(), expected.end(), '\n'));

    // The export after the edit took what it could from the ones before (markup, pages):
    // exported again with every cache dropped, as a fresh process would, its bytes are
    // the same.
    const std::string reused = read_file(pdf);
    platform::memo::clear_all();
    (void)export_pages();
    EXPECT_TRUE(read_file(pdf) == reused) << "the export after an edit differs from a fresh one";
}

TEST(ExportFullBook, PdfAfterEachEditIsThePdfOfAFreshProcess)
{
    // The window exports, the writer edits, and the window exports again from what it
    // kept: each section's markup (whose images are named by the count of images before
    // them) and the engine's caches. After each edit below, following the ones above it,
    // that export has the bytes of an export with every cache dropped, as a fresh process
    // makes it.
    use_build_resources();
    FullBookApp s;
    const auto book = load_fixture_book(s);
    const auto pdf = s.out("book.pdf");
    const auto exported = [&] {
        s.call("export_full_book", {{"bookId", book.id}, {"format", "pdf"}, {"outputPath", pdf}});
        return read_file(pdf);
    };
    // A paragraph and a scene break, perhaps an image after them.
    const auto text_and_image = [](const std::string& text, bool image) {
        Json blocks = Json::array({{{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", text}}}}},
                                   {{"type", "horizontalRule"}}});
        if (image)
            blocks.push_back({{"type", "image"}, {"attrs", {{"src", "data:image/png;base64," + pixel_png_base64}}}});
        return Json({{"type", "doc"}, {"content", blocks}}).dump();
    };
    Json settings = Json::parse(read_file(export_fixture("book.json"))).at("settings");
    settings["scene_break_style"] = "fleuron";
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        // The fixture's images are in s1 and in the illustration s4.
        {"an image in the section between them", [&] { s.save("s2", text_and_image("A new picture.", true), 3); }},
        {"the first image taken out", [&] { s.save("s1", text_and_image("Morning, bare.", false), 2); }},
        {"the scene breaks set as fleurons",
         [&] { s.call("save_book_settings", {{"id", book.id}, {"settingsJson", settings.dump()}}); }},
    };
    (void)exported();
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        e.edit();
        const std::string again = exported();
        platform::memo::clear_all();
        EXPECT_TRUE(exported() == again) << "the export after the edit differs from a fresh one";
    }
}

TEST(ExportFullBook, TheDefaultTargetAndABookWithoutNodes)
{
    FullBookApp s;
    s.create_book("b1", "My Book", "");
    const auto answer = s.call("export_full_book", {{"bookId", "b1"}, {"format", "epub"}});
    const auto expected = s.dir.path() / "exports" / ("my-book-" + utils::local_date_today() + ".epub");
    EXPECT_EQ(answer.at("path"), expected.string());
    utils::testing::expect_epubcheck_clean(expected);
    s.call("export_full_book", {{"bookId", "b1"}, {"format", "docx"}, {"outputPath", s.out("empty.docx")}});
    EXPECT_EQ(pandoc_plain(s.out("empty.docx"), "docx"), ""); // read, and empty
    auto archive = platform::zip::Archive::open(read_file(s.out("empty.docx")));
    ASSERT_TRUE(archive);
    // The even pages' running head carries the book title.
    EXPECT_NE(archive->read(*archive->find("word/header2.xml")).value().find(">My Book</w:t>"), std::string::npos);
}

TEST(ExportFullBook, FailuresWithTheirLogLines)
{
    FullBookApp s;
    s.create_book("b1", "Tiny", "");
    // Margins wider than the page leave a DOCX no room for its text.
    s.call("save_book_settings", {{"id", "b1"}, {"settingsJson", R"({"trim_width": 1, "margin_inside": 0.6, "margin_outside": 0.6})"}});
    const auto kept = s.out("kept.docx");
    fs::create_directories(fs::path(kept).parent_path());
    std::ofstream(kept) << "an earlier export";
    const auto a_file = s.outside.path() / "notes.txt";
    std::ofstream(a_file) << "a file, not a folder";
    const auto too_long = (s.outside.path() / (std::string(300, 'n') + ".pdf")).string();
    const struct {
        const char* name;
        Json args;
        std::string error;
        std::string context;
    } cases[] = {
        {"capitals", {{"bookId", "b1"}, {"format", "PDF"}}, "export_full_book: unsupported format \"PDF\"", "PDF"},
        {"rtf", {{"bookId", "b1"}, {"format", "rtf"}}, "export_full_book: unsupported format \"rtf\"", "rtf"},
        {"no book", {{"bookId", "nobody"}, {"format", "epub"}}, "Book not found: nobody", "epub"},
        {"a PDF over a folder", {{"bookId", "b1"}, {"format", "pdf"}, {"outputPath", s.outside.path().string()}},
         s.outside.path().string() + " is a folder, not a regular file", "pdf"},
        {"a PDF name too long", {{"bookId", "b1"}, {"format", "pdf"}, {"outputPath", too_long}},
         too_long + ": File name too long (os error 36)", "pdf"},
        {"a folder that cannot be made", {{"bookId", "b1"}, {"format", "epub"}, {"outputPath", (a_file / "a.epub").string()}},
         a_file.string() + " is not a folder", "epub"},
        {"the database taken for a folder", {{"bookId", "b1"}, {"format", "epub"}, {"outputPath", (s.db_file() / "a.epub").string()}},
         (s.db_file() / "a.epub").string() + " is one of the program's own files", "epub"},
        {"an EPUB over a folder", {{"bookId", "b1"}, {"format", "epub"}, {"outputPath", s.outside.path().string()}},
         s.outside.path().string() + " is a folder, not a regular file", "epub"},
        {"a page without room for text", {{"bookId", "b1"}, {"format", "docx"}, {"outputPath", kept}},
         "Full-book DOCX export failed: the page of 1440 x 12240 twips leaves no room for text inside its margins", "docx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.fail("export_full_book", c.args), c.error);
        EXPECT_NE(export_log(s).find("] [export_full_book/" + c.context + "] " + c.error + "\n"), std::string::npos)
            << export_log(s);
    }
    EXPECT_EQ(read_file(kept), "an earlier export"); // a failed export leaves the file as it was
}

} // namespace
} // namespace folvane::commands::export_full_book
