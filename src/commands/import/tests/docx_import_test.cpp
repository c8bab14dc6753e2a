// DOCX files read for a book's outline and for one section's HTML. Each fixture is a
// package made here from a few lines of XML, and pandoc reads the same file as a
// second opinion on what the XML means.
#include "folvane/commands/import/docx_import.hpp"
#include "folvane/commands/import/markdown_outline.hpp"
#include "import_app.hpp"
#include "pandoc_tool.hpp"
#include "platform/docx/reader.hpp"
#include "platform/docx/testing/docx_fixture.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace folvane::commands::import {
namespace {

using namespace import::testing;
using platform::docx::testing::docx_with_body;

// Both arguments go into the XML as they stand, so props must be well-formed paragraph properties
// and runs whole elements, with characters such as & and < already escaped by the caller. An empty
// props still leaves a w:pPr element, which is how body() makes a paragraph without style, list or
// outline level.
std::string para(std::string_view props, std::string_view runs)
{
    return "<w:p><w:pPr>" + std::string(props) + "</w:pPr>" + std::string(runs) + "</w:p>";
}
// The style is given by its id, as in w:pStyle. An empty text still makes a run with an empty w:t,
// and the list case uses that to put a heading without words between two items.
std::string styled(std::string_view style, std::string_view text)
{
    return para(R"(<w:pStyle w:val=")" + std::string(style) + R"("/>)", "<w:r><w:t>" + std::string(text) + "</w:t></w:r>");
}
// The xml:space attribute keeps blanks at the ends of the text. Without it a reader may drop them,
// and inputs such as two spaces or " * * * " would no longer test how blank or padded paragraphs
// are treated.
std::string body(std::string_view text) { return para("", "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>"); }
// The item is at the top level, 0. In the fixture's own numbering, id 1 gives bullets and id 2
// gives numbers, so bullet("two", 2) is expected as an ol item in spite of the helper's name.
std::string bullet(std::string_view text, int num_id = 1)
{
    return para(R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val=")" + std::to_string(num_id) + R"("/></w:numPr>)",
                "<w:r><w:t>" + std::string(text) + "</w:t></w:r>");
}

