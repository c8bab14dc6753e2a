// export_full_book on the fixture book, through the store's commands: its EPUB with
// both covers through epubcheck, its DOCX read back by xmllint and pandoc, its PDF by
// qpdf, pdffonts and pdftotext, the default target, and the failures with their log
// lines.
#include "export_test_support.hpp"

#include "folvane/commands/cover/cover.hpp"
#include "folvane/commands/export_full_book/export_full_book.hpp"
#include "folvane/utils/base64.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "platform/zip/archive.hpp"

namespace folvane::commands::export_full_book {
namespace {

using namespace commands::testing;

// A real 1 x 1 PNG and a small SVG, for the covers.
const std::string pixel_png = *utils::base64_decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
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
        utils::testing::expect_well_formed_xml(archive->read(i).value(), archive->names()[i]);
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

TEST(ExportFullBook, TheDefaultTargetAndABookWithoutNodes)
{
    FullBookApp s;
    s.create_book("b1", "My Book", "");
    const auto answer = s.call("export_full_book", {{"bookId", "b1"}, {"format", "epub"}});
    const auto expected = s.dir.path() / "exports" / ("my-book-" + utils::local_date_today() + ".epub");
    EXPECT_EQ(answer.at("path"), expected.string());
    utils::testing::expect_epubcheck_clean(expected);
    s.call("export_full_book", {{"bookId", "b1"}, {"format", "docx"}, {"outputPath", s.out("empty.docx")}});
    EXPECT_EQ(pandoc_plain(s.out("empty.docx"), "docx"), "\n"); // read, and empty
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
         "Full-book PDF export failed: [pdf/write] Cannot write PDF to '" + s.outside.path().string()
             + "': Is a directory (os error 21)",
         "pdf"},
        {"a folder that cannot be made", {{"bookId", "b1"}, {"format", "epub"}, {"outputPath", (a_file / "a.epub").string()}},
         "Cannot create output dir: Not a directory (os error 20)", "epub"},
        {"the database taken for a folder", {{"bookId", "b1"}, {"format", "epub"}, {"outputPath", (s.db_file() / "a.epub").string()}},
         (s.db_file() / "a.epub").string() + " is one of the program's own files", "epub"},
        {"an EPUB over a folder", {{"bookId", "b1"}, {"format", "epub"}, {"outputPath", s.outside.path().string()}},
         "Full-book EPUB export failed: Cannot create EPUB file: Is a directory (os error 21)", "epub"},
        {"a page without room for text", {{"bookId", "b1"}, {"format", "docx"}, {"outputPath", kept}},
         "Full-book DOCX export failed: the page of 1440 x 12240 twips leaves no room for text inside its margins", "docx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(s.fail("export_full_book", c.args), c.error);
        const std::string console = ::testing::internal::GetCapturedStderr();
        if (c.context == "pdf") // the renderer's text, on the console as well
            EXPECT_NE(console.find(">>> FULL BOOK PDF ERROR: [pdf/write] Cannot write PDF to '"), std::string::npos)
                << console;
        EXPECT_NE(export_log(s).find("] [export_full_book/" + c.context + "] " + c.error + "\n"), std::string::npos)
            << export_log(s);
    }
    EXPECT_EQ(read_file(kept), "an earlier export"); // a failed export leaves the file as it was
}

} // namespace
} // namespace folvane::commands::export_full_book
