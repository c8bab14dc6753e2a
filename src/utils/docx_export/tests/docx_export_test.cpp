// The document tree as DOCX: one golden row per node kind and mark (the body XML the
// writer makes of it), lists with their paragraphs, nesting and own numbering, the book's
// pages and page set-up, and the files read back by xmllint, pandoc and LibreOffice.
#include "folvane/utils/docx_export/docx_export.hpp"
#include "folvane/utils/run_program.hpp"
#include "folvane/utils/base64.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "folvane/utils/testing/picture_fixtures.hpp"
#include "platform/docx/writer.hpp"
#include "platform/zip/archive.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace folvane::utils::docx_export {
namespace {

namespace fs = std::filesystem;

// Reads one part out of a DOCX package, which is a zip archive. A package that does not open and a
// name that is not in it both give an empty string, so a caller cannot tell a missing part from an
// empty one. The loop over numbered headers further down leans on this to read past the last
// header.
std::string part(const std::string& package, std::string_view name)
{
    auto archive = platform::zip::Archive::open(package);
    const auto index = archive ? archive->find(name) : std::nullopt;
    return index ? archive->read(*index).value() : std::string();
}

// Runs the writer on a document and hands back the bytes of the package. When writing fails, the
// test is marked as failed but goes on with an empty string, and the checks after it then fail on
// missing text. The streamed error is evaluated only when the expectation fails, so it is not read
// from a good result.
std::string package_of(const wml::Document& document)
{
    auto package = platform::docx::write_package(document);
    EXPECT_TRUE(package) << package.error().text();
    return package ? *package : std::string();
}

// The paragraphs of the body, without the final section.
std::string body_xml(const wml::Document& document)
{
    const std::string xml = part(package_of(document), "word/document.xml");
    // The 8 is the length of the opening body tag, so the slice begins right after it.
    const auto start = xml.find("<w:body>") + 8;
    // Searching from the end finds the last section properties, those of the whole body. Section
    // breaks that stand earlier, inside paragraphs, would therefore stay in the slice.
    return xml.substr(start, xml.rfind("<w:sectPr>") - start);
}

// Wraps the text in a document root and exports it with no title and no book name, so no title
// paragraphs come before the block. The text is pasted into a JSON array, so it may also be
// several nodes with commas between them, as in the row with two ordered lists.
std::string one_block(const std::string& node)
{
    auto document = export_docx(Json::parse(R"({"type":"doc","content":[)" + node + "]}"), "", "");
    EXPECT_TRUE(document) << document.error();
    return document ? body_xml(*document) : std::string();
}

// Joins its argument to the tags by literal concatenation, so the argument must be a string
// literal; a variable will not compile. The space attribute is part of the expected text since the
// writer puts it on each run, which is what keeps the blanks around " a ".
#define T(text) "<w:t xml:space=\"preserve\">" text "</w:t>"

// Each row compares the whole body, so an extra property or another order of elements fails as
// surely as a wrong value. Line heights count 240 to a line: "1.5" gives 360, while the number 2
// is passed over because it is not a string. Font sizes are in half-points: "+12" gives 24, and
// the huge one is held at 3276, which is 1638 points.
TEST(DocxBlocks, GoldenBodies)
{
    const struct {
        // Shown through the scoped trace when a row fails, so it should say which rule the row
        // holds.
        const char* name;
        // One node as the editor stores it, or siblings with commas between them. Raw literals
        // keep the JSON readable. The row with rgb(1, 2, 3) needs a delimiter of its own, J,
        // because a closing parenthesis followed by a quote would end a plain raw literal in the
        // middle of the colour.
        const char* node;
        // The expected body. Heading levels outside 1 to 6 are pulled in, so 0 gives Heading1 and
        // 9 gives Heading6, and a level that is not whole gives Heading1; the outline level is one
        // less than the heading. Bullet lists share numbering 1 and ordered lists take 2, 3 and so
        // on, which is what makes a second ordered list begin anew.
        const char* xml;
    } cases[] = {
        {"paragraph justified by default", R"({"type":"paragraph","content":[{"type":"text","text":" a "}]})",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r>" T(" a ") "</w:r></w:p>"},
        {"justify, indent, line height", R"({"type":"paragraph","attrs":{"textAlign":"justify","indent":true,"lineHeight":"1.5"}})",
         "<w:p><w:pPr><w:spacing w:line=\"360\"/><w:ind w:firstLine=\"360\"/><w:jc w:val=\"both\"/></w:pPr></w:p>"},
        {"string indent and percent height", R"({"type":"paragraph","attrs":{"indent":"true","lineHeight":"150%","textAlign":"center"}})",
         "<w:p><w:pPr><w:spacing w:line=\"24\"/><w:jc w:val=\"center\"/></w:pPr></w:p>"},
        {"number line height", R"({"type":"paragraph","attrs":{"lineHeight":2}})",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr></w:p>"},
        {"heading left by default", R"({"type":"heading","attrs":{"level":0},"content":[{"type":"text","text":"H"}]})",
         "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"left\"/><w:outlineLvl w:val=\"0\"/></w:pPr><w:r>" T("H") "</w:r></w:p>"},
        {"heading 9", R"({"type":"heading","attrs":{"level":9,"textAlign":"right"}})",
         "<w:p><w:pPr><w:pStyle w:val=\"Heading6\"/><w:jc w:val=\"right\"/><w:outlineLvl w:val=\"5\"/></w:pPr></w:p>"},
        {"heading 2.5", R"({"type":"heading","attrs":{"level":2.5}})",
         "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"left\"/><w:outlineLvl w:val=\"0\"/></w:pPr></w:p>"},
        {"code block", R"({"type":"codeBlock","content":[{"type":"text","text":"a"},{"type":"hardBreak"},{"type":"text","text":"b"}]})",
         "<w:p><w:r><w:rPr><w:rStyle w:val=\"HTML Code\"/></w:rPr>" T("ab") "</w:r></w:p>"},
        {"quotation", R"({"type":"blockquote","content":[{"type":"paragraph","attrs":{"textAlign":"center"},"content":[{"type":"text","text":"q"}]},{"type":"heading","attrs":{"level":2}}]})",
         "<w:p><w:pPr><w:ind w:left=\"720\"/><w:rPr><w:i/><w:iCs/></w:rPr></w:pPr><w:r>" T("q") "</w:r></w:p>"
         "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/><w:jc w:val=\"left\"/><w:outlineLvl w:val=\"1\"/></w:pPr></w:p>"},
        {"scene break", R"({"type":"horizontalRule"})",
         "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>" T("*\xE2\x80\x83*\xE2\x80\x83*") "</w:r></w:p>"},
        {"page break", R"({"type":"pageBreak"})", "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"},
        {"image", R"({"type":"image","attrs":{"src":"data:image/png;base64,AAAA"}})", ""},
        {"unknown with text", R"({"type":"callout","content":[{"type":"text","text":"x"},{"type":"paragraph","content":[{"type":"text","text":"y"}]}]})",
         "<w:p><w:r>" T("xy") "</w:r></w:p>"},
        // marks
        {"bold italic code", R"({"type":"paragraph","content":[{"type":"text","text":"m","marks":[{"type":"bold"},{"type":"italic"},{"type":"code"}]}]})",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:rStyle w:val=\"HTML Code\"/><w:b/><w:bCs/><w:i/><w:iCs/></w:rPr>" T("m") "</w:r></w:p>"},
        {"underline strike highlight link", R"({"type":"paragraph","content":[{"type":"text","text":"m","marks":[{"type":"underline"},{"type":"strike"},{"type":"highlight","attrs":{"color":"#00ff00"}},{"type":"link","attrs":{"href":"x"}}]}]})",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:strike/><w:highlight w:val=\"yellow\"/><w:u w:val=\"single\"/></w:rPr>" T("m") "</w:r></w:p>"},
        {"text style", R"({"type":"paragraph","content":[{"type":"text","text":"m","marks":[{"type":"textStyle","attrs":{"fontFamily":"Georgia, serif","fontSize":"+12","color":"##abc"}}]}]})",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Georgia, serif\" w:hAnsi=\"Georgia, serif\" w:cs=\"Georgia, serif\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>" T("m") "</w:r></w:p>"},
        {"named and rgb colours", R"J({"type":"paragraph","content":[{"type":"text","text":"a","marks":[{"type":"textStyle","attrs":{"color":"red"}}]},{"type":"text","text":"b","marks":[{"type":"textStyle","attrs":{"color":"rgb(1, 2, 3)","fontSize":"12px"}}]}]})J",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:color w:val=\"ff0000\"/></w:rPr>" T("a") "</w:r><w:r><w:rPr><w:color w:val=\"010203\"/></w:rPr>" T("b") "</w:r></w:p>"},
        {"hostile colour dropped", R"({"type":"paragraph","content":[{"type":"text","text":"a","marks":[{"type":"textStyle","attrs":{"color":"\"/><w:b/>"}}]}]})",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r>" T("a") "</w:r></w:p>"},
        {"huge font size held", R"({"type":"paragraph","content":[{"type":"text","text":"a","marks":[{"type":"textStyle","attrs":{"fontSize":"4000000000"}}]}]})",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"3276\"/><w:szCs w:val=\"3276\"/></w:rPr>" T("a") "</w:r></w:p>"},
        {"hard break and forbidden characters", "{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"a\\u0002b\"},{\"type\":\"hardBreak\"}]}",
         "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r>" T("ab") "</w:r><w:r><w:br w:type=\"textWrapping\"/></w:r></w:p>"},
        // lists keep paragraphs and nesting; each ordered list has its own numbering
        {"item of two paragraphs", R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"One"}]},{"type":"paragraph","content":[{"type":"text","text":"Two"}]}]}]})",
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r>" T("One") "</w:r></w:p>"
         "<w:p><w:pPr><w:ind w:left=\"720\"/></w:pPr><w:r>" T("Two") "</w:r></w:p>"},
        {"nested ordered list", R"({"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]}]})",
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/></w:numPr></w:pPr><w:r>" T("a") "</w:r></w:p>"
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r>" T("b") "</w:r></w:p>"},
        {"two ordered lists restart", R"({"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]},{"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph"}]}]})",
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/></w:numPr></w:pPr></w:p>"
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"3\"/></w:numPr></w:pPr></w:p>"},
    };
    // The expectations do not stop the loop, so one run reports every row that differs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(one_block(c.node), c.xml);
    }
}

