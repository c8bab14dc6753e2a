// EPUB files of a whole book and of one document, read by epubcheck and xmllint, and
// the post-processing of a generated package.
#include "folvane/utils/epub_export/epub_export.hpp"
#include "folvane/utils/epub_export/postprocess.hpp"
#include "folvane/utils/epub_export/stylesheet.hpp"
#include "folvane/utils/base64.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "platform/zip/archive.hpp"
#include "platform/zip/writer.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace folvane::utils::epub_export {
namespace {

namespace fs = std::filesystem;

// A real 1 x 1 PNG, so that the checker's look at the image passes.
const std::string pixel_png = *base64_decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
// The text starts with an XML declaration, so it can stand as a file of its own. The tests use it
// both as an inline image and as cover bytes under a misleading file name.
const std::string small_svg
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
      "height=\"10\"><rect width=\"10\" height=\"10\"/></svg>\n";

// Owns one fresh folder for the length of a test. Files, exports and the data folder made under
// `path` go away with the object, so a test should keep it alive until its last check has read
// them.
struct TempDir {
    TempDir()
    {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so the template
        // has to be a writable string and not a literal. The pointer it returns is that same
        // buffer, which `path` copies before `name` goes out of scope.
        std::string name = (fs::temp_directory_path() / "folvane-epub-XXXXXX").string();
        path = ::mkdtemp(name.data());
    }
    ~TempDir()
    {
        // The error_code overload reports a failure instead of throwing. An exception that left
        // this destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // What a program whose data folder lies beside these files may read: the files
    // here, as the user's own, but not the data folder's.
    ReadableFolders folders() const
    {
        // create_directories accepts a folder that is already there, so a test may call folders()
        // more than once, as the second book test does.
        fs::create_directories(path / "data");
        return readable_folders(path / "data");
    }
    fs::path path;
};

// Gives the bytes unchanged, since binary mode translates no line ends. A file that can't be
// opened reads as an empty string and raises nothing.
std::string read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held before. The temporary stream closes at the end of the statement, so
// the bytes are written out before the next line of a test runs.
void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Every XHTML page and the package document of `file` are well-formed XML.
void expect_pages_well_formed(const fs::path& file)
{
    // ASSERT_TRUE returns from this helper alone when the archive doesn't open. The failure is
    // recorded, but the calling test goes on with its next line.
    auto archive = platform::zip::Archive::open(read(file));
    ASSERT_TRUE(archive) << archive.error().text();
    for (std::size_t i = 0; i < archive->names().size(); ++i) {
        const auto& name = archive->names()[i];
        if (name.ends_with(".xhtml") || name.ends_with(".opf") || name.ends_with(".ncx"))
            utils::testing::expect_well_formed_xml(archive->read(i).value(), name);
    }
}

// Lists the entries in archive order, which one test compares as a complete sequence. An archive
// that doesn't open gives an empty list, so the caller's comparison fails instead of the test
// crashing.
std::vector<std::string> names_of(const fs::path& file)
{
    auto archive = platform::zip::Archive::open(read(file));
    return archive ? archive->names() : std::vector<std::string>{};
}

// Gives an entry's contents, or an empty string when the archive doesn't open or has no such name.
// A search for text in that empty string finds nothing, so the EXPECT_NE checks against npos fail,
// with no separate test for the entry.
std::string entry(const fs::path& file, std::string_view name)
{
    auto archive = platform::zip::Archive::open(read(file));
    // When the archive didn't open, the index stays empty, and that keeps the next line from
    // reading through a failed result.
    const auto index = archive ? archive->find(name) : std::nullopt;
    return index ? archive->read(*index).value() : std::string();
}

// Json::array forces a list here. With bare braces nlohmann decides by itself between an array and
// an object, and `content` has to be an array even with one element.
Json paragraph(const std::string& text)
{
    return {{"type", "paragraph"}, {"content", Json::array({{{"type", "text"}, {"text", text}}})}};
}

// `level` is a Json value so that a test can pass the integer 1 or the floating 1.0, which the
// export treats differently.
Json heading(const Json& level, const std::string& text)
{
    return {{"type", "heading"}, {"attrs", {{"level", level}}}, {"content", Json::array({{{"type", "text"}, {"text", text}}})}};
}

// Callers pass a braced list of nodes, which turns into a JSON array, or Json::array() for a
// document with no blocks.
Json doc(Json blocks) { return {{"type", "doc"}, {"content", std::move(blocks)}}; }

TEST(DocumentEpub, ChaptersAtLevelOneHeadingsPassEpubcheck)
{
    TempDir dir;
    const auto out = dir.path / "doc.epub";
    const std::string image = "data:image/svg+xml;base64," + base64_encode(small_svg);
    // Only two of the three headings start a chapter. "Before" fills chapter 1, the integer
    // heading "One & Only" opens chapter 2, the heading with level 1.0 stays inside chapter 2, and
    // the empty heading opens chapter 3.
    const Json document = doc({paragraph("Before"), heading(1, "One & Only"), paragraph("a"),
                               {{"type", "image"}, {"attrs", {{"src", image}}}}, {{"type", "horizontalRule"}},
                               {{"type", "horizontalRule"}}, heading(1.0, "Float"), heading(1, "")});
    ASSERT_TRUE(export_epub(document, "Book", "", "Ann", out.string(), "asterisks", ""));
    // The comparison covers the complete list and its order. An EPUB container needs mimetype as
    // its first entry, and three chapter files confirm that "Float" opened none. The image has the
    // extension svg and comes after the pages.
    EXPECT_EQ(names_of(out), (std::vector<std::string>{"mimetype", "META-INF/container.xml", "OEBPS/content.opf",
                                                       "OEBPS/nav.xhtml", "OEBPS/toc.ncx", "OEBPS/stylesheet.css",
                                                       "OEBPS/chapter_1.xhtml", "OEBPS/chapter_2.xhtml",
                                                       "OEBPS/chapter_3.xhtml", "OEBPS/images/img_1.svg"}));
    const std::string nav = entry(out, "OEBPS/nav.xhtml");
    // The text before the first heading takes the book title; an empty heading gives
    // an empty chapter title, listed as "Untitled".
    EXPECT_NE(nav.find(">Book</a></li>\n      <li><a href=\"chapter_2.xhtml\">One &amp; Only</a></li>\n      "
                       "<li><a href=\"chapter_3.xhtml\">Untitled</a>"),
              std::string::npos)
        << nav;
    // Two scene breaks in a row stay two lines of the page.
    EXPECT_NE(entry(out, "OEBPS/chapter_2.xhtml")
                  .find("<div class=\"scene-break scene-break--asterisks\">* * *</div>\n<div class=\"scene-break"),
              std::string::npos);
    // A single document is exported without font or typography rules, so its stylesheet has to
    // equal the base one byte for byte.
    EXPECT_EQ(entry(out, "OEBPS/stylesheet.css"), base_stylesheet());
    // This check names the entry that isn't well-formed, which makes a fault easier to place
    // before epubcheck judges the package as a whole.
    expect_pages_well_formed(out);
    utils::testing::expect_epubcheck_clean(out);
}

// The first rows walk down the choice of a title for the text before any level-1 heading: the
// document title, then the book title, then "Prologue" if such a heading follows or "Content" if
// none does. Only an empty title is passed over, so two spaces still win over "Book". A document
// that opens with a heading gets no leading chapter, and "H" is then chapter 1.
TEST(DocumentEpub, TitlesAndErrors)
{
    TempDir dir;
    const struct {
        const char* name;
        Json document;
        const char* book_title;
        const char* document_title;
        std::string result; // the first chapter's contents entry, or the error
    } cases[] = {
        {"document title first", doc({paragraph("x")}), "Book", "Section", "Section"},
        {"then the book title", doc({paragraph("x")}), "Book", "", "Book"},
        {"then Content", doc({paragraph("x")}), "", "", "Content"},
        {"Prologue before a heading", doc({paragraph("x"), heading(1, "H")}), "", "", "Prologue"},
        {"a blank title counts, listed as Untitled", doc({paragraph("x")}), "Book", "  ", "Untitled"},
        {"no empty first chapter", doc({heading(1, "H")}), "Book", "", "H"},
        {"root without content", Json{{"type", "doc"}}, "", "", "AST root must have a 'content' array"},
        {"root that is an array", Json::array(), "", "", "AST root must have a 'content' array"},
        {"empty document", doc(Json::array()), "", "", "The document is empty \xE2\x80\x93 no content to export as EPUB."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = dir.path / "t.epub";
        // Without this, the file left by an earlier row would make the check that a failed export
        // writes nothing fail.
        fs::remove(out);
        auto done = export_epub(c.document, c.book_title, c.document_title, "", out.string(), "asterisks", "");
        // One column serves both outcomes. If a row that names a title fails to export, its error
        // text differs from the title. If a row that names an error succeeds, the contents page
        // lacks that text. Either way the row fails.
        if (!done) {
            EXPECT_EQ(done.error(), c.result);
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        EXPECT_NE(entry(out, "OEBPS/nav.xhtml").find("<a href=\"chapter_1.xhtml\">" + c.result + "</a>"),
                  std::string::npos);
    }
}

// Covers two failures: a document with nothing to export, where an older file must survive, and a
// path whose folder doesn't exist, where the message has to say that the file couldn't be created.
TEST(DocumentEpub, AFailedExportLeavesTheFileAsItWas)
{
    TempDir dir;
    const auto out = dir.path / "kept.epub";
    write(out, "earlier export");
    EXPECT_FALSE(export_epub(doc(Json::array()), "", "", "", out.string(), "", ""));
    EXPECT_EQ(read(out), "earlier export");
    const auto missing = dir.path / "no-such-folder" / "x.epub";
    auto failed = export_epub(doc({paragraph("x")}), "", "", "", missing.string(), "", "");
    // This has to be an ASSERT, because the next line reads error(), which a successful result
    // doesn't hold.
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().starts_with("Failed to create EPUB output file: ")) << failed.error();
}

// Builds a node without id or parent; a test that needs nesting sets those afterwards. Designated
// initializers have to follow the order in which ExportNode declares its fields.
records::ExportNode node(std::string type, std::string title, std::string zone, std::optional<std::string> subtype = {},
                         std::optional<std::string> content = {})
{
    return {.type = std::move(type), .title = std::move(title), .zone = std::move(zone), .subtype = std::move(subtype),
            .content = std::move(content)};
}

TEST(BookEpub, AWholeBookPassesEpubcheck)
{
    TempDir dir;
    // The upper-case extension is deliberate: the package is expected to hold this cover as
    // cover.png.
    write(dir.path / "front.PNG", pixel_png);
    write(dir.path / "back.jpg", small_svg); // named jpg, typed by its bytes
    const auto out = dir.path / "book.epub";
    // The same data URL goes into two nodes below, and the package is expected to hold img_1.png
    // and img_2.png. Equal images are stored once for each use, not shared.
    const std::string image = "data:image/png;base64," + base64_encode(pixel_png);
    // The level-1 heading "Dropped" must give way to the node's title, and the list item has two
    // paragraphs that must not run together.
    const std::string chapter = doc({heading(1, "Dropped"), paragraph("Text"),
                                     {{"type", "image"}, {"attrs", {{"src", image}, {"alt", "A map"}}}},
                                     {{"type", "bulletList"},
                                      {"content", Json::array({{{"type", "listItem"},
                                                                {"content", Json::array({paragraph("one"), paragraph("two")})}}})}}})
                                    .dump();
    std::vector<records::ExportNode> nodes;
    // The stored HTML leaves its italic tag open on purpose. The well-formedness check at the end
    // passes only if the export closes it.
    for (const char* subtype : {"half_title", "title_page", "copyright", "dedication", "epigraph", "toc", "foreword",
                                "preface", "prologue", "introduction", "acknowledgements", "reviews"})
        nodes.push_back(node("section", std::string("FM ") + subtype, "front_matter", subtype, "<p>Front <i>matter</p>"));
    nodes.push_back(node("section", "No subtype", "front_matter"));
    nodes.push_back(node("part", "Part One", "body"));
    nodes.push_back(node("chapter", "Chapter & One", "body", {}, chapter));
    // With no title of its own, this node is listed in the contents as "page break".
    nodes.push_back(node("section", "", "body", "page_break", "<p>stored<br>HTML &amp; more"));
    nodes.push_back(node("section", "Map", "body", "illustration", chapter));
    // The zone is none of the three that the other nodes use, and the node is expected to get no
    // page.
    nodes.push_back(node("chapter", "Lost zone", "appendix"));
    // Content that doesn't parse as JSON must neither stop the export nor cost the node its page,
    // back-19.xhtml.
    nodes.push_back(node("chapter", "Afterword", "back_matter", {}, "{broken json"));
    // The part holds the chapter, the chapter its page break.
    nodes[13].id = "part-1";
    // The indexes follow the pushes above: 0 to 11 are the subtypes, 12 is "No subtype", 13 the
    // part, 14 the chapter and 15 the page break. A node added earlier shifts these and the
    // numbers in the page names, which are index plus one.
    nodes[14].id = "chapter-1";
    nodes[14].parent_id = "part-1";
    nodes[15].parent_id = "chapter-1";
    const EpubBookInfo info{.language = "en-GB",
                            .identifier = "1b4e28ba-2fa1-11d2-883f-0016d3cca427",
                            .structure = "part_chapter_section",
                            .isbn = "978-0",
                            .description = "A blurb",
                            .subject = "novel",
                            .cover_front_path = (dir.path / "front.PNG").string(),
                            .cover_back_path = (dir.path / "back.jpg").string()};
    const EpubStyle style{"EB Garamond", "Lora", "fleuron", "", EpubTypography{1.0, 1.4, 1.2, 0}};
    // The covers lie directly in the temporary folder, so the list from folders() lets the export
    // read them.
    auto done = export_book_epub(nodes, "The Salt Road", "Mara Quill", out.string(), info, style,
                                 dir.folders());
    ASSERT_TRUE(done) << done.error();

    const auto names = names_of(out);
    // A selection of entries, not the complete list. Page numbers count nodes, including those
    // without a page: the toc node at index 5 would be 6 and the lost zone at index 17 would be
    // 18. Both are left out, yet the afterword is still 19.
    const std::vector<std::string> expected_pages = {
        "OEBPS/cover.png", "OEBPS/cover.xhtml", "OEBPS/front-half-title-1.xhtml", "OEBPS/front-title-page-2.xhtml",
        "OEBPS/front-reviews-12.xhtml", "OEBPS/front-section-13.xhtml", "OEBPS/chapter-14.xhtml",
        "OEBPS/chapter-17.xhtml", "OEBPS/back-19.xhtml", "OEBPS/backcover.svg", "OEBPS/backcover.xhtml",
        "OEBPS/images/img_1.png", "OEBPS/images/img_2.png"};
    for (const auto& page : expected_pages)
        EXPECT_NE(std::find(names.begin(), names.end(), page), names.end()) << page;
    for (const auto& absent : {"OEBPS/front-toc-6.xhtml", "OEBPS/chapter-18.xhtml"})
        EXPECT_EQ(std::find(names.begin(), names.end(), absent), names.end()) << absent;

    const std::string opf = entry(out, "OEBPS/content.opf");
    // The language id has the form that the post-processing gives it, so this also shows that the
    // export runs that step. The SVG media type has to come from the back cover's bytes, since
    // that file is named jpg.
    for (const char* piece : {"<meta name=\"generator\" content=\"Folvane (ISBN: 978-0)\"/>",
                              "<dc:language id=\"epub-lang-0\">en-GB</dc:language>", "<dc:description>A blurb",
                              "urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427", "media-type=\"image/svg+xml\""})
        EXPECT_NE(opf.find(piece), std::string::npos) << piece;
    const std::string chapter_page = entry(out, "OEBPS/chapter-15.xhtml");
    // The paragraph follows the node's title directly, which shows that the "Dropped" heading is
    // gone.
    EXPECT_NE(chapter_page.find("<h1>Chapter &amp; One</h1><p>Text</p>"), std::string::npos) << chapter_page;
    EXPECT_NE(chapter_page.find("<li><p>one</p><p>two</p></li>"), std::string::npos);
    const std::string css = entry(out, "OEBPS/stylesheet.css");
    EXPECT_NE(css.find("h1, h2, h3, h4, h5, h6 { font-family: 'Lora', Georgia, serif; }"), std::string::npos);
    EXPECT_NE(css.find("\nbody { font-size: 1em; line-height: 1.4; }"), std::string::npos) << css;
    const std::string nav = entry(out, "OEBPS/nav.xhtml");
    // Nesting comes from the parent ids: part, then chapter, then page break. "Map" has no parent,
    // so both inner lists must close before it and it returns to the top level.
    EXPECT_NE(nav.find("<li><a href=\"chapter-14.xhtml\">Part One</a>\n        <ol>\n"
                       "          <li><a href=\"chapter-15.xhtml\">Chapter &amp; One</a>\n            <ol>\n"
                       "              <li><a href=\"chapter-16.xhtml\">page break</a></li>\n            </ol>\n"
                       "          </li>\n        </ol>\n      </li>\n      <li><a href=\"chapter-17.xhtml\">Map</a></li>"),
              std::string::npos)
        << nav;
    expect_pages_well_formed(out);
    utils::testing::expect_epubcheck_clean(out);
}

// Empty or unusable book details fall back to defaults, and covers that can't be used are left
// out. Neither makes the export fail.
TEST(BookEpub, StructureLanguageDefaultsAndMissingCovers)
{
    TempDir dir;
    write(dir.path / "cover.bmp", "BM not an image the book takes");
    const auto out = dir.path / "b.epub";
    const std::vector<records::ExportNode> nodes = {node("part", "P", "body"), node("chapter", "C", "body"),
                                                    node("part", "Q", "body"), node("chapter", "D", "body")};
    const EpubBookInfo info{.language = "",
                            .identifier = "not-a-uuid",
                            .structure = "chapter_section",
                            .cover_front_path = (dir.path / "cover.bmp").string(),
                            .cover_back_path = (dir.path / "missing.png").string()};
    // The empty title and author here are replaced by "Folvane Export" and "Unknown Author" in the
    // package document.
    ASSERT_TRUE(export_book_epub(nodes, "", "", out.string(), info, {"serif", "serif", "asterisks", ""},
                                 dir.folders()));
    const auto names = names_of(out);
    // The first six entries are the fixed ones, from mimetype to the stylesheet. What remains
    // shows that "chapter_section" gives the parts no page, though they still count (P is 1, C is
    // 2, Q is 3, D is 4), and that neither cover was added.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 6, names.end()),
              (std::vector<std::string>{"OEBPS/chapter-2.xhtml", "OEBPS/chapter-4.xhtml"}));
    const std::string opf = entry(out, "OEBPS/content.opf");
    EXPECT_NE(opf.find("<dc:title>Folvane Export</dc:title>"), std::string::npos);
    EXPECT_NE(opf.find(">Unknown Author</dc:creator>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:language id=\"epub-lang-0\">en</dc:language>"), std::string::npos);
    EXPECT_NE(opf.find("<meta name=\"generator\" content=\"Folvane\"/>"), std::string::npos);
    EXPECT_NE(entry(out, "OEBPS/chapter-2.xhtml").find("xml:lang=\"en\""), std::string::npos);

    // A book without nodes still gives a package the checker takes.
    const auto empty = dir.path / "empty.epub";
    ASSERT_TRUE(export_book_epub({}, "Empty", "", empty.string(), {}, {"serif", "", "asterisks", ""},
                                 dir.folders()));
    // Checked in one run with a file that is no EPUB: the checker's failures name that
    // one alone.
    const auto broken = dir.path / "broken.epub";
    std::ofstream(broken) << "PK not an archive";
    ::testing::TestPartResultArray failures;
    {
        // Catches the failures that the checker reports on this thread and keeps them in
        // `failures`, because the failure expected for broken.epub would otherwise fail this test.
        // The inner block ends the capture, so the checks after it report as usual.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        utils::testing::expect_each_epubcheck_clean({empty, broken});
    }
    std::string messages;
    for (int i = 0; i < failures.size(); ++i)
        messages += failures.GetTestPartResult(i).message() + std::string("\n");
    EXPECT_NE(messages.find("epubcheck found errors in \"" + broken.string() + "\""), std::string::npos) << messages;
    EXPECT_NE(messages.find("ERROR(PKG-"), std::string::npos) << messages;
    EXPECT_EQ(messages.find(empty.string()), std::string::npos) << messages;
}

TEST(Postprocess, RenamesLanguageIdsAndKeepsEntries)
{
    // The creator's id and the `refines` that points to it have to stay as they are. Only the id
    // on dc:language changes, and it keeps its number: epub-creator-1 becomes epub-lang-1.
    const std::string opf = "<dc:creator id=\"epub-creator-0\">A</dc:creator><meta refines=\"#epub-creator-0\"/>"
                            "<dc:language id=\"epub-creator-1\">en</dc:language>";
    platform::zip::Writer writer;
    writer.add("mimetype", "application/epub+zip", platform::zip::Compression::Stored);
    writer.add("OEBPS/content.opf", opf);
    // Holds the same pattern outside the package document, so a rename applied to every entry
    // would show up here. It is stored uncompressed, so a rewrite that compressed all entries
    // alike would show up too.
    writer.add("OEBPS/other.xhtml", "dc:language id=\"epub-creator-2\"", platform::zip::Compression::Stored);
    auto out = postprocess_epub(writer.finish().value());
    ASSERT_TRUE(out) << out.error();
    auto archive = platform::zip::Archive::open(*out);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->names(), (std::vector<std::string>{"mimetype", "OEBPS/content.opf", "OEBPS/other.xhtml"}));
    // The compression method of each entry has to survive the rewrite. It matters most for
    // mimetype, which an EPUB must hold uncompressed.
    EXPECT_EQ(archive->compression(0).value(), platform::zip::Compression::Stored);
    EXPECT_EQ(archive->compression(1).value(), platform::zip::Compression::Deflated);
    EXPECT_EQ(archive->compression(2).value(), platform::zip::Compression::Stored);
    EXPECT_EQ(archive->read(1).value(), "<dc:creator id=\"epub-creator-0\">A</dc:creator><meta "
                                        "refines=\"#epub-creator-0\"/><dc:language id=\"epub-lang-1\">en</dc:language>");
    EXPECT_EQ(archive->read(2).value(), "dc:language id=\"epub-creator-2\""); // other entries untouched

    auto broken = postprocess_epub("not a zip");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().starts_with("EPUB post-process: failed to read generated zip: ")) << broken.error();
}

} // namespace
} // namespace folvane::utils::epub_export