// Each body is read three ways: as Markdown, as HTML and by pandoc. The first two must match to
// the last character, while pandoc's text is searched for parts, since it escapes and pads its
// Markdown in its own way.
TEST(DocxImport, FixturesReadAsMarkdownAndHtmlAndAsPandocReadsThem)
{
    UserFiles files;
    struct Case {
        const char* name;
        std::string body;
        // A block ends in a blank line, so two paragraphs "a" and "b" come out as "a\n\nb\n\n".
        // List items carry no marker here and marks such as bold are dropped, but headings keep
        // their # signs.
        std::string markdown;
        // Lists and marks show up here, not in the Markdown. The two can also disagree on one
        // paragraph: a Heading2 with a list number is "## Item" in Markdown and a list item in
        // HTML.
        std::string html;
        std::vector<std::string> pandoc_has; // lines (or parts of lines) of pandoc's Markdown
        // Parts that must be absent, such as the deleted word "old", or "**off", which would mean
        // that a bold property switched off by the value false had been read as bold.
        std::vector<std::string> pandoc_lacks;
    } cases[] = {
        {"heading styles and a body paragraph", styled("Heading1", "Part") + styled("Heading2", "Chapter") + body("Text."),
         "# Part\n\n## Chapter\n\nText.\n\n", "<h1>Part</h1><h2>Chapter</h2><p>Text.</p>",
         {"# Part", "## Chapter", "Text."}, {}},
        {"Title is no heading; an outline level without a style is",
         styled("Title", "Big Title") + para(R"(<w:outlineLvl w:val="0"/>)", "<w:r><w:t>Outlined</w:t></w:r>"),
         "Big Title\n\n# Outlined\n\n", "<p>Big Title</p><h1>Outlined</h1>", {"title: Big Title", "Outlined"}, {}},
        {"bullets and numbers make lists of their kind, closed before a paragraph",
         bullet("one") + bullet("two", 2) + styled("Heading1", "") + bullet("three") + body("after"),
         "one\n\ntwo\n\nthree\n\nafter\n\n", "<ul><li>one</li></ul><ol><li>two</li></ol><ul><li>three</li></ul><p>after</p>",
         {"-   one", "1.  two", "-   three", "after"}, {}},
        {"a numbered heading is an item",
         para(R"(<w:pStyle w:val="Heading2"/><w:numPr><w:numId w:val="1"/></w:numPr>)", "<w:r><w:t>Item</w:t></w:r>"),
         "## Item\n\n", "<ul><li>Item</li></ul>", {"Item"}, {}},
        {"tracked changes accepted",
         para("", R"(<w:r><w:t xml:space="preserve">Kept </w:t></w:r><w:ins w:id="1" w:author="A"><w:r><w:t>new</w:t></w:r></w:ins>)"
                  R"(<w:del w:id="2" w:author="A"><w:r><w:delText>old</w:delText></w:r></w:del>)"),
         "Kept new\n\n", "<p>Kept new</p>", {"Kept new"}, {"old"}},
        {"tables give their cells' paragraphs in turn and close a list",
         bullet("item") + R"(<w:tbl><w:tblGrid><w:gridCol w:w="4000"/><w:gridCol w:w="4000"/></w:tblGrid><w:tr><w:tc>)" + body("cell one") + "</w:tc><w:tc>" + bullet("cell item") + body("cell two")
             + "</w:tc></w:tr></w:tbl>",
         "item\n\ncell one\n\ncell item\n\ncell two\n\n",
         "<ul><li>item</li></ul><p>cell one</p><ul><li>cell item</li></ul><p>cell two</p>",
         {"-   item", "| cell one", "| -   cell item", "| cell two"}, {}},
        {"content controls at both levels",
         R"(<w:sdt><w:sdtPr/><w:sdtContent>)" + body("in a control")
             + R"(<w:r><w:t> loose run </w:t></w:r></w:sdtContent></w:sdt>)"
             + para("", R"(<w:r><w:t xml:space="preserve">Dated </w:t></w:r><w:sdt><w:sdtContent><w:r><w:t>May 1</w:t>)"
                        R"(</w:r></w:sdtContent></w:sdt>)"),
         "in a control\n\nloose run\n\nDated May 1\n\n", "<p>in a control</p><p> loose run </p><p>Dated May 1</p>",
         {"in a control", "Dated May 1"}, {}},
        {"marks of the runs' own properties",
         para("", R"(<w:r><w:rPr><w:b/></w:rPr><w:t>bold</w:t></w:r><w:r><w:t xml:space="preserve"> </w:t></w:r>)"
                  R"(<w:r><w:rPr><w:i/></w:rPr><w:t>italic</w:t></w:r><w:r><w:t xml:space="preserve"> </w:t></w:r>)"
                  R"(<w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t>under</w:t></w:r>)"
                  R"(<w:r><w:rPr><w:b w:val="0"/><w:i/><w:b/></w:rPr><w:t xml:space="preserve"> both</w:t></w:r>)"
                  R"(<w:r><w:rPr><w:b w:val="false"/></w:rPr><w:t xml:space="preserve"> off</w:t></w:r>)"),
         "bold italic under both off\n\n", "<p><strong>bold</strong> <em>italic</em> <u>under</u><em> both</em> off</p>",
         {"**bold** *italic* [under]{.underline}", "off"}, {"**off"}},
        {"breaks and tabs keep words apart",
         para("", R"(<w:r><w:t>one</w:t><w:br/><w:t>two</w:t><w:tab/><w:t>three</w:t></w:r>)"),
         "one\ntwo\tthree\n\n", "<p>one<br>two\tthree</p>", {"one\\", "two three"}, {}},
        {"links keep their text; markup characters stay text",
         para("", R"(<w:hyperlink r:id="rId9"><w:r><w:t>a &amp; b &lt;c&gt;</w:t></w:r></w:hyperlink>)")
             + body("# not a heading"),
         "a & b <c>\n\n# not a heading\n\n", "<p>a &amp; b &lt;c&gt;</p><p># not a heading</p>",
         {"a & b \\<c\\>", "\\# not a heading"}, {}},
        {"empty paragraphs give nothing", body("  ") + bullet("") + body(""), "", "", {}, {}},
    };
    // In the last case the paragraphs hold blanks or nothing, and both readers must answer with an
    // empty string rather than with empty p or li elements.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is the same for each case, so put() overwrites the file of the case before. The
        // three readings below must therefore be done before the loop goes on.
        const auto file = files.put("fixture.docx", docx_with_body(c.body));
        EXPECT_EQ(docx_to_markdown(file), c.markdown);
        EXPECT_EQ(docx_to_html(file), c.html);
        const auto pandoc = pandoc_read(file);
        for (const auto& part : c.pandoc_has)
            EXPECT_NE(pandoc.find(part), std::string::npos) << "pandoc read:\n" << pandoc;
        for (const auto& part : c.pandoc_lacks)
            EXPECT_EQ(pandoc.find(part), std::string::npos) << "pandoc read:\n" << pandoc;
    }
}