// Nesting past the depth limit must neither fail nor lose text: the tree below the limit is
// reduced to its words. The second half checks that HTML from storage ends in the same paragraphs
// as the editor's JSON.
TEST(DocxBlocks, DeepTreesAndStoredHtml)
{
    std::string node = R"({"type":"paragraph","content":[{"type":"text","text":"deep"}]})";
    // Wraps from the inside out, so the paragraph ends up under five more quotations than the
    // limit allows. Tying the count to the constant keeps the test past the limit when the limit
    // changes.
    for (int i = 0; i < max_docx_depth + 5; ++i)
        node = R"({"type":"blockquote","content":[)" + node + "]}";
    // A plain paragraph with no indent, alignment or italics: neither the quotation nor the
    // paragraph at the bottom puts its own formatting on the text once the limit is reached.
    EXPECT_EQ(one_block(node), "<w:p><w:r>" T("deep") "</w:r></w:p>");

    // Stored HTML keeps its marks, breaks and scene breaks.
    wml::Document document;
    // The body adds its blocks to the document it was given, so the document has to outlive it and
    // is read back directly below.
    DocxBody body(document);
    // The rule between the paragraphs must give the same centred ornament as a scene break node,
    // and the line break a run of its own between the two words.
    html_to_docx(body, "<p>First <em>it</em></p><hr><p>One<br>Two</p>");
    EXPECT_EQ(body_xml(document),
              "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r>" T("First ") "</w:r><w:r><w:rPr><w:i/><w:iCs/></w:rPr>" T("it")
              "</w:r></w:p><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>" T("*\xE2\x80\x83*\xE2\x80\x83*") "</w:r></w:p>"
              "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r>" T("One") "</w:r><w:r><w:br w:type=\"textWrapping\"/></w:r><w:r>"
              T("Two") "</w:r></w:p>");
}

// Covers what surrounds the blocks: the title paragraphs, the numbering and style parts, the
// default page size, and the one message given for a root that cannot be exported.
TEST(DocxDocument, TitlesNumberingAndErrors)
{
    // A title of three blanks is not an empty title, so it still gets its heading, blanks and all.
    // With an empty string, as in the golden rows, no title paragraph is written.
    auto document = export_docx(Json::parse(R"({"type":"doc","content":[]})"), "   ", "Book");
    ASSERT_TRUE(document);
    EXPECT_EQ(body_xml(*document),
              "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r>" T("   ") "</w:r></w:p>"
              "<w:p><w:pPr><w:pStyle w:val=\"Subtitle\"/></w:pPr><w:r><w:rPr><w:i/><w:iCs/><w:color w:val=\"888888\"/></w:rPr>" T("Book") "</w:r></w:p>");
    const std::string package = package_of(*document);
    const std::string numbering = part(package, "word/numbering.xml");
    // Levels are counted from 0 in the attribute and from 1 in the number's pattern, so the ninth
    // and last level has index 8 and shows %9.
    EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"8\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%9.\"/>"),
              std::string::npos);
    // The bullet hangs 360 twips to the left of text set at 720. The second paragraph of a list
    // item is indented by the same 720 in the golden rows, so it lines up under the first.
    EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xE2\x80\xA2\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/>"),
              std::string::npos);
    const std::string styles = part(package, "word/styles.xml");
    // The first and last heading styles stand for the range between them. A paragraph that names a
    // style the package does not define would lose its look in a word processor.
    for (const char* id : {"Heading1", "Heading6", "Title", "Subtitle"})
        EXPECT_NE(styles.find(std::string("w:styleId=\"") + id + "\""), std::string::npos) << id;
    // A4 in twips, 1440 to the inch: 210 mm is 11906 and 297 mm is 16838.
    EXPECT_NE(part(package, "word/document.xml").find("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"), std::string::npos);

    // Three ways to have no usable content: the key is missing, the root is an array, or the
    // content is an object where an array is needed. All three must give the same message.
    for (const char* root : {R"({"type":"doc"})", "[]", R"({"content":{}})"}) {
        auto failed = export_docx(Json::parse(root), "", "");
        // An assertion and not an expectation, because the next line reads the error, which is
        // there only after a failure.
        ASSERT_FALSE(failed) << root;
        EXPECT_EQ(failed.error(), "AST root must have a 'content' array");
    }
}

