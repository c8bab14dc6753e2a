// Stored HTML to Markdown and to plain text, attribute escaping, and the stored forms of
// a section's content.
#include "folvane/utils/html/escape_html.hpp"
#include "folvane/utils/html/html_to_markdown.hpp"
#include "folvane/utils/html/html_to_text.hpp"
#include "folvane/utils/html/section_content.hpp"

#include <gtest/gtest.h>

namespace folvane::utils::html {
namespace {

struct Case {
    std::string_view in;
    std::string_view out;
};

// As a backup writes it, to be read back by the program: the text as it was written.
TEST(HtmlToMarkdown, Conversions)
{
    const Case cases[] = {
        {"<h2>Title</h2><p>One <strong>two</strong> <em>three</em></p><ul><li>a</li><li>b</li></ul>",
         "## Title\n\nOne **two** _three_\n\n- a\n- b"},
        {"  <p>x</p>  ", "x"},
        {"   ", ""},
        {"", ""},
        {"<p>a</p>\n\n\n\n<p>b</p>", "a\n\nb"},
        {"<p><img src=\"asset://localhost/C%3A%5Cimg%5Ca%20b.png\"></p>", "![image](C:\\img\\a b.png)"},
        {"<p>before</p><img src=\"x.png\"><p>after</p>", "before\n\n![image](x.png)\n\nafter"},
        {"<img alt=x>", ""},
        {"<IMG SRC=\"p.png\">", ""},
        {"<b class=x>bold</b>", "bold"},
        {"<blockquote>q</blockquote>line<br>next<br/>third<br />end", "> q\n\nline\nnext\nthird\nend"},
        {"<H1>Big</H1>", "# Big"},
        {"<li class=x>item", "- item"},
        {"<h3 id=\"x\">Deep <i>nest <b>ed</b></i></h3>", "### Deep _nest **ed**_"},
        {"<p>%zz</p><img src=\"%E2%82%AC%FF\">", "%zz\n\n![image](€\uFFFD)"},
        {"{\"type\":\"doc\",\n   \"content\":[]}", "{\"type\":\"doc\",\n\"content\":[]}"},
        // Entities are decoded in text only, once, after the tags were found.
        {"Tom &amp; &quot;Jerry&quot; &#39;&apos;&nbsp;", "Tom & \"Jerry\" ''"},
        {"a &lt;b&gt; c", "a <b> c"},
        {"<p>x &gt; y</p>", "x > y"},
        {"&amp;lt; stays &amp;lt;", "&lt; stays &lt;"},
        {"&#8212; &#x2014; &#X41; &#0; &#xD800; &#99999999;", "— — A \uFFFD \uFFFD \uFFFD"},
        {"&unknown; &amp &#; &#xZZ;", "&unknown; &amp &#; &#xZZ;"},
        {"&copy; 2026 &mdash; &eacute;&Eacute; &hellip;&rsquo; &COPY;", "© 2026 — éÉ …’ &COPY;"},
        {"<img src=\"a&amp;b.png\">", "![image](a&b.png)"},
        // A ">" outside a tag and a "<" that opens no tag, or never closes, stay text.
        {"<p>a</p> 3 > 2", "a\n\n3 > 2"},
        {"a<b", "a<b"},
        {"x < y and <p>z</p>", "x < y and z"},
        {"<p>end<!-- a note -->s</p>", "ends"},
        {"<p>open <!-- never closed</p>", "open <!-- never closed</p>"},
        // A ">" inside a quoted attribute value does not end the tag.
        {"<img alt=\"a > b\" src=\"p.png\">", "![a > b](p.png)"},
        // An image keeps its description; a numbered list its numbers, from its start on.
        {"<img src=\"p.png\" alt=\"The [old] mill\">", "![The \\[old\\] mill](p.png)"},
        {"<img src=\"p.png\" alt=\"  \">", "![image](p.png)"},
        {"<ol start=\"1984\"><li>The year began.</li><li>It ended.</li></ol><p>x</p>",
         "1984. The year began.\n1985. It ended.\n\nx"},
        // A nested list's items stand on lines of their own, under the text of their item.
        {"<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>", "1. a\n   - b\n2. c"},
        {"<ul><li><p>a</p><ol start=\"9\"><li><p>b</p><ul><li>c</li></ul></li><li>d</li></ol></li><li>e</li></ul>",
         "- a\n\n  9. b\n\n     - c\n  10. d\n- e"},
        {"<ol start=\"-3\"><li>a</li></ol><li>b</li>", "1. a\n\n- b"},
        {"</P>after", "after"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_to_markdown(c.in, MarkdownText::AsWritten), c.out) << c.in;
}

// As an export writes it, to be rendered: the text renders as itself, the marks of the
// tags stay marks, and an image keeps only a source that draws a picture.
TEST(HtmlToMarkdown, AnExportIsEscapedForRendering)
{
    const Case cases[] = {
        {"<h2>Title</h2><p>One <strong>two</strong></p><ul><li>a</li></ul>", "## Title\n\nOne **two**\n\n- a"},
        {"<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>", "\\<script\\>alert(1)\\</script\\>"},
        {"<p>[site](javascript:alert(1)) *x* &amp;lt;</p>", "\\[site\\](javascript:alert(1)) \\*x\\* \\&lt;"},
        {"<p>- not a list</p><p>1. nor this</p>", "\\- not a list\n\n1\\. nor this"},
        {"<p><img src=\"asset://localhost/C%3A%5Cimg%5Ca%20b.png\"></p>", "![image](<C:\\\\img\\\\a b.png>)"},
        {"<img src=\"x.png)&lt;script&gt;\">", "![image](<x.png)\\<script\\>>)"},
        {"<img src=\"javascript:alert(1)\"><img src=\"data:image/svg+xml;base64,PHN2Zz4=\">", ""},
        {"<img src=\"p.png\" alt=\"*Dawn* [1]\">", "![\\*Dawn\\* \\[1\\]](<p.png>)"},
        {"<ol start=\"7\"><li>seven</li></ol>", "7. seven"},
        {"<ul><li>a<ul><li>*b*</li></ul></li></ul>", "- a\n  - \\*b\\*"},
        {"<ol><li>a</li></ol><ol><li>b</li></ol>\n<ol><li>c</li></ol><p>x</p><ol><li>d</li></ol>", "1. a\n\n1) b\n\n1. c\n\nx\n\n1. d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_to_markdown(c.in), c.out) << c.in;
}

TEST(HtmlToText, Conversions)
{
    const Case cases[] = {
        {"", ""},
        {"<p>Tom &amp; Jerry</p><p>Next</p>", "Tom & Jerry\n\nNext"},
        {"<h2>Title</h2>\n\n\n\n<p>Body</p>", "Title\n\nBody"},
        {"<p><img src=\"asset://localhost/C%3A%5Cbooks%5Cpic.png\"></p>", "![image](C:\\books\\pic.png)"},
        {"<IMG SRC=\"a.png\">", ""},
        {"<ul><li>one</li><li>two <b>bold</b></li></ul><blockquote><p>q1</p><p>q2</p></blockquote>",
         "one\ntwo bold\nq1\n\nq2"},
        {"line<br>two<br/>three<br />four", "line\ntwo\nthree\nfour"},
        {"<h5>Small</h5><p>after</p>", "Small\n\nafter"},
        {"  \r\n<p> padded </p>\r\n  ", "padded"},
        // The mended cases: entities once, in text only; stray "<" and ">" kept.
        {"a &lt;b&gt; c &amp;amp;", "a <b> c &amp;"},
        {"a<b", "a<b"},
        {"5 > 3", "5 > 3"},
        {"&#x263A; &#9731;", "☺ ☃"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_to_text(c.in), c.out) << c.in;
}

TEST(EscapeHtml, TextAndAttributeForms)
{
    const struct {
        std::string_view in;
        std::string_view text;
        std::string_view attribute;
    } cases[] = {
        {"Tom & Jerry <3>", "Tom &amp; Jerry &lt;3&gt;", "Tom &amp; Jerry &lt;3&gt;"},
        {"O'Neil said \"hi\"", "O'Neil said \"hi\"", "O'Neil said &quot;hi&quot;"},
        {"&lt;", "&amp;lt;", "&amp;lt;"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape_html(c.in), c.text) << c.in;
        EXPECT_EQ(escape_html_attr(c.in), c.attribute) << c.in;
    }
}

TEST(SectionContent, FormsAndTheirHtml)
{
    const struct {
        const char* name;
        std::optional<std::string_view> stored;
        SectionContent::Form form;
        std::string_view html;
    } cases[] = {
        {"absent", std::nullopt, SectionContent::Form::Empty, ""},
        {"blank", " \n\t ", SectionContent::Form::Empty, ""},
        {"null", "  null  ", SectionContent::Form::Empty, ""},
        {"stored HTML trimmed", "  <p>x</p>  ", SectionContent::Form::Html, "<p>x</p>"},
        {"JSON of another shape", R"({"a":1})", SectionContent::Form::Html, R"({"a":1})"},
        {"a JSON number", "42", SectionContent::Form::Html, "42"},
        {"a tree whose type is not doc", R"({"type":"Doc","content":[]})", SectionContent::Form::Html,
         R"({"type":"Doc","content":[]})"},
        {"a tree", "\n {\"type\":\"doc\",\"content\":[{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\","
                   "\"text\":\"a < b\"}]},{\"type\":\"horizontalRule\"}]}",
         SectionContent::Form::Tree, "<p>a &lt; b</p>\n<hr/>\n"},
        {"a tree of one image", R"({"type":"doc","content":[{"type":"image","attrs":{"src":"data:image/png;base64,AA=="}}]})",
         SectionContent::Form::Tree, "<img src=\"data:image/png;base64,AA==\" alt=\"\"/>\n"},
        {"a tree without content", R"({"type":"doc"})", SectionContent::Form::Tree, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_section_content(c.stored).form, c.form);
        EXPECT_EQ(section_content_to_html(c.stored), c.html);
    }
}

} // namespace
} // namespace folvane::utils::html
