// The book HTML page, the book Markdown text and the pandoc input document, on small
// outlines that each show one rule.
#include "folvane/commands/export/book_html.hpp"
#include "folvane/commands/export/book_markdown.hpp"
#include "folvane/commands/export/pandoc.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace folvane::commands::exports {
namespace {

using records::ExportNode;
using records::ExportNodeShort;

// Builds an outline node from the fields that the writers' cases vary. The title serves as the id
// too, which is why it is copied twice while the other strings are moved. Position is 0 and there
// is no parent, so the tests below pass their nodes in the order in which they expect them to be
// written.
ExportNode node(std::string type, std::string title, std::string zone, std::optional<std::string> subtype = {},
                std::optional<std::string> content = {})
{
    return ExportNode{.id = title, .type = std::move(type), .title = title, .zone = std::move(zone),
                      .subtype = std::move(subtype), .content = std::move(content), .position = 0,
                      .parent_id = std::nullopt};
}

// The ampersand in the title makes a missing escape show in each expected page. The table tests
// copy this value before they set a structure, since the constant is shared by several tests.
const BookText book{.title = "Night & Day", .author = "Ann", .language = "en", .structure = "part_chapter_section"};

// The page's body between "<body>\n" and "</body>".
std::string body_of(const std::string& page)
{
    // The 7 is the length of "<body>\n", which moves the start from the tag to the first character
    // after it.
    const auto begin = page.find("<body>\n") + 7;
    // The end is searched from the back, so the closing tag that counts is the last one in the
    // page, whatever a section's content holds.
    return page.substr(begin, page.rfind("</body>") - begin);
}

// The title page comes from the book's data and not from a node, so it opens the body even for an
// empty outline. The cases add it in front of their own HTML and state just what their node
// contributes.
constexpr std::string_view title_page = "<section class=\"front-matter title-page\" role=\"doc-cover\">\n"
                                        "  <h1>Night &amp; Day</h1>\n  <p class=\"author\">Ann</p>\n</section>\n";

// Each case exports an outline of one node, so a difference can come from that node alone. Front
// matter is chosen by subtype: some subtypes write nothing, some fall back to the title when
// content is absent, and an unknown one becomes a plain doc-chapter section. Nodes of the body and
// the back matter share one form, and a zone outside these gives nothing.
TEST(ExportHtmlBook, EachNodeByZoneSubtypeAndType)
{
    const struct {
        const char* name;
        ExportNode node;
        // Matters to parts: "chapter_section" hides them, while "part_chapter_section" and even an
        // unknown word such as "anything" let them through.
        std::string_view structure;
        // What the node adds after the title page; an empty text means that it leaves no trace. An
        // empty line inside a section marks the place of absent content. Ids come from titles:
        // "Tom & Jerry <2>" is put in lower case, each run of other characters becomes one hyphen
        // and none is left at the end, which gives "tom-jerry-2". A blank title gives neither id
        // nor heading, while a page break keeps its id but drops the heading.
        std::string_view html;
    } cases[] = {
        {"half title", node("section", "T", "front_matter", "half_title", "<p>x</p>"), "", ""},
        {"contents alone, whatever its content", node("section", "T", "front_matter", "toc", "<p>x</p>"), "",
         "<nav class=\"front-matter toc\" role=\"doc-toc\">\n  <h2>Table of Contents</h2>\n  <ol>\n  </ol>\n</nav>\n"},
        {"copyright without content", node("section", "Rights", "front_matter", "copyright"), "",
         "<section class=\"front-matter copyright\" role=\"doc-copyright\">\n<p>Copyright &copy; Rights</p>\n"
         "</section>\n"},
        {"dedication", node("section", "D", "front_matter", "dedication", "<p>For Anna</p>"), "",
         "<section class=\"front-matter dedication\" role=\"doc-dedication\">\n<p>For Anna</p>\n</section>\n"},
        {"epigraph without content", node("section", "Salt", "front_matter", "epigraph"), "",
         "<section class=\"front-matter epigraph\" role=\"doc-epigraph\">\n<p>Salt</p>\n</section>\n"},
        {"acknowledgements", node("section", "Thanks", "front_matter", "acknowledgements", "<p>All</p>"), "",
         "<section class=\"front-matter acknowledgements\" role=\"doc-acknowledgments\">\n  <h2>Thanks</h2>\n"
         "<p>All</p>\n</section>\n"},
        {"no subtype", node("section", " ", "front_matter"), "",
         "<section class=\"front-matter \" role=\"doc-chapter\">\n\n</section>\n"},
        {"a subtype that would end the attribute", node("section", "X", "front_matter", "a\" onload=\"x"), "",
         "<section class=\"front-matter a&quot; onload=&quot;x\" role=\"doc-chapter\">\n  <h2>X</h2>\n\n"
         "</section>\n"},
        {"part with text of its own", node("part", "Book One", "body", {}, "<p>Its own words</p>"),
         "part_chapter_section",
         "<div style=\"page-break-before: always; text-align: center; padding-top: 3in; padding-bottom: 3in;\">"
         "<h2>Book One</h2></div>\n<section class=\"body-matter part-text\">\n<p>Its own words</p>\n</section>\n"},
        {"part without title", node("part", "  ", "body"), "anything",
         "<div style=\"page-break-before: always;\"></div>\n"},
        {"part hidden by the structure", node("part", "Book One", "body"), "chapter_section", ""},
        {"body section", node("section", "Night", "body", {}, "<p>Dark.</p>"), "",
         "<section class=\"body-matter\" id=\"night\" role=\"doc-chapter\">\n  <h2>Night</h2>\n<p>Dark.</p>\n"
         "</section>\n"},
        {"escaped title and its slug", node("chapter", "Tom & Jerry <2>", "back_matter"), "",
         "<section class=\"body-matter\" id=\"tom-jerry-2\" role=\"doc-chapter\">\n"
         "  <h2>Tom &amp; Jerry &lt;2&gt;</h2>\n\n</section>\n"},
        {"blank title", node("section", "   ", "body"), "",
         "<section class=\"body-matter\" role=\"doc-chapter\">\n\n</section>\n"},
        {"page break", node("section", "Break", "body", "page_break", "<p>after</p>"), "",
         "<section class=\"body-matter\" id=\"break\" role=\"doc-chapter\" style=\"page-break-before: always;\">\n"
         "<p>after</p>\n</section>\n"},
        {"illustration from a tree", node("section", "Map", "body", "illustration",
                                          R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"m"}]}]})"),
         "", "<section class=\"body-matter\" id=\"map\" role=\"doc-chapter\" style=\"page-break-before: always; "
             "text-align: center;\">\n<p>m</p>\n\n</section>\n"},
        {"another zone", node("section", "A", "appendix", {}, "<p>x</p>"), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = book;
        text.structure = c.structure;
        // The span views the case's node in place as an outline of length one, so no vector or
        // copy is needed.
        EXPECT_EQ(body_of(export_html_book(std::span(&c.node, 1), text)), std::string(title_page) + std::string(c.html));
    }
}