// An ordered list counts from its own start in a word processor too, and the list after
// it from its own; pandoc and LibreOffice, reading the file, show the same numbers.
TEST(DocxDocument, OrderedListsCountFromTheirStart)
{
    // The start value sits on the first list alone. The paragraph between the lists keeps a reader
    // from taking them for one list, and the second list has no start, so it must count from 1.
    auto document = export_docx(Json::parse(R"({"type":"doc","content":[
        {"type":"orderedList","attrs":{"start":1984},"content":[
          {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"The year began."}]}]},
          {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"It ended."}]}]}]},
        {"type":"paragraph","content":[{"type":"text","text":"Between."}]},
        {"type":"orderedList","content":[
          {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Again."}]}]}]}]})"),
                                "Years", "Book");
    ASSERT_TRUE(document);
    // The process id keeps test runs that go on side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("folvane-docx-start-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "years.docx";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // another program opens the file. Binary mode keeps the zip bytes from being changed as line
    // ends.
    std::ofstream(file, std::ios::binary) << package_of(*document);
    const std::string text = utils::testing::pandoc_text(file, "docx");
    // One pattern checks numbers, texts and their order together. The loose white space lets the
    // tool choose its own indents and blank lines, while the escaped full stops hold the numbers
    // to the form "1984.".
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(1984\. +The year began\.\s+1985\. +It ended\.\s+Between\.\s+1\. +Again\.)")))
        << text;
    // A second reader with its own numbering code. Only the two high numbers are looked for here;
    // the restart at 1 is left to the pattern above.
    const std::string printed = utils::testing::pdf_text(utils::testing::soffice_pdf(file, dir));
    EXPECT_NE(printed.find("1984."), std::string::npos) << printed;
    EXPECT_NE(printed.find("1985."), std::string::npos) << printed;
    fs::remove_all(dir);
}

// Builds a node from the fields the tests vary; the rest, such as the id and the parent, keep
// their defaults and are set afterwards where a test needs them. Leaving out the content gives a
// node with no stored text, which is not the same as one with empty text.
records::ExportNode node(std::string type, std::string title, std::string zone, std::optional<std::string> subtype = {},
                         std::optional<std::string> content = {})
{
    return {.type = std::move(type), .title = std::move(title), .zone = std::move(zone), .subtype = std::move(subtype),
            .content = std::move(content)};
}

// A chapter stored as JSON, whose own first heading must give way to the chapter's title from the
// node: the text "Dropped" is expected nowhere. The list within a list is there to show a second
// numbering level in a whole book.
const std::string chapter_doc = R"({"type":"doc","content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Dropped"}]},{"type":"paragraph","content":[{"type":"text","text":"Body text"}]},{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"outer"}]},{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"inner item"}]}]}]}]}]}]})";

// A book with nodes in four zones, some stored as HTML, some as JSON and some with no text. The
// order matters: a test below reaches the part and its chapter by their positions, 6 and 7, so a
// node added before them shifts both. The appendix chapter has no content, and its title is
// expected not to appear.
std::vector<records::ExportNode> sample_book()
{
    return {node("section", "Half", "front_matter", "half_title"),
            node("section", "Title", "front_matter", "title_page"),
            node("section", "C", "front_matter", "copyright", "<p>Copyright &copy; 2026 Mara Quill.</p>"),
            node("section", "To Anna", "front_matter", "dedication"),
            node("section", "Contents", "front_matter", "toc"),
            node("section", "Preface", "front_matter", "preface", "<p>Stored preface</p>"),
            node("part", "Part One", "body"),
            node("chapter", "Chapter One", "body", {}, chapter_doc),
            node("section", "Map", "body", "illustration", R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"centred"}]}]})"),
            node("chapter", "Lost", "appendix"),
            node("chapter", "Afterword", "back_matter", {}, "<p>Thanks</p>")};
}