TEST(DocxImport, ListsKeepTheirKindLevelsAndNumbersInASectionAndInABook)
{
    // List 5 counts from 3, its second level in letters, its third in bullets; list 6
    // is the same list restarted at 10. A paragraph between two items of list 5 ends
    // the list in HTML, and the next item goes on with the next number.
    const std::string numbering
        = R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
          R"(<w:abstractNum w:abstractNumId="7"><w:lvl w:ilvl="0"><w:start w:val="3"/><w:numFmt w:val="decimal"/>)"
          R"(<w:lvlText w:val="%1."/></w:lvl><w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/>)"
          R"(<w:lvlText w:val="%2."/></w:lvl><w:lvl w:ilvl="2"><w:numFmt w:val="bullet"/><w:lvlText w:val="-"/>)"
          R"(</w:lvl></w:abstractNum><w:num w:numId="5"><w:abstractNumId w:val="7"/></w:num>)"
          R"(<w:num w:numId="6"><w:abstractNumId w:val="7"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="10"/>)"
          R"(</w:lvlOverride></w:num></w:numbering>)";
    // Like bullet(), but with the level free, because nesting is what this test is about. Levels
    // count from 0, so item("C", 5, 2) is an item of the third level.
    const auto item = [](std::string_view text, int id, int level) {
        return para(R"(<w:numPr><w:ilvl w:val=")" + std::to_string(level) + R"("/><w:numId w:val=")"
                        + std::to_string(id) + R"("/></w:numPr>)",
                    "<w:r><w:t>" + std::string(text) + "</w:t></w:r>");
    };
    // The items go 0, 1, 2, 1, 0: down two levels, back up one, then to the top. This opens a list
    // inside an item twice and closes them again, before the paragraph and the restarted list
    // follow.
    auto entries = platform::docx::testing::package_entries(platform::docx::testing::document_xml(
        styled("Heading1", "Steps") + item("A", 5, 0) + item("B", 5, 1) + item("C", 5, 2) + item("D", 5, 1)
        + item("E", 5, 0) + body("between") + item("F", 5, 0) + item("G", 6, 0)));
    // The numbering part is replaced by its position in the package. The index relies on the order
    // in which package_entries() lists its parts, so a change of that order would overwrite
    // another part and leave the default numbering in place.
    entries[5].data = numbering;
    UserFiles files;
    const auto file = files.put("lists.docx", platform::zip::testing::make_zip(entries));
    // The top level counts A 3, E 4, F 5, and the second level counts B a, D b. F opens a new ol
    // after the paragraph, so it needs start="5" to go on from E. G belongs to list 6 and starts
    // at 10. A nested list stands inside the li of its parent item, before that li is closed.
    const std::string lists = R"(<ol start="3"><li>A<ol type="a"><li>B<ul><li>C</li></ul></li><li>D</li></ol></li>)"
                              R"(<li>E</li></ol><p>between</p><ol start="5"><li>F</li></ol><ol start="10"><li>G</li></ol>)";
    // Read as a section, the file keeps its heading in the HTML, in front of the lists.
    EXPECT_EQ(docx_to_html(file), "<h1>Steps</h1>" + lists);
    auto document = read_docx(file);
    // An assertion that stops the test, because the next step dereferences the result, which holds
    // an error text instead of a document when reading failed.
    ASSERT_TRUE(document) << document.error();
    const auto outline = parse_markdown_outline(docx_sections(*document));
    ASSERT_EQ(outline.nodes.size(), 1u);
    // Read as a book, the same lists must come out unchanged. The heading has been taken out of
    // the content and into the outline, so the content is exactly the lists.
    EXPECT_EQ(outline.nodes[0].content, lists);
    const auto pandoc = pandoc_read(file);
    // Pandoc pads a marker to four columns, hence two spaces after "3." and one after "10.". These
    // lines confirm that the start at 3, the count going on at 5 and the restart at 10 follow from
    // the XML itself.
    for (const auto* line : {"3.  A", "a.  B", "-   C", "4.  E", "5.  F", "10. G"})
        EXPECT_NE(pandoc.find(line), std::string::npos) << line << " in pandoc's reading:\n" << pandoc;
}