// The list of contents is drawn from the whole outline, so it names nodes that come after it. Of
// the five nodes here two are linked: the contents node itself, the part and the page break are
// left out, and a page break has no heading to point at.
TEST(ExportHtmlBook, TheContentsLinkToEachHeadedChapterAndSection)
{
    const ExportNode nodes[] = {
        node("section", "Contents", "front_matter", "toc"),
        node("part", "Book One", "body"),
        node("chapter", "Tom & Jerry", "body", {}, "<p>a</p>"),
        node("section", "Break", "body", "page_break"),
        node("section", "Notes", "back_matter"),
    };
    const std::string html = export_html_book(nodes, book);
    // The two entries are matched together with the list's opening and closing tags, so an extra
    // entry before, between or after them would fail the test. Back matter is listed like the
    // body, in outline order.
    EXPECT_NE(html.find("  <ol>\n    <li><a href=\"#tom-jerry\">Tom &amp; Jerry</a></li>\n"
                        "    <li><a href=\"#notes\">Notes</a></li>\n  </ol>\n"),
              std::string::npos)
        << html;
    // The link works because the section's id is the same slug as the link's target. If the two
    // were derived differently, the contents would point nowhere.
    EXPECT_NE(html.find("id=\"tom-jerry\""), std::string::npos);
}