// Exports the sample book and reads several parts of the package: the body for pages, contents and
// sections, the headers and footers, the settings and the styles. Most body checks are counts,
// because a title rightly stands in more than one place and a plain search could not tell a
// missing copy from a doubled one.
TEST(BookDocx, PagesSetUpAndRunningHeads)
{
    records::LayoutSettings layout; // the defaults
    // Drops are in inches: 1.5 becomes 1.5 x 1440 = 2160 twips, the space before Heading2 in the
    // styles checked at the end of this test.
    layout.chapter_drop = 1.5;
    auto book = sample_book();
    book[7].id = "chapter-1"; // Chapter One, in Part One
    book[6].id = "part-1";
    // The link to the part is what puts the chapter on the second level of the contents. The
    // afterword has no parent and stands on the first level there, although its heading has the
    // chapter style.
    book[7].parent_id = "part-1";
    auto document = export_book_docx(book, "The Salt Road", "Mara Quill", "EB Garamond", "Lora", layout, false);
    ASSERT_TRUE(document) << document.error();
    const std::string package = package_of(*document);
    const std::string xml = part(package, "word/document.xml");
    const struct {
        // Long enough to tie a text to its style or bookmark, so the same words elsewhere are not
        // counted. Bookmark ids count from 0 and their names from 1, so Part One is id 0 and
        // _Toc1, and its contents entry must point to that same name.
        const char* piece;
        // The exact number of places; 0 means the text must not appear at all. The page rows hold
        // the default layout in twips: 7920 x 12240 is 5.5 x 8.5 inches, and the gutter of 187 is
        // 0.13 inch cut to a whole number.
        int count;
    } cases[] = {
        // the title page in the Title and Subtitle styles, no sizes of its own
        {"<w:pStyle w:val=\"Title\"/><w:pageBreakBefore/></w:pPr><w:r>" T("The Salt Road"), 1},
        {"<w:pStyle w:val=\"Subtitle\"/></w:pPr><w:r>" T("Mara Quill"), 1},
        {T("Copyright \xC2\xA9 2026 Mara Quill."), 1}, // the writer's notice, not the program's
        {"All rights reserved.", 0},
        // the contents: an entry for each heading, leading to it, its page a field
        {"TOC \\o", 0},
        {"Right-click", 0},
        {"<w:p><w:pPr><w:pStyle w:val=\"TOC1\"/></w:pPr><w:hyperlink w:anchor=\"_Toc1\" w:history=\"1\"><w:r>" T("Part One")
         "</w:r><w:r><w:tab/></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
         "PAGEREF _Toc1 \\h </w:instrText>", 1},
        {"<w:pStyle w:val=\"TOC2\"/></w:pPr><w:hyperlink w:anchor=\"_Toc2\" w:history=\"1\"><w:r>" T("Chapter One"), 1},
        {"<w:pStyle w:val=\"TOC1\"/></w:pPr><w:hyperlink w:anchor=\"_Toc3\" w:history=\"1\"><w:r>" T("Afterword"), 1},
        {T("Stored preface"), 1},
        {T("Dropped"), 0},
        // parts the first level of headings, their chapters the second, each marked for the contents
        {"<w:pStyle w:val=\"Heading1\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"_Toc1\"/><w:r>" T("Part One")
         "</w:r><w:bookmarkEnd w:id=\"0\"/>", 1},
        {"<w:pStyle w:val=\"Heading2\"/></w:pPr><w:bookmarkStart w:id=\"1\" w:name=\"_Toc2\"/><w:r>" T("Chapter One"), 1},
        // back matter opens as a chapter does
        {"<w:pStyle w:val=\"Heading2\"/></w:pPr><w:bookmarkStart w:id=\"2\" w:name=\"_Toc3\"/><w:r>" T("Afterword"), 1},
        {"<w:pgNumType w:start=\"1\"/>", 1}, // only the first section break
        {"<w:type w:val=\"oddPage\"/><w:pgSz w:w=\"7920\" w:h=\"12240\"/><w:pgMar w:top=\"1080\" "
         "w:right=\"864\" w:bottom=\"1080\" w:left=\"1080\" w:header=\"720\" w:footer=\"720\" w:gutter=\"187\"/>", 3},
        {"<w:pgNumType w:fmt=\"lowerRoman\" w:start=\"1\"/>", 1}, // the front matter's, in roman numerals
        // every section names the footers, the folios of even and first pages too
        {"<w:footerReference w:type=\"first\"", 4},
        {"<w:jc w:val=\"center\"/></w:pPr><w:r>" T("centred"), 1}, // an illustration is centred
        {T("Map"), 0},                                             // and has no heading
        {T("Lost"), 0},
        {T("Thanks"), 1},
        {"<w:numPr><w:ilvl w:val=\"1\"/>", 1}, // the nested list one level deeper
    };
    for (const auto& c : cases) {
        int count = 0;
        // Moves on by one character after each hit, which is enough to find the next one and
        // cannot loop for ever on the same place.
        for (auto at = xml.find(c.piece); at != std::string::npos; at = xml.find(c.piece, at + 1))
            ++count;
        EXPECT_EQ(count, c.count) << c.piece;
    }
    // The front matter's own feet are empty: no folio on the title page.
    const auto front = xml.find("<w:pgNumType w:fmt=\"lowerRoman\"");
    const auto first_footer = xml.rfind("<w:footerReference w:type=\"first\" r:id=\"", front);
    ASSERT_NE(first_footer, std::string::npos);
    const std::string id = xml.substr(first_footer + 39, xml.find('"', first_footer + 39) - first_footer - 39);
    const std::string rels = part(package, "word/_rels/document.xml.rels");
    const auto target = rels.find("Target=\"", rels.find("Id=\"" + id + "\""));
    const std::string footer = rels.substr(target + 8, rels.find('"', target + 8) - target - 8);
    EXPECT_EQ(part(package, "word/" + footer).find("PAGE"), std::string::npos) << footer;

    // The right-hand head is a field that takes the text of the nearest Heading 2, the style
    // chapters have in a book with parts. It has to name the style as the style list does, with
    // the blank, and not by its id.
    EXPECT_NE(part(package, "word/header1.xml").find("> STYLEREF \"Heading 2\" </w:instrText>"), std::string::npos);
    // The left-hand head is the book's title as fixed text, in italics at 20 half-points, which is
    // 10 points.
    EXPECT_NE(part(package, "word/header2.xml").find("<w:i/><w:iCs/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>" T("The Salt Road")),
              std::string::npos);
    // The 1 after the separator is the stored result of the field, shown until a word processor
    // counts the pages itself.
    EXPECT_NE(part(package, "word/footer1.xml").find("<w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r>" T("1")),
              std::string::npos);
    // Each chapter's odd pages have a head of their own with its title (the map's pages
    // keep the chapter's, a part's page has none).
    std::string heads;
    // Gathers the remaining headers without knowing how many there are: a number with no part
    // behind it adds an empty string. The upper bound only has to lie beyond the last header of
    // this small book.
    for (int n = 4; n < 40; ++n)
        heads += part(package, "word/header" + std::to_string(n) + ".xml");
    // The first pair is spelled out so that the braces after it can take its type. A count of 1
    // also catches a chapter's head being written twice.
    for (const auto& [title, count] : {std::pair{T("Chapter One"), 1}, {T("Afterword"), 1}, {T("Map"), 0}, {T("Part One"), 0}}) {
        int found = 0;
        for (auto at = heads.find(title); at != std::string::npos; at = heads.find(title, at + 1))
            ++found;
        EXPECT_EQ(found, count) << title;
    }
    // Facing pages with the gutter inside, the text hyphenated in its language, the page
    // numbers filled in when the document opens.
    const std::string settings = part(package, "word/settings.xml");
    // Without the setting for even and odd heads a word processor uses the default head on every
    // page and ignores the even one, so the book's title would not show on the left-hand pages.
    for (const char* setting : {"<w:mirrorMargins/>", "<w:autoHyphenation/>", "<w:evenAndOddHeaders/>",
                                "<w:updateFields w:val=\"true\"/>"})
        EXPECT_NE(settings.find(setting), std::string::npos) << setting << "\n" << settings;
    // The styles the headings take: sizes, weight, alignment, the drop, the heading font.
    const std::string styles = part(package, "word/styles.xml");
    // Each heading is checked as one unbroken string, since the schema fixes the order of these
    // elements. Sizes are in half-points: 48 is 24 points for a part, 44 is 22 for a chapter and
    // 72 is 36 for the title. Lora is the heading font passed to the export, not the text font.
    for (const char* style :
         {"w:styleId=\"Heading1\"><w:name w:val=\"Heading 1\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/>"
          "<w:qFormat/><w:pPr><w:keepNext/><w:suppressAutoHyphens/><w:spacing w:before=\"3600\" w:after=\"0\"/>"
          "<w:jc w:val=\"center\"/><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Lora\" w:hAnsi=\"Lora\" "
          "w:cs=\"Lora\"/><w:b/><w:bCs/><w:sz w:val=\"48\"/>",
          "w:styleId=\"Heading2\"><w:name w:val=\"Heading 2\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/>"
          "<w:qFormat/><w:pPr><w:keepNext/><w:suppressAutoHyphens/><w:spacing w:before=\"2160\" w:after=\"720\"/>"
          "<w:jc w:val=\"center\"/><w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Lora\" w:hAnsi=\"Lora\" "
          "w:cs=\"Lora\"/><w:b/><w:bCs/><w:sz w:val=\"44\"/>",
          "w:styleId=\"Title\"><w:name w:val=\"Title\"/>", "<w:sz w:val=\"72\"/>",
          "w:styleId=\"Subtitle\"><w:name w:val=\"Subtitle\"/>",
          "<w:lang w:val=\"en-US\" w:eastAsia=\"en-US\" w:bidi=\"en-US\"/>"})
        EXPECT_NE(styles.find(style), std::string::npos) << style << "\n" << styles;

    // The same nodes as a chapter with sections, with the last argument true. The part is left out
    // and the chapter moves up to Heading1, so the running head's field must name Heading 1 as
    // well; if only one of the two moved, the head would find no title.
    auto chapter = export_book_docx(sample_book(), "Chapter One", "", "serif", "serif",
                                    {.structure = "chapter_section", .toc_depth = "chapters_sections"}, true);
    ASSERT_TRUE(chapter);
    const std::string chapter_package = package_of(*chapter);
    EXPECT_NE(part(chapter_package, "word/header2.xml").find("STYLEREF \"Heading 1\""), std::string::npos);
    const std::string chapter_xml = part(chapter_package, "word/document.xml");
    EXPECT_EQ(chapter_xml.find("Part One"), std::string::npos);
    EXPECT_NE(chapter_xml.find("<w:pStyle w:val=\"Heading1\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"_Toc1\"/><w:r>"
                               T("Chapter One")),
              std::string::npos);
}