// The sources of a level are tried in order: the paragraph's style id, its own outline level, then
// what its style brings, by name or by outline level. A result is a heading level from 1 to 6, or
// none for body text.
TEST(DocxImport, HeadingLevelsComeFromStyleIdsNamesAndOutlineLevels)
{
    using platform::docx::Paragraph;
    // The arguments follow the paragraph's own values first and its style's after them. Whatever
    // is left out stays empty, so a case shows just the sources that compete in it.
    auto p = [](std::optional<std::string> id, std::optional<std::uint32_t> outline = {},
                std::optional<std::string> name = {}, std::optional<std::uint32_t> style_outline = {}) {
        Paragraph out;
        out.style_id = std::move(id);
        out.outline_level = outline;
        out.style_name = std::move(name);
        out.style_outline_level = style_outline;
        return out;
    };
    struct Case {
        const char* name;
        Paragraph paragraph;
        // Outline levels count from 0 and heading levels from 1, so outline 0 gives 1, and outline
        // 7 would give 8 and is cut to 6. Outline 9 means body text: it gives no level and also
        // ends the search, so a style named "heading 1" behind it no longer counts.
        std::optional<unsigned> level;
    } cases[] = {
        {"Heading1", p("Heading1"), 1},
        {"heading 3", p("heading 3"), 3},
        {"HEADING3", p("HEADING3"), 3},
        {"Heading9 is limited to 6", p("Heading9"), 6},
        {"Heading0 counts as 1", p("Heading0"), 1},
        {"Heading+2", p("Heading+2"), 2},
        {"the digit 4 alone", p("4"), 4},
        {"the digit 8 alone is no level", p("8"), std::nullopt},
        {"Heading alone", p("Heading"), std::nullopt},
        {"Heading1Char", p("Heading1Char"), std::nullopt},
        {"Title", p("Title"), std::nullopt},
        {"a number past 64 bits", p("Heading99999999999999999999"), std::nullopt},
        {"outline level 0", p(std::nullopt, 0), 1},
        {"outline level 7 is limited to 6", p(std::nullopt, 7), 6},
        {"outline level 9 is body text", p(std::nullopt, 9), std::nullopt},
        {"the style id before the outline level", p("Heading2", 0), 2},
        {"a localized id with the built-in name", p("berschrift1", {}, "heading 1"), 1},
        {"a style based on a heading", p("Kapitel", {}, "Kapitel", 1), 2},
        {"the paragraph's own outline level before its style's", p("Kapitel", 9, "heading 1", 0), std::nullopt},
        {"no style, no level", p(std::nullopt), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbers in style ids have edges of their own. Heading9 is cut to 6 and Heading0 raised
        // to 1, but a lone 8 is no level at all, and a number too long for 64 bits is dropped
        // rather than cut to 6.
        EXPECT_EQ(docx_heading_level(c.paragraph), c.level);
    }
}

// The body paragraphs look like Markdown on purpose: one starts with #, two with > and a list item
// with a dash. If their text were parsed as Markdown, they would turn into a heading, a quote and
// a nested list.
TEST(DocxImport, TheBookOutlineTakesHeadingsFromStylesNotFromText)
{
    UserFiles files;
    const auto file = files.put("novel.docx",
                                docx_with_body(styled("Heading1", "My Novel") + body("A foreword.")
                                               + styled("Heading2", "Chapter One") + body("# Not a heading")
                                               + body("> quoted") + body("> again") + bullet("- item")
                                               + styled("Heading2", "Chapter Two") + body("1984 was a year. Then.")));
    auto document = read_docx(file);
    ASSERT_TRUE(document) << document.error();
    // The outline parser is shared with Markdown files, but it is handed sections already cut from
    // the document, so the styles decide where a heading stands.
    const auto outline = parse_markdown_outline(docx_sections(*document));
    // The one Heading1 above the Heading2 chapters becomes the book's title and makes no node of
    // its own.
    EXPECT_EQ(outline.title, "My Novel");
    // The three nodes are the foreword, Chapter One and Chapter Two. The check stops the test on
    // another count, since the lines below index the nodes.
    ASSERT_EQ(outline.nodes.size(), 3u);
    // Text between the title and the first chapter has no heading to belong to, so it gets a node
    // with the stock title "Section".
    EXPECT_EQ(outline.nodes[0].title, "Section");
    EXPECT_EQ(outline.nodes[0].content, "<p>A foreword.</p>");
    EXPECT_EQ(outline.nodes[1].title, "Chapter One");
    // The paragraphs are the document's own: their text is never read as Markdown.
    EXPECT_EQ(outline.nodes[1].content,
              "<p># Not a heading</p><p>&gt; quoted</p><p>&gt; again</p><ul><li>- item</li></ul>");
    EXPECT_EQ(outline.nodes[2].content, "<p>1984 was a year. Then.</p>");
    const auto pandoc = pandoc_read(file);
    // Pandoc agrees on both counts: the styled paragraph is a heading, and the typed # is escaped
    // because it is plain text.
    EXPECT_NE(pandoc.find("# My Novel"), std::string::npos) << pandoc;
    EXPECT_NE(pandoc.find("\\# Not a heading"), std::string::npos) << pandoc;
}

// A paragraph that draws a rule as pandoc writes it, and as LibreOffice saves one.
const std::string vml_rule = R"(<w:p><w:r><w:pict><v:rect xmlns:v="urn:schemas-microsoft-com:vml" )"
                             R"(xmlns:o="urn:schemas-microsoft-com:office:office" style="width:0;height:1.5pt" )"
                             R"(o:hralign="center" o:hrstd="t" o:hr="t"/></w:pict></w:r></w:p>)";
// The rule here is a rectangle shape with no text, 5943600 by 19050 EMU. At 12700 EMU to the point
// that is 468 by 1.5 points, so the shape's proportions are what mark it as a line; no attribute
// says so, unlike o:hr in the VML form.
const std::string drawn_rule
    = R"(<w:p><w:r><mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
      R"(<mc:Choice Requires="wps"><w:drawing><wp:inline xmlns:wp="urn:wp"><wp:extent cx="5943600" cy="19050"/>)"
      R"(<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData>)"
      R"(<wps:wsp xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:spPr>)"
      R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="5943600" cy="19080"/></a:xfrm><a:prstGeom prst="rect"/>)"
      R"(</wps:spPr></wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></mc:Choice>)"
      R"(</mc:AlternateContent></w:r></w:p>)";