// An empty outline leaves the frame of the page: head, title page and closing tags.
TEST(ExportHtmlBook, ThePageAroundTheBody)
{
    // The language goes into an attribute and the title into element text, so the first carries a
    // quote and the second carries angle brackets. Each must be escaped for the place where it
    // lands.
    const auto page = export_html_book({}, {.title = "A <b>", .author = "", .language = "de\"AT", .structure = ""});
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"de&quot;AT\">\n<head>\n  <meta charset=\"utf-8\">\n"));
    EXPECT_NE(page.find("  <title>A &lt;b&gt;</title>\n  <style>\n"), std::string::npos);
    // An empty author still gets its paragraph in HTML. The Markdown writer differs here and drops
    // the author line below the heading.
    EXPECT_NE(page.find("  <p class=\"author\"></p>\n</section>\n</body>\n</html>"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</html>"));
}

TEST(ExportMarkdown, HeadAuthorAndFrontMatter)
{
    // With no nodes the result is the head alone. The quotes are escaped inside the YAML string
    // but stay bare in the heading, where they have no meaning. The empty author is kept in the
    // front block and has no line below the heading. The date is handed in by the caller, which
    // keeps the expected text fixed.
    EXPECT_EQ(export_markdown({}, {.title = "Say \"Hi\"", .author = "", .language = "", .structure = ""}, "2025-05-02"),
              "---\ntitle: \"Say \\\"Hi\\\"\"\nauthor: \"\"\ndate: 2025-05-02\n---\n\n# Say \"Hi\"\n\n");
    // Backslashes and line feeds are escaped too, so the front block stays valid YAML.
    EXPECT_TRUE(export_markdown({}, {.title = "C:\\x\ny", .author = "A", .language = "", .structure = ""}, "d")
                    .starts_with("---\ntitle: \"C:\\\\x\\ny\"\nauthor: \"A\"\n"));

    // The nodes cover the ways front matter is treated: a dedication is written with its title and
    // text, the contents get a fixed notice in place of their stored text, and a title page is
    // skipped because the head has already given title and author.
    const ExportNode nodes[] = {
        node("section", "For M.", "front_matter", "dedication", "<p>For my mother</p>"),
        node("section", "T", "front_matter", "toc", "<p>ignored</p>"),
        node("section", "Title", "front_matter", "title_page", "<p>ignored</p>"),
        node("section", "Night", "body", {}, "<p>Dark.</p>"),
    };
    // Rules stand before, between and after the two front sections that are written, and the
    // skipped title page adds none. Front sections have headings of the second level, while the
    // section of the body has one of the first.
    EXPECT_EQ(export_markdown(nodes, {.title = "B", .author = "Ann", .language = "", .structure = ""}, "2025-05-02"),
              "---\ntitle: \"B\"\nauthor: \"Ann\"\ndate: 2025-05-02\n---\n\n# B\n\n*Ann*\n\n---\n\n"
              "## For M.\n\nFor my mother\n\n---\n\n"
              "## Table of Contents\n\n*[Auto-generated at export \u2014 see headings below]*\n\n---\n\n"
              "# Night\n\nDark.\n\n");
}

// The cases mirror those of the HTML page for single nodes of the body and back matter. A part and
// an illustration begin with blank lines of their own, and a part without a title shrinks to a
// page break.
TEST(ExportMarkdown, BodyNodes)
{
    const struct {
        const char* name;
        ExportNode node;
        std::string_view structure;
        // What the node adds after the head. A blank title with the stored word null adds nothing
        // at all. In the script case the line feed inside the title turns into a space, so the
        // text after it stays in the same heading and its # is escaped.
        std::string_view text;
    } cases[] = {
        {"part with text of its own", node("part", "Book One", "body", {}, "<p>Its own words</p>"), "",
         "\n\n# Book One\n\nIts own words\n\n"},
        {"part without title", node("part", " ", "body"), "", "\n\n\\pagebreak\n\n"},
        {"part hidden by the structure", node("part", "Book One", "body"), "chapter_section", ""},
        {"illustration", node("section", "Map", "body", "illustration", "<p>the map</p>"), "",
         "\n\n\\pagebreak\n\nthe map\n\n"},
        // A title is text: its Markdown characters and its HTML render as themselves.
        {"titles escaped", node("chapter", "*Important*", "back_matter"), "", "# \\*Important\\*\n\n"},
        {"a title of script", node("section", "<script>alert(1)</script>\n# not a heading", "body"), "",
         "# \\<script\\>alert(1)\\</script\\> \\# not a heading\n\n"},
        {"null content", node("section", "   ", "body", {}, "null"), "", ""},
        {"another zone", node("section", "A", "appendix", {}, "<p>x</p>"), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = book;
        text.structure = c.structure;
        // The head comes from the same function with an empty outline. That keeps the cases free
        // of the front block and ties them to whatever head the given book has.
        const auto head = export_markdown({}, text, "d");
        EXPECT_EQ(export_markdown(std::span(&c.node, 1), text, "d"), head + std::string(c.text));
    }
}

// Runs the conversion of one section's content directly, without head or heading. Content is
// stored as a JSON tree or as HTML, and both must lead to the same kind of Markdown.
TEST(SectionContentToMarkdown, TreesAndStoredHtmlAsMarkdown)
{
    const struct {
        const char* name;
        // Absent content and the word null, even with spaces around it, both give the empty text.
        // A JSON object counts as a tree when its type is exactly "doc"; with "Doc" it is passed
        // through as text.
        std::optional<std::string_view> stored;
        // The expected text has no line feed at its end. A heading of level 2 gets three # signs,
        // one level deeper than stored. The space of "dark " moves outside the stars, because a
        // closing star after a space would not end the emphasis. A fence is made longer than the
        // backticks it holds: text with three gets a fence of four, and a code run with one gets
        // two. The hostile case uses the raw string delimiter x because its text contains a
        // bracket followed by a quote.
        std::string_view text;
    } cases[] = {
        {"absent", std::nullopt, ""},
        {"null", " null ", ""},
        {"paragraphs apart; an empty one gives nothing",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"text":"One"}]},{"type":"paragraph"},
             {"type":"paragraph","content":[{"text":"Two"}]}]})",
         "One\n\nTwo"},
        {"marks, with the spaces of a run outside them; a line break",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"text":"A "},{"text":"dark ","marks":[{"type":"italic"}]},
             {"text":"night","marks":[{"type":"bold"},{"type":"italic"}]},{"type":"hardBreak"},
             {"text":"x","marks":[{"type":"code"}]},{"text":" 2*3_4"}]}]})",
         "A *dark* ***night***\\\n`x` 2\\*3\\_4"},
        {"a heading below the chapter's; an image by its source; a scene break",
         R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2},"content":[{"text":"H"}]},
             {"type":"image","attrs":{"src":"data:image/png;base64,AA=="}},{"type":"horizontalRule"},
             {"type":"paragraph","content":[{"text":"After"}]}]})",
         "### H\n\n![image](<data:image/png;base64,AA==>)\n\n* * *\n\nAfter"},
        {"lists and quotes keep their marks and nesting",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
               {"type":"listItem","content":[{"type":"paragraph","content":[{"text":"a"}]},
                 {"type":"orderedList","content":[{"type":"listItem","content":[
                   {"type":"paragraph","content":[{"text":"a1"}]}]}]}]},
               {"type":"listItem","content":[{"type":"paragraph","content":[{"text":"b"}]}]}]},
             {"type":"blockquote","content":[{"type":"paragraph","content":[{"text":"q1"}]},
               {"type":"paragraph","content":[{"text":"q2"}]}]}]})",
         "- a\n\n  1. a1\n- b\n\n> q1\n>\n> q2"},
        {"stored HTML; an image in the editor's assets by its file",
         "<p>Tom &amp; <em>Jerry</em></p><hr><ul><li>x</li><li>y</li></ul>"
         "<p>See <img alt=\"m\" src='asset://localhost/%2Fa%20b.png'> here</p>",
         "Tom \\& *Jerry*\n\n* * *\n\n- x\n- y\n\nSee\n\n![m](</a b.png>)\n\nhere"},
        {"an ordered list from its start, in a tree and in stored HTML",
         R"({"type":"doc","content":[{"type":"orderedList","attrs":{"start":1984},"content":[
               {"type":"listItem","content":[{"type":"paragraph","content":[{"text":"The year began."}]}]},
               {"type":"listItem","content":[{"type":"paragraph","content":[{"text":"It ended."}]}]}]},
             {"type":"image","attrs":{"src":"p.png","alt":"The *old* mill"}}]})",
         "1984. The year began.\n1985. It ended.\n\n![The \\*old\\* mill](<p.png>)"},
        {"stored HTML of an ordered list from its start; the list after it takes the other delimiter, or they would join",
         R"(<ol start="7"><li>seven</li><li>eight</li></ol><ol start="2001"><li>odyssey</li></ol><ol><li>one</li></ol>)",
         "7. seven\n8. eight\n\n2001) odyssey\n\n1. one"},
        // Text is text, code is fenced so that it cannot end its fence, and an image
        // keeps only a source that draws a picture.
        {"hostile text, code and pictures",
         R"x({"type":"doc","content":[{"type":"paragraph","content":[{"text":"<img src=x onerror=alert(1)> [a](javascript:x)"}]},
             {"type":"paragraph","content":[{"text":"1. `tick` and #"},{"text":"a`b","marks":[{"type":"code"}]}]},
             {"type":"codeBlock","content":[{"text":"```\n<script>alert(1)</script>"}]},
             {"type":"image","attrs":{"src":"javascript:alert(1)"}},
             {"type":"image","attrs":{"src":"x.png) <script>alert(1)</script>"}}]})x",
         "\\<img src=x onerror=alert(1)\\> \\[a\\](javascript:x)\n\n1\\. \\`tick\\` and \\#``a`b``\n\n"
         "````\n```\n<script>alert(1)</script>\n````\n\n![image](<x.png) \\<script\\>alert(1)\\</script\\>>)"},
        {"a tree of another type is HTML", R"({"type":"Doc"})", R"({"type":"Doc"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(section_content_to_markdown(c.stored), c.text);
    }
}