// The heads and folios the layout asks for: the book's title over the versos and the
// chapter's over the rectos, in italics over a rule or in capitals; the folios at the
// head's outer edge beside them, an opening's at its foot; or neither.
TEST(BookDocx, HeadsAndFoliosFollowTheLayout)
{
    const std::vector<records::ExportNode> nodes = {node("chapter", "One", "body", {}, "<p>x</p>")};
    // The beginning of a page number field, cut off after its instruction so that the stored
    // result does not matter.
    const std::string page = "<w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> PAGE ";
    using Adjust = void (*)(records::LayoutSettings&);
    // Each row changes the default layout and names a piece of text for four places: the left and
    // right heads, the ordinary foot and the foot of an opening page.
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one touches
        // only the settings its row is about, so the rest of the layout stays at its defaults.
        Adjust adjust;
        // With folios outside, the number comes before the tab on the left page and after it on
        // the right. The tab stands at the right edge of the text: 7920 - 1080 - 864 - 187 = 5789
        // twips. Setting the numbering position to none empties the heads as well, while a header
        // style of none leaves the folios in the feet.
        std::string verso, recto, foot, opening_foot; // pieces of each part, "" for an empty one
    } cases[] = {
        {"italics over a rule", [](records::LayoutSettings&) {},
         "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"1\" w:color=\"auto\"/></w:pBdr><w:jc w:val=\"center\"/>"
         "</w:pPr><w:r><w:rPr><w:i/><w:iCs/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>" T("Book"),
         "<w:i/><w:iCs/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>" T("One"), page, page},
        {"capitals without a rule",
         [](records::LayoutSettings& l) {
             l.header_style = "upcase";
             l.header_rule = false;
         },
         "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:caps/><w:sz w:val=\"20\"/>", "<w:caps/>", page, page},
        {"no heads", [](records::LayoutSettings& l) { l.header_style = "none"; }, "", "", page, page},
        {"folios outside",
         [](records::LayoutSettings& l) { l.numbering_position = "header-outside"; },
         "<w:tabs><w:tab w:val=\"right\" w:pos=\"5789\"/></w:tabs></w:pPr><w:r><w:fldChar w:fldCharType=\"begin\"/>",
         T("One") "</w:r><w:r><w:tab/></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/>", "", page},
        {"no folios, no heads", [](records::LayoutSettings& l) { l.numbering_position = "none"; }, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layout for each row, so the change made for one does not carry over to the next.
        records::LayoutSettings layout;
        c.adjust(layout);
        auto document = export_book_docx(nodes, "Book", "A", "serif", "serif", layout, false);
        ASSERT_TRUE(document);
        // Heads and feet are lists of paragraphs and not XML, so they are put into the body of a
        // document of their own and run through the same writer. A head that is not set becomes an
        // empty body and so passes as an empty part.
        const auto paragraphs = [](const std::optional<std::vector<wml::Paragraph>>& these) {
            wml::Document alone;
            alone.body = these.value_or(std::vector<wml::Paragraph>{});
            return part(package_of(alone), "word/document.xml");
        };
        const struct {
            const char* part;
            // A reference into the exported document, which stays alive for the whole turn of the
            // loop; the same holds for the piece taken from the row.
            const std::optional<std::vector<wml::Paragraph>>& paragraphs;
            const std::string& piece;
        } parts[] = {{"verso head", document->even_header, c.verso},
                     {"recto head", document->section.default_header, c.recto},
                     {"foot", document->default_footer, c.foot},
                     {"opening's foot", document->first_footer, c.opening_foot}};
        for (const auto& p : parts) {
            const std::string xml = paragraphs(p.paragraphs);
            // An empty head may still have a paragraph, so what must be missing is a run and not a
            // paragraph.
            if (p.piece.empty())
                EXPECT_EQ(xml.find("<w:r>"), std::string::npos) << p.part << "\n" << xml;
            else
                EXPECT_NE(xml.find(p.piece), std::string::npos) << p.part << "\n" << xml;
        }
    }
}

// The dedication centred and the epigraph set right, both in italics a good way down their
// pages, without a heading, as in the PDF.
TEST(BookDocx, DedicationAndEpigraphAreSetApart)
{
    // The node titles are there to be left out: if one reached the page, the two checks at the end
    // would find it. The chapter gives the book some ordinary text after the front matter.
    const std::vector<records::ExportNode> nodes = {
        node("section", "Dedication", "front_matter", "dedication", "<p>For Anna, who waited for the ships.</p>"),
        node("section", "Epigraph", "front_matter", "epigraph", "<p>The sea remembers.</p><p>— Old saying</p>"),
        node("chapter", "One", "body", {}, "<p>x</p>")};
    auto document = export_book_docx(nodes, "B", "A", "serif", "serif", records::LayoutSettings{}, false);
    ASSERT_TRUE(document);
    const std::string xml = part(package_of(*document), "word/document.xml");
    // The space is carried by an empty paragraph that also opens the page, and the text follows in
    // a paragraph of its own. 4320 twips are 3 inches.
    EXPECT_NE(xml.find("<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:before=\"4320\"/></w:pPr></w:p><w:p><w:pPr>"
                       "<w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:i/><w:iCs/></w:rPr>" T("For Anna, who waited for the ships.")),
              std::string::npos)
        << xml;
    // 5760 twips are 4 inches, so the epigraph begins lower than the dedication. Only its first
    // paragraph is matched here.
    EXPECT_NE(xml.find("<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:before=\"5760\"/></w:pPr></w:p><w:p><w:pPr>"
                       "<w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr><w:i/><w:iCs/></w:rPr>" T("The sea remembers.")),
              std::string::npos)
        << xml;
    // Looked for as the whole text of a run, so the same word inside a longer sentence would not
    // count.
    EXPECT_EQ(xml.find(T("Epigraph")), std::string::npos);
    EXPECT_EQ(xml.find(T("Dedication")), std::string::npos);
}