// The scene breaks come in four forms: the VML rule, the drawn rule, a paragraph of stars and a
// lone #. Each must become an hr in the place where it stood.
TEST(DocxImport, ABookKeepsTheMarksOfItsRunsAndItsSceneBreaks)
{
    ImportApp app;
    UserFiles files;
    // The sentence is split into runs in the middle, with the blanks held by the unmarked runs.
    // Losing a blank at a run's edge would join words and change the count of five.
    const std::string marked = para("", R"(<w:r><w:t xml:space="preserve">It was </w:t></w:r>)"
                                        R"(<w:r><w:rPr><w:i/></w:rPr><w:t>dark</w:t></w:r>)"
                                        R"(<w:r><w:t xml:space="preserve"> and </w:t></w:r>)"
                                        R"(<w:r><w:rPr><w:b/><w:u w:val="single"/></w:rPr><w:t>cold</w:t></w:r>)");
    // Text inside custom XML and a content control, wrapped twice, is the book's too.
    const std::string wrapped = R"(<w:customXml w:element="scene"><w:sdt><w:sdtContent><w:customXml>)"
                                + body("Wrapped words.") + "</w:customXml></w:sdtContent></w:sdt></w:customXml>";
    // The two headings are both Heading1, so neither can be the book's title and both become
    // chapters. This differs from a file with one Heading1 above its chapters.
    const auto docx = files.put(
        "novel.docx", docx_with_body(styled("Heading1", "One") + marked + vml_rule + body("After the rule.")
                                     + body(" * * * ") + body("After the stars.") + drawn_rule + wrapped
                                     + styled("Heading1", "Two") + body("#") + body("Last.")));
    const auto preview = app.call("preview_import", {{"filePath", docx.string()}});
    EXPECT_EQ(preview["chapter_count"], 2);
    EXPECT_EQ(preview["section_count"], 0);
    // The terms are "It was dark and cold" 5, "After the rule." 3, "After the stars." 3, "Wrapped
    // words." 2 and "Last." 1, which makes 14. The stars and the # count for nothing, as they have
    // become scene breaks.
    EXPECT_EQ(preview["word_count"], 5 + 3 + 3 + 2 + 1);
    const auto& one = preview["structure"][0];
    EXPECT_EQ(one["level"], "chapter");
    EXPECT_EQ(one["content"], "<p>It was <em>dark</em> and <strong><u>cold</u></strong></p><hr><p>After the rule.</p>"
                              "<hr><p>After the stars.</p><hr><p>Wrapped words.</p>");
    EXPECT_EQ(one["word_count"], 13);
    // A paragraph of just # is a scene break, whereas "# Not a heading" in the test above stays a
    // paragraph.
    EXPECT_EQ(preview["structure"][1]["content"], "<hr><p>Last.</p>");
    // The open section's import makes the same scene breaks.
    const auto section = app.call("import_section_content", {{"filePath", docx.string()}});
    // A section import answers with the HTML of the whole file, both headings included, so the
    // test looks for the stretch around the breaks instead of comparing everything.
    EXPECT_NE(section.get<std::string>().find("<hr><p>After the rule.</p><hr><p>After the stars.</p><hr>"),
              std::string::npos)
        << section;
}