// Builds a node for the pandoc writer, whose node type carries no content. The texts are handed
// over separately in a map, and the parent and position given here are what the tree is made from.
ExportNodeShort outline_node(std::string id, std::string type, std::string title, std::optional<std::string> parent,
                             std::int64_t position, std::optional<std::string> subtype = {})
{
    // The values are matched to the fields by order and not by name. Several of them are strings,
    // so two in the wrong order would still compile.
    return {std::move(id), std::move(type), std::move(title), std::move(parent), position, std::move(subtype)};
}

// The document's tree text: between the author line and "</body>".
std::string tree_of(const std::string& html)
{
    // The first "</p>\n" of the document ends the author line, since the title block stands before
    // the tree. The 5 is the length of that text.
    const auto begin = html.find("</p>\n") + 5;
    return html.substr(begin, html.rfind("</body>") - begin);
}

// The list is given out of order on purpose: a child may come before its parent, and siblings are
// not sorted. The writer has to find the tree through the parent ids and order each group of
// siblings by position.
TEST(BookHtmlForPandoc, TheTreeInPositionOrderWithChapterAndSectionTexts)
{
    // The roots sort as p, x, c2 by their positions 0, 1 and 2, and the children of c as s, pb,
    // il, bare. The orphan names a parent that is not in the list, so it is never reached,
    // although it has a text. The node of type appendix writes nothing itself, but its child is
    // still visited.
    const std::vector<ExportNodeShort> nodes = {
        outline_node("c2", "chapter", "Second", std::nullopt, 2),
        outline_node("s", "section", "Scene", "c", 0),
        outline_node("c", "chapter", "Start", "p", 0),
        outline_node("p", "part", "One", std::nullopt, 0),
        outline_node("orphan", "section", "Lost", "nobody", 0),
        outline_node("pb", "section", "Break", "c", 1, "page_break"),
        outline_node("il", "section", "Map", "c", 2, "illustration"),
        outline_node("bare", "section", " ", "c", 3),
        outline_node("x", "appendix", "Odd", std::nullopt, 1),
        outline_node("xc", "section", "Under odd", "x", 0),
    };
    // Keyed by node id. A node with no entry, such as c2 or xc, gets its heading and nothing below
    // it, and the blank-titled bare leaves no trace.
    const ContentMap contents = {
        {"s", "<p>Hi</p>"},
        {"c", R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"Opening"}]}]})"},
        {"pb", "<p>after</p>"},
        {"il", "<img src=\"m.png\">"},
        {"orphan", "<p>never</p>"},
    };
    // Kept apart from the rest so that the same remaining text can be expected once more when
    // parts are hidden.
    const std::string part = "<div style=\"page-break-before: always; text-align: center; padding-top: 3in; "
                             "padding-bottom: 3in;\"><h2>One</h2></div>\n";
    // Chapters are h3 and sections h4, whether or not a part stands above them. The page break and
    // the illustration give their page break and content without their titles. The empty line
    // after "Opening" appears because a text made from a tree already ends with a line feed.
    const std::string rest = "<h3>Start</h3>\n<p>Opening</p>\n\n<h4>Scene</h4>\n<p>Hi</p>\n"
                             "<div style=\"page-break-before: always;\"></div>\n<p>after</p>\n"
                             "<div style=\"page-break-before: always; text-align: center;\"></div>\n"
                             "<div style=\"text-align: center;\"><img src=\"m.png\"></div>\n"
                             "<h4>Under odd</h4>\n<h3>Second</h3>\n";
    EXPECT_EQ(tree_of(book_html_for_pandoc(nodes, contents, book)), part + rest);
    auto no_parts = book;
    // Hiding the parts removes the part's own block but not its children: chapter c, whose parent
    // is p, is still written in the same place and with the same heading level.
    no_parts.structure = "chapter_section";
    EXPECT_EQ(tree_of(book_html_for_pandoc(nodes, contents, no_parts)), rest);
}

TEST(BookHtmlForPandoc, HeadAndLanguage)
{
    // No nodes and no texts leave the head and the title block. The three values hold characters
    // that need escaping in an attribute, in the title and in element text.
    const auto html = book_html_for_pandoc({}, {}, {.title = "T <1>", .author = "A & B", .language = "x\"y",
                                                    .structure = ""});
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"x&quot;y\">\n"));
    EXPECT_NE(html.find("  <title>T &lt;1&gt;</title>\n"), std::string::npos);
    // The title is escaped here a second time for its heading. The body closes straight after the
    // author line, so an empty tree adds not even a blank line.
    EXPECT_TRUE(html.ends_with("  <h1>T &lt;1&gt;</h1>\n  <p class=\"author\">A &amp; B</p>\n</body>\n</html>"));
}

} // namespace
} // namespace folvane::commands::exports
