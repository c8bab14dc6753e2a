/*
 * Holds tables of stored chapter text and the exact markup that must come out, checked through two
 * entry points. html_to_markup takes HTML and gives a plain string; content_to_markup first finds
 * out which stored form it was handed, then returns either markup or an error text and adds the
 * pictures it finds to the caller's image list. Most results are also parsed again by
 * markup_test::parse_errors, so an expected string has to be valid markup as well as equal. Cases
 * are independent of one another, with a fresh image list wherever one is needed.
 */
#include "folvane/utils/tessary_converter/content_markup.hpp"

#include "markup_check.hpp"

#include <gtest/gtest.h>

using namespace folvane::utils::tessary_converter;

namespace {

// The constant brings its own blank lines. After a paragraph, which already ends in two line
// feeds, four stand in a row before the break, and the expected strings must count them.
const char* const page_break = "\n\n#pagebreak(weak: true)\n\n";

} // namespace

// Comparison is exact, trailing blank lines included. Nesting adds two blanks for each list level:
// an item b inside item a gives "- a", then "  - b". Bold that touches letters on both sides, as
// in un<b>bold</b>ed, takes the function form #strong[bold], while bold between blanks takes
// stars. A page break inside a block quote vanishes along with its label.
TEST(HtmlToMarkup, WritesStoredHtml)
{
    const struct {
        const char* html;
        // An owning string, because the page break rows are joined at run time and a bare pointer
        // to such a temporary would dangle.
        std::string expected;
    } cases[] = {
        {"<p>Hello <b>world</b> &amp; more</p>", "Hello *world* & more\n\n"},
        {"<H2 class=\"x\">Title</h2 >", "== Title\n\n"},
        {"<p>   </p>", ""},
        {"<p>&nbsp;</p>", ""},
        {"<h3></h3>", "=== \n\n"},
        {"<ul><li>a</li><li>b</li></ul>", "- a\n- b\n"},
        {"<li><p>x</p></li>", "- x\n"},
        {"<p>a<br/>b</p>", "a\\ b\n\n"},
        {"<h2>a<br>b</h2>", "== a\\ b\n\n"},
        {"<p>a</p><div data-page-break=\"\">\u2014 page break \u2014</div><p>b</p>",
         std::string("a\n\n") + page_break + "b\n\n"},
        {"<p>price [10] #1</p>", "price \\[10\\] \\#1\n\n"},
        {"<P>Upper</P>", "Upper\n\n"},
        {"<p><i>a</i> <u>b</u> <s>c</s> <del>d</del> <strong>e</strong> <em>f</em> <code>g</code> "
         "<span style=\"color: red\">h</span> <a href=\"x\">i</a><img src=\"y\"></p>",
         "_a_ #underline[b] #strike[c] #strike[d] *e* _f_ g h i\n\n"},
        {"<p><b><i>both</i></b></p>", "*_both_*\n\n"},
        {"<!-- a comment --><p>a</p>", "a\n\n"},
        // entities are text: decoded after the tags are read, numeric ones too, once
        {"<p>x &lt;b&gt; y</p>", "x \\<b\\> y\n\n"},
        {"<p>&amp;lt; &quot;q&quot; &apos;s &#39;t</p>", "&lt; \"q\" 's 't\n\n"},
        {"<p>&#8212;&#x2014;&#X2014; &#0; &#xD800; &copy; &lol; & x</p>",
         "\u2014\u2014\u2014 &\\#0; &\\#xD800; \u00A9 &lol; & x\n\n"},
        // a scene break
        {"<p>a</p><hr><p>b</p>", "a\n\n#block(width: 100%, above: 1em, below: 1em)[#align(center)[\\* \\* \\*]]\n\nb\n\n"},
        // block quotes, numbered lists, h5 and h6
        {"<blockquote>quoted text </blockquote>", "#quote(block: true)[\nquoted text \n\n]\n\n"},
        {"<blockquote><p>a</p><p>b</p></blockquote>", "#quote(block: true)[\na\n\nb\n\n]\n\n"},
        {"<ol><li>one</li><li>two</li></ol>", "1. one\n+ two\n"},
        {"<ol start=\"1984\"><li>one</li><li>two</li></ol><OL START='0'><li>z</li></ol><ol><li>y</li></ol>",
         "1984. one\n+ two\n0. z\n1. y\n"},
        {"<ol start=\"x\"><li>one</li></ol>", "1. one\n"},
        {"<h5>five</h5><h6>six</h6>", "===== five\n\n====== six\n\n"},
        // text outside the blocks is paragraphs; nothing is dropped
        {"just words", "just words\n\n"},
        {"<p>a</p>tail <b>bold</b>", "a\n\ntail *bold*\n\n"},
        {"<p>unclosed", "unclosed\n\n"},
        {"<p>a < b</p>", "a \\< b\n\n"},
        // structure
        {"<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", "- a\n  - b\n- c\n"},
        {"<ul><li>a<p>more</p></li></ul>", "- a\n\n  more\n"},
        {"<ul><li>a<li>b</ul>", "- a\n- b\n"},
        {"<ul><li>a</li><blockquote>q </blockquote><li>b</li></ul>", "- a\n- #quote(block: true)[\n  q \n\n  ]\n- b\n"},
        {"<li>bare</li><p>after</p>", "- bare\nafter\n\n"},
        {"<blockquote><p>a</p><div data-page-break>x</div></blockquote>", "#quote(block: true)[\na\n\n]\n\n"},
        {"<div data-page-break>\n\u2014 page break \u2014\n</DIV>", page_break},
        {"<div>one</div><div>two</div>", "one\n\ntwo\n\n"},
        {"<p>a</p></li></ul></p>", "a\n\n"},
        // tags do not have to balance: marks are opened and closed per kind
        {"<p><b>open</p><p>next</b> after</p>", "*open*\n\n*next* after\n\n"},
        {"<p>a</b></i>b</p>", "ab\n\n"},
        {"<p><b class=\"x\">b</b></p>", "*b*\n\n"},
        {"<p>un<b>bold</b>ed</p>", "un#strong[bold]ed\n\n"},
        {"<p>line\nfeed</p>", "line feed\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        const std::string markup = html_to_markup(c.html);
        EXPECT_EQ(markup, c.expected);
        // Equality alone would accept a wrong expectation that the converter happens to share; the
        // parse shows that the markup is also well formed. The empty vector's type is spelled out
        // because the macro cannot deduce it from bare braces.
        EXPECT_EQ(markup_test::parse_errors(markup), std::vector<std::string>{});
    }
}

// No time limit is set: work that grows with the square of the input shows as a very long run, and
// recursion that goes too deep as a crash.
TEST(HtmlToMarkup, NestingAndBrokenTagsStayLinear)
{
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"deep quotes", [] {
             std::string s;
             for (int i = 0; i < 5000; ++i)
                 s += "<blockquote>";
             // The word stands behind every opening tag, so it reaches the output only if the
             // converter gets through all 5000 levels without giving up or dropping the rest.
             return s + "deep";
         }()},
        {"deep lists", [] {
             std::string s;
             for (int i = 0; i < 5000; ++i)
                 s += "<ul><li>";
             return s + "deep";
         }()},
        {"tags that never close", std::string(20000, '<') + "<p" + std::string(20000, 'a') + "deep"},
        {"comments that never end", [] {
             // None of the 20000 openers has an end. Searching to the end of the text anew for
             // each would read about 800 million characters, from an input of only 80000.
             std::string s;
             for (int i = 0; i < 20000; ++i)
                 s += "<!--";
             return s + "deep";
         }()},
        {"page breaks that never end", [] {
             // The label of a closed page break is dropped, but here no div is ever closed, so the
             // text after the openers has to be kept.
             std::string s;
             for (int i = 0; i < 20000; ++i)
                 s += "<div data-page-break>";
             return s + "deep";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string markup = html_to_markup(c.html);
        // The full output is not spelled out for these inputs; that the last word survives and the
        // markup parses is what counts.
        EXPECT_NE(markup.find("deep"), std::string::npos);
        EXPECT_EQ(markup_test::parse_errors(markup), std::vector<std::string>{});
    }
}

// The first character after white space, a no-break space included, decides: "<" leads to HTML and
// "{" to a document tree. The other forms listed give empty markup and no error. "Plain words"
// therefore yields nothing here, although html_to_markup turns bare words into a paragraph.
TEST(ContentToMarkup, TellsTheStoredFormsApart)
{
    const struct {
        const char* stored;
        std::string expected;
    } cases[] = {
        {"", ""},
        {" \n\t\u00A0", ""},
        {"null", ""},
        {"Plain words", ""},
        {"[1, 2]", ""},
        {"  <p>x</p>  ", "x\n\n"},
        {"\n {\"type\":\"doc\",\"content\":[{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"t\"}]}]}",
         "t\n\n"},
        {"{\"type\":\"doc\"}", ""},
    };
    for (const auto& c : cases) {
        MarkupImages images;
        // A result that holds an error never equals a string, so this also checks that each
        // conversion succeeded.
        EXPECT_EQ(content_to_markup(c.stored, images, true, "asterisks", ""), c.expected) << c.stored;
    }

    // An opening brace commits the text to JSON: an object that is cut short is an error, not
    // empty markup like the unrecognised forms above.
    MarkupImages images;
    const auto broken = content_to_markup("  {\"type\":\"doc\"", images, true, "asterisks", "");
    // Must stop the test here, since error() may be read only when there is no value.
    ASSERT_FALSE(broken.has_value());
    EXPECT_TRUE(broken.error().starts_with("Invalid TipTap JSON: ")) << broken.error();
    // Something has to follow the prefix, so that the message says what went wrong in the JSON.
    EXPECT_GT(broken.error().size(), std::string_view("Invalid TipTap JSON: ").size());
}

TEST(ContentToMarkup, PassesTheSettingsToDocumentTrees)
{
    // One picture is already in the list, so the next is named img_2. Numbering goes on from the
    // list handed in, which keeps names distinct when several contents share it.
    MarkupImages images = {{"img_1.png", "x"}};
    const auto markup = content_to_markup(
        R"({"content":[{"type":"heading","content":[{"type":"text","text":"C"}]},{"type":"horizontalRule"},)"
        R"({"type":"image","attrs":{"src":"data:image/gif;base64,R0lGODlh"}}]})",
        images, false, "custom", "* * *");
    ASSERT_TRUE(markup.has_value()) << markup.error();
    // The heading has no level and comes out as level one, with the chapter opening around it. The
    // custom scene break is escaped, so its stars are set as characters and do not switch bold on.
    EXPECT_EQ(*markup, "#pagebreak(weak: true)\n#is-chapter-start.update(true)\n#metadata(none) <chapter-opening>\n#v(2in)\n= C\n#v(0.5in)\n"
                       "#is-chapter-start.update(false)\n\n#block(width: 100%, above: 1em, below: 1em)[#align(center)[\\* \\* \\*]]\n\n"
                       "#image(\"img_2.gif\", width: 80%)\n\n");
    // The list receives the decoded bytes, not the base64 text, and the extension follows the
    // media type in the data address.
    EXPECT_EQ(images.back(), (MarkupImage{"img_2.gif", "GIF89a"}));
}

// A picture inside a paragraph ends it: "a" is closed, the image stands alone, and "b" begins a
// new paragraph.
TEST(ContentToMarkup, AnImageInStoredHtmlStandsBetweenItsParagraphHalves)
{
    MarkupImages images;
    const auto markup = content_to_markup("<p>a<img alt='a gull' src='data:image/gif;base64,R0lGODlh'>b<img src=\"y.png\"></p>",
                                          images, false, "asterisks", "");
    ASSERT_TRUE(markup.has_value()) << markup.error();
    EXPECT_EQ(*markup, "a\n\n#image(\"img_1.gif\", width: 80%, alt: \"a gull\")\n\nb\n\n"); // a file's path is no image's bytes
    // Exactly one entry: the second picture, named by a path, leaves neither markup nor bytes
    // behind.
    EXPECT_EQ(images, (MarkupImages{{"img_1.gif", "GIF89a"}}));
    EXPECT_EQ(html_to_markup("<p>a<img src='data:image/gif;base64,R0lGODlh'></p>"), "a\n\n"); // nowhere to keep it
}