// The words of a node's HTML: block elements part words, marks do not.
std::string words_of(const std::string& html)
{
    // The pattern matches bare tags. A tag with an attribute, such as <ol start="3">, or an <hr>
    // would stay in the text and be counted as words, so this helper suits content without them.
    static const std::regex blocks("</?(p|li|ul|ol|blockquote|h[1-6]|br)>");
    static const std::regex marks("</?(strong|em|code|u)>");
    // Block tags become blanks and marks vanish, so "<li>iron</li><li>coal</li>" gives two words
    // and "<em>spark</em>." gives the one word "spark.". Reading the stream word by word then
    // evens out the runs of blanks.
    std::istringstream words(std::regex_replace(std::regex_replace(html, blocks, " "), marks, ""));
    std::string out;
    for (std::string w; words >> w;)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// "level title: words" lines, depth first.
std::string tree_with_words(const Json& nodes, int depth = 0)
{
    std::string out;
    for (const auto& n : nodes) {
        // A node without content still gets its colon and the blank after it, which is why lines
        // such as "part Part One: " in the expected text end in a blank.
        out += std::string(depth * 2, ' ') + n["level"].get<std::string>() + " " + n["title"].get<std::string>() + ": "
            + words_of(n["content"]) + "\n";
        out += tree_with_words(n["children"], depth + 1);
    }
    return out;
}

TEST(DocxImport, AFileWrittenByPandocFromMarkdownGivesTheMarkdownFilesTree)
{
    ImportApp app;
    UserFiles files;
    // Four heading depths are used, so the tree has a title, parts, chapters and sections. Chapter
    // 2 and Part Two have no text of their own, which checks that empty nodes survive the way
    // through DOCX.
    const auto markdown = files.put("saga.md", "# The Saga\n\nA foreword of **note**.\n\n"
                                               "## Part One\n\n### Chapter 1\n\nIt began with a *spark*.\n\n"
                                               "#### The forge\n\nThe `bellows` roared.\n\n- iron\n- coal\n\n"
                                               "1. first strike\n2. second strike\n\n#### The road\n\n> Long, she said.\n\n"
                                               "### Chapter 2\n\n## Part Two\n\n### Chapter 3\n\n#### Night\n\nNobody slept.\n");
    const auto docx = pandoc_docx_of(markdown);
    const auto from_markdown = app.call("preview_import", {{"filePath", markdown.string()}});
    const auto from_docx = app.call("preview_import", {{"filePath", docx.string()}});
    EXPECT_EQ(from_docx["title"], "The Saga");
    EXPECT_EQ(from_markdown["title"], "The Saga");
    // The counts are compared between the two files, not with fixed numbers. A level lost or
    // shifted in the DOCX would show here.
    for (const char* count : {"part_count", "chapter_count", "section_count"})
        EXPECT_EQ(from_docx[count], from_markdown[count]) << count;
    // The comparison is by words, so it passes when the two files wrap the same text in different
    // tags, for instance a quote or a code mark that one of them lacks.
    EXPECT_EQ(tree_with_words(from_docx["structure"]), tree_with_words(from_markdown["structure"]));
    // Equal trees could still be wrong in the same way, so the DOCX tree is also held against the
    // tree written out in full.
    EXPECT_EQ(tree_with_words(from_docx["structure"]),
              "section Section: A foreword of note.\n"
              "part Part One: \n"
              "  chapter Chapter 1: It began with a spark.\n"
              "    section The forge: The bellows roared. iron coal first strike second strike\n"
              "    section The road: Long, she said.\n"
              "  chapter Chapter 2: \n"
              "part Part Two: \n"
              "  chapter Chapter 3: \n"
              "    section Night: Nobody slept.\n");
}

TEST(DocxImport, UnsafeOrBrokenFilesFailWithTheirCause)
{
    ImportApp app;
    UserFiles files;
    // The text is 4 MiB of one letter, which deflates to a few KiB, far beyond the ratio of 100
    // that the error names. The XML itself is well formed, so the ratio alone is the cause.
    auto entries = platform::docx::testing::package_entries(
        platform::docx::testing::document_xml(body(std::string(4u << 20, 'a'))));
    const auto bomb = files.put("bomb.docx", platform::zip::testing::make_zip(entries));
    // Expanded, &b; would be 8 times 10 letters, just 80. The file is thus refused for having a
    // DOCTYPE at all, not for the size its entities reach.
    entries = platform::docx::testing::package_entries(
        R"(<?xml version="1.0"?><!DOCTYPE d [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
        R"(<w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>)");
    const auto entities = files.put("entities.docx", platform::zip::testing::make_zip(entries));
    // The entries are built anew so that the DOCTYPE document of the case before does not stay in
    // the package and fail first.
    entries = platform::docx::testing::package_entries(platform::docx::testing::document_xml(body("x")));
    // Entry 1 holds the package's relationships, again by the order of package_entries(). The
    // target climbs above the package root, and the error must quote it as written.
    entries[1].data = platform::docx::testing::package_rels("../../outside.xml");
    const auto climbing = files.put("climbing.docx", platform::zip::testing::make_zip(entries));
    // The first four bytes are the signature of a ZIP entry, but no archive follows. The blank
    // after \x04 also ends the hex escape, so the bytes come out as meant.
    const auto broken = files.put("broken.docx", "PK\x03\x04 not really");
    struct Case {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {bomb, "Failed to parse DOCX: entry word/document.xml inflates to more than 100 times its compressed size"},
        {entities, "Failed to parse DOCX: word/document.xml declares a document type (DOCTYPE), which is refused"},
        {climbing, "Failed to parse DOCX: relationship target outside the package: ../../outside.xml"},
        {broken, "Failed to parse DOCX: not a ZIP archive: Not a zip archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        // Both commands must give the same text, so the cause found while reading the package
        // reaches the user whichever way the file is imported.
        for (const char* command : {"preview_import", "import_section_content"})
            EXPECT_EQ(app.fail(command, {{"filePath", c.file.string()}}), c.error) << command;
    }
}

} // namespace
} // namespace folvane::commands::import