// Running text as in the PDF: the book's font and size, its line spacing, first-line
// indents after a paragraph only, the scene break as the book's ornament.
TEST(BookDocx, TextIsSetAsInThePdf)
{
    records::LayoutSettings layout;
    layout.scene_break_style = "fleuron";
    // In points, and 20 twips to the point: 6 becomes the 120 after each paragraph in the default
    // style below.
    layout.paragraph_spacing = 6;
    const std::vector<records::ExportNode> nodes = {
        node("section", "C", "front_matter", "copyright", "<p>First.</p><p>Second.</p>"),
        node("chapter", "One", "body", {}, "<p>a <em>b</em></p><p>c</p><hr><p>d</p><blockquote><p>q</p></blockquote><p>e</p>"),
    };
    auto document = export_book_docx(nodes, "B", "A", "serif", "serif", layout, false);
    ASSERT_TRUE(document) << document.error();
    const std::string package = package_of(*document);
    const std::string styles = part(package, "word/styles.xml");
    // The size 24 is 12 points in half-points, and the line spacing of 312 is 1.3 lines of 240.
    // These are document defaults, so paragraphs in the body need not repeat them.
    EXPECT_NE(styles.find("<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Crimson Pro\" w:hAnsi=\"Crimson Pro\" w:cs=\"Crimson Pro\"/>"
                          "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\" w:eastAsia=\"en-US\" "
                          "w:bidi=\"en-US\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
                          "<w:spacing w:before=\"0\" w:after=\"120\" w:line=\"312\" w:lineRule=\"auto\"/>"),
              std::string::npos)
        << styles;
    // The generic name was asked for, but a document needs the name of a real font, so the word
    // itself must not reach the styles.
    EXPECT_EQ(styles.find("serif"), std::string::npos);
    const std::string xml = part(package, "word/document.xml");
    // Finds the run with exactly this text, goes back to the start of its paragraph and looks for
    // the indent between the two. The tag is searched with its closing bracket, so paragraph
    // properties are not taken for a paragraph. 288 twips are 0.2 inch.
    const auto indented = [&](const char* text) {
        const auto at = xml.find("<w:t xml:space=\"preserve\">" + std::string(text) + "</w:t>");
        const auto start = xml.rfind("<w:p>", at);
        return xml.substr(start, at - start).find("<w:ind w:firstLine=\"288\"/>") != std::string::npos;
    };
    const struct {
        const char* text;
        bool indented;
    } cases[] = {{"a ", false}, {"c", true}, {"d", false}, {"e", false}, {"Second.", false}};
    for (const auto& c : cases)
        EXPECT_EQ(indented(c.text), c.indented) << c.text;
    // The scene break in the body must use the ornament chosen in the layout, a floral heart, in
    // place of the three stars of the golden rows.
    EXPECT_NE(xml.find("<w:jc w:val=\"center\"/></w:pPr><w:r>" T("\xE2\x9D\xA7")), std::string::npos);
}

// Chapters opened by LibreOffice have their folios on every page of text.
// Chapters opened by LibreOffice have their folios on every page of text, the first
// counting from 1, and a running head on their pages but the first: the chapter's
// title on odd pages, the book's on even ones. (LibreOffice leaves out the head of the
// page after the first of a section that starts on a recto; the even head every
// section names is checked in the document's XML.)
TEST(BookDocx, EveryChapterHasNumberedPagesInAWordProcessor)
{
    const fs::path dir = fs::temp_directory_path() / ("folvane-docx-folios-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The title page has no numbered text of its own, so it shows whether the chapters' numbers
    // begin at 1 after the front matter.
    std::vector<records::ExportNode> nodes = {node("section", "Title", "front_matter", "title_page")};
    std::string words;
    // Repeats the phrase to make each paragraph several lines long, so that a chapter runs over
    // more than its opening page and has heads to check.
    for (int i = 0; i < 12; ++i)
        words += " and the river went on under the grey sky past the mill";
    for (const char* title : {"First Chapter", "Second Chapter", "Third Chapter"}) {
        std::string html;
        // The numbers mark the pages: the first paragraph shows where a chapter opens. The later
        // search includes the word after the number, so "Text 1 of" is not found in "Text 11 of".
        for (int n = 1; n <= 12; ++n)
            html += "<p>Text " + std::to_string(n) + " of the " + title + words + ".</p>";
        nodes.push_back(node("chapter", title, "body", {}, html));
    }
    auto document = export_book_docx(nodes, "Salt Book", "A", "", "", records::LayoutSettings{}, false);
    ASSERT_TRUE(document);
    const fs::path file = dir / "folios.docx";
    std::ofstream(file, std::ios::binary) << package_of(*document);
    // In the layout's order: the text of a page is hyphenated, and pdftotext joins a word
    // broken at a page's last line with what follows it.
    const std::string text = utils::testing::pdf_text(utils::testing::soffice_pdf(file, dir), {"-layout"});
    std::size_t start = 0;
    int text_pages = 0, openings = 0;
    bool after_opening = false;
    // pdftotext ends each page with a form feed, so each turn takes the text up to the next one.
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        const std::string page = text.substr(start, end - start);
        // Passes over pages with no chapter text, such as the title page and blanks left so that a
        // chapter can begin on a right-hand page.
        if (page.find("Text ") == std::string::npos)
            continue;
        ++text_pages;
        SCOPED_TRACE(page.substr(0, 200));
        std::vector<std::string> lines;
        std::istringstream in(page);
        // Blank lines are dropped so that the first line left is the running head, or the title on
        // an opening page, and the last is the folio.
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of(' ') != std::string::npos)
                lines.push_back(line);
        // Stops here if the page is too short, because the second line is read below.
        ASSERT_GE(lines.size(), 2u);
        // The folio: the last line, digits alone.
        const std::string& folio = lines.back();
        EXPECT_EQ(folio.find_first_not_of("0123456789 "), std::string::npos);
        const bool opening = page.find("Text 1 of") != std::string::npos;
        // The count goes up only on opening pages, since the right side is not evaluated
        // otherwise. The folio is compared with 1 on the first opening alone; later chapters carry
        // on the count.
        if (opening && ++openings == 1)
            EXPECT_EQ(folio.substr(folio.find_first_not_of(' ')), "1");
        // Skips the blanks the layout puts before the number. Whether it is odd decides which head
        // the page should have.
        const int number = std::atoi(folio.c_str());
        const std::string head = lines.front().substr(lines.front().find_first_not_of(' '));
        // On an opening page the title must be the first line and the text the second; a running
        // head would push the title down and fail this. The even page straight after an opening is
        // not compared.
        if (opening) // its title, and no head above it
            EXPECT_TRUE(head.ends_with(" Chapter") && lines[1].find("Text 1 of") != std::string::npos) << lines[1];
        else if (number % 2 == 1)
            EXPECT_NE(head.find(" Chapter"), std::string::npos);
        else if (!after_opening)
            EXPECT_EQ(head, "Salt Book");
        // Remembered for the next page of text; pages skipped above do not change it.
        after_opening = opening;
    }
    EXPECT_EQ(openings, 3);
    // Guards against a test that passes for lack of pages: with three openings among nine pages or
    // more, at least six others have had their heads and folios looked at.
    EXPECT_GE(text_pages, 9);
    if (!HasFailure())
        fs::remove_all(dir); // kept to look at when the test fails
}

// The book's font travels inside the document, as a word processor embeds it: its four
// faces, obfuscated by their keys and cut down to the letters the book uses. LibreOffice,
// which has no Crimson Pro of its own, sets the book in it.
TEST(BookDocx, CarriesItsFontsCutToItsLetters)
{
    const fs::path dir = fs::temp_directory_path() / ("folvane-docx-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<records::ExportNode> nodes = {
        node("chapter", "Łódź", "body", {}, "<p>Żółw <em>szedł</em> <strong>wolno</strong>.</p>")};
    const fs::path fonts = fs::path(FOLVANE_RESOURCES) / "fonts";
    // The last argument names the directory of font files. The other books in these tests are
    // exported without it.
    auto document = export_book_docx(nodes, "Book", "A", "Crimson Pro", "", records::LayoutSettings{}, false, fonts);
    ASSERT_TRUE(document);
    const std::string package = package_of(*document);
    EXPECT_NE(part(package, "word/settings.xml").find("<w:embedTrueTypeFonts/><w:saveSubsetFonts/>"), std::string::npos);
    const std::string table = part(package, "word/fontTable.xml");
    EXPECT_NE(table.find("<w:font w:name=\"Crimson Pro\"><w:embedRegular r:id=\"rId1\" w:fontKey=\"{"), std::string::npos)
        << table;
    // The blank at the end of each name matters: without it, the name for bold would also be found
    // in the one for bold italic.
    for (const char* face : {"w:embedBold ", "w:embedItalic ", "w:embedBoldItalic "})
        EXPECT_NE(table.find(face), std::string::npos) << face;
    // The regular face, its key undone, is a font of the family, smaller than the whole face.
    const auto key_at = table.find("w:fontKey=\"") + 11;
    // The key is a GUID in braces, with dashes between its groups.
    const std::string key = table.substr(key_at, table.find('"', key_at) - key_at);
    std::string face = part(package, "word/fonts/font1.odttf");
    // The next steps change the first 32 bytes in place, so the part must hold at least that many.
    ASSERT_GT(face.size(), 32u);
    std::vector<unsigned char> bytes;
    // Reads the key from its end to its beginning, two hex digits at a time, stepping over braces
    // and dashes, because the format uses the key's bytes in reverse. A key ending in "1F}" skips
    // the brace and gives 31 as its first byte. The loop ends at 16 bytes or when no full pair is
    // left.
    for (std::size_t i = key.size(); i >= 2 && bytes.size() < 16;)
        if (!std::isxdigit(static_cast<unsigned char>(key[i - 1])))
            --i;
        else
            bytes.push_back(static_cast<unsigned char>(std::stoi(key.substr(i - 2, 2), nullptr, 16))), i -= 2;
    // Only the first 32 bytes of an embedded font are masked, and the 16 key bytes go over them
    // twice. Exclusive or undoes itself, so this is also how the masking was made.
    for (std::size_t i = 0; i < 32; ++i)
        face[i] = static_cast<char>(static_cast<unsigned char>(face[i]) ^ bytes[i % 16]);
    const fs::path ttf = dir / "regular.ttf";
    std::ofstream(ttf, std::ios::binary) << face;
    // The family must come out at the very start of the line, up to the bar. The character set
    // after it is not compared but helps when the check fails.
    const auto scanned = run_program({"fc-scan", "--format", "%{family}|%{charset}", ttf.string()}, {});
    EXPECT_TRUE(scanned.output.starts_with("Crimson Pro|")) << scanned.output << scanned.errors;
    // A font embedded whole would be as large as the file it came from, so a smaller one shows
    // that letters were left out.
    EXPECT_LT(face.size(), fs::file_size(fonts / "CrimsonPro-400-normal.ttf"));

    const fs::path file = dir / "fonts.docx";
    std::ofstream(file, std::ios::binary) << package;
    // Font names in a PDF have no blanks, so the family is looked for as one word.
    const std::string used = utils::testing::pdf_fonts(utils::testing::soffice_pdf(file, dir));
    EXPECT_NE(used.find("CrimsonPro"), std::string::npos) << used;
    if (!HasFailure())
        fs::remove_all(dir);
}

// The conversion to twips and the refusal of impossible pages belong together: a width is first
// held within limits, and then what is left inside the margins must be more than nothing.
TEST(BookDocx, PageSizesAndPagesWithoutRoomForText)
{
    EXPECT_EQ(inches_to_twips(6.000000000000001, 0, 4294967295), 8640);
    // Cut and not rounded: 8.267716535433072 x 1440 is about 11905.5, which rounding would make
    // 11906.
    EXPECT_EQ(inches_to_twips(8.267716535433072, 0, 4294967295), 11905);
    // A value below the lower limit comes back as that limit, while the negative one on the next
    // line lies within its range and keeps its sign.
    EXPECT_EQ(inches_to_twips(-1, 0, 4294967295), 0);
    EXPECT_EQ(inches_to_twips(-0.5, -2147483648, 2147483647), -720);
    // Not a number gives 0, and neither of the limits.
    EXPECT_EQ(inches_to_twips(std::nan(""), -5, 5), 0);

    // In the third row the margins add up to exactly the height, 0.5 + 0.5 = 1, so no room at all
    // is refused just as a negative amount is. Sizes that a row does not name keep their defaults.
    const struct {
        const char* name;
        records::LayoutSettings layout;
    } cases[] = {
        {"margins wider than the page", {.trim_width = 2, .margin_inside = 1, .margin_outside = 1}},
        {"negative width", {.trim_width = -1}},
        {"margins taller than the page", {.trim_height = 1, .margin_top = 0.5, .margin_bottom = 0.5}},
    };
    for (const auto& c : cases) {
        // The book has no nodes, so the layout alone must cause the refusal.
        auto failed = export_book_docx({}, "", "", "", "", c.layout, false);
        ASSERT_FALSE(failed) << c.name;
        EXPECT_NE(failed.error().find("leaves no room for text inside its margins"), std::string::npos) << failed.error();
    }
}

TEST(BookDocx, ReadBackByIndependentTools)
{
    const fs::path dir = fs::temp_directory_path() / ("folvane-docx-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto document = export_book_docx(sample_book(), "The Salt Road", "Mara Quill", "EB Garamond", "", 
                                     {.trim_width = 6, .trim_height = 9}, false);
    ASSERT_TRUE(document);
    const std::string package = package_of(*document);
    const fs::path file = dir / "book.docx";
    std::ofstream(file, std::ios::binary) << package;
    auto archive = platform::zip::Archive::open(package);
    ASSERT_TRUE(archive);
    // Goes through every entry of the package, so a new part is checked without being added here.
    // Each must therefore be XML, which holds because this book carries no pictures or fonts.
    for (std::size_t i = 0; i < archive->names().size(); ++i)
        utils::testing::expect_well_formed_xml(archive->read(i).value(), archive->names()[i]);
    // pandoc takes the title page's Title and Subtitle for the document's own title and
    // subtitle, which its plain text leaves out; the body it reads whole.
    const std::string text = utils::testing::pandoc_text(file, "docx");
    // One text from each kind of place: the part, a chapter in JSON with both list levels, and
    // back matter in HTML.
    for (const char* expected : {"Chapter One", "Body text", "outer", "inner item", "Afterword", "Thanks", "Part One"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const fs::path pdf = utils::testing::soffice_pdf(file, dir);
    // 72 points to the inch: 6 x 72 = 432 and 9 x 72 = 648. The blank in front keeps a longer
    // number that ends in 432 from matching.
    EXPECT_NE(utils::testing::pdf_page_size(pdf).find(" 432 x 648 pts"), std::string::npos); // 6 x 9 inches
    fs::remove_all(dir);
}

// A book's pictures travel inside its file at their own size, or the size the editor
// gave them, never wider or taller than the text; each with its description. A picture
// a word processor cannot show leaves its description in its place.
TEST(BookDocx, CarriesItsPicturesWithTheirSizesAndDescriptions)
{
    const std::string png = utils::testing::two_colour_png_source();
    const std::string svg = "data:image/svg+xml;base64," + std::string("PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4=");
    // The extra attributes are pasted in as they are, so they must begin with a comma or be empty.
    // They may be of either type: the width is a string in one picture and a number in another.
    const auto image = [](const std::string& src, const std::string& attrs) {
        return R"({"type":"image","attrs":{"src":")" + src + "\"" + attrs + "}}";
    };
    // Five pictures: one at its own size, one given a width, one far too wide, one drawing that
    // leaves its description, and one whose source is not data inside the document. Only the first
    // three are expected as drawings from this chapter.
    const std::string chapter = R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"Before."}]},)"
        + image(png, R"(,"alt":"The harbour at dawn")") + "," + image(png, R"(,"width":"50")") + ","
        + image(png, R"(,"width":4000,"alt":"Wide")") + "," + image(svg, R"(,"alt":"A drawn map")") + ","
        + image("asset://localhost/%2Fhome%2Fa.png", "")
        + R"(,{"type":"paragraph","content":[{"type":"text","text":"After."}]}]})";
    const std::vector<records::ExportNode> nodes = {
        node("chapter", "Harbour", "body", {}, chapter),
        node("chapter", "Stored", "body", {}, "<p>Kept.</p><img src=\"" + png + "\" alt=\"In HTML\" height=\"50\">")};
    auto document = export_book_docx(nodes, "Pictures", "Ann", "", "", {.trim_width = 6, .trim_height = 9}, false);
    ASSERT_TRUE(document) << document.error();
    const auto& page = document->section;
    // Taken from the exported section and not written out, so the test follows the default
    // margins. With a 6 inch page and those margins it is 8640 - 1080 - 864 - 187 = 6509 twips.
    const std::int64_t text_width = page.size.width - page.margins.left - page.margins.right - page.margins.gutter;
    const std::string package = package_of(*document);
    const std::string xml = part(package, "word/document.xml");
    utils::testing::expect_well_formed_xml(xml, "word/document.xml");

    // 200 x 100 pixels are 3000 x 1500 twips, 635 EMU to the twip; 50 pixels wide keep the
    // proportions; 4000 are held to the text's width.
    std::vector<std::string> seen;
    // Takes the width, the height and the description from each drawing. It counts on the writer's
    // order of elements and attributes, so a change there shows up as an empty list. The delimiter
    // is needed because the pattern itself has a parenthesis followed by a quote.
    const std::regex drawing(R"re(<wp:extent cx="(\d+)" cy="(\d+)"/><wp:docPr id="\d+" name="[^"]*" descr="([^"]*)")re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), drawing), end; it != end; ++it)
        seen.push_back((*it)[1].str() + "x" + (*it)[2].str() + " " + (*it)[3].str());
    // In the order of the book. The second entry ends in a blank because that picture has no
    // description. The wide one is as wide as the text and half as high; half of an odd width is
    // rounded to a whole twip before it is turned into EMU, so 6509 gives 3255.
    EXPECT_EQ(seen, (std::vector<std::string>{"1905000x952500 The harbour at dawn", "476250x238125 ",
                                              std::to_string(text_width * 635) + "x" + std::to_string(std::llround(text_width / 2.0) * 635)
                                                  + " Wide",
                                              "952500x476250 In HTML"}));
    // The drawing that cannot be shown is replaced by its description as a run in italics.
    EXPECT_NE(xml.find("<w:i/><w:iCs/></w:rPr><w:t xml:space=\"preserve\">A drawn map</w:t>"), std::string::npos);
    // The picture goes in byte for byte and is not encoded again.
    EXPECT_EQ(part(package, "word/media/picture1.png"), utils::base64_decode(utils::testing::two_colour_png_base64));
    EXPECT_NE(part(package, "[Content_Types].xml").find(R"(<Default Extension="png" ContentType="image/png"/>)"),
              std::string::npos);

    const fs::path dir = fs::temp_directory_path() / ("folvane-docx-pictures-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "pictures.docx";
    std::ofstream(file, std::ios::binary) << package;
    // Called directly because the plain text used elsewhere drops pictures, while Markdown shows
    // their file, description and size.
    const auto markdown = utils::testing::checks_detail::run(
        {"pandoc", "--from", "docx", "--to", "markdown", "--wrap=none", file.string()}, "pandoc", std::chrono::seconds(60));
    // 200 pixels at 96 to the inch are 2.083 inches; the digits after 2.08 are left open.
    EXPECT_TRUE(std::regex_search(markdown.output,
                                  std::regex(R"(!\[The harbour at dawn\]\(media/picture1\.png\)\{width="2\.08\d*in")")))
        << markdown.output;
    // Media files are numbered by picture: the one in the second chapter is the fourth, although
    // its source is the same as the first's.
    EXPECT_NE(markdown.output.find("![In HTML](media/picture4.png)"), std::string::npos) << markdown.output;
    // LibreOffice prints the four pictures: three on the first chapter's page, one on the
    // second's.
    EXPECT_EQ(utils::testing::pdf_image_page_of_each(utils::testing::soffice_pdf(file, dir)),
              (std::vector<int>{1, 1, 1, 2}));
    fs::remove_all(dir);
}

} // namespace
} // namespace folvane::utils::docx_export
