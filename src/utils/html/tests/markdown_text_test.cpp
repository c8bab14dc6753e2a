// Writers' text in a Markdown file: escaped so that it renders as itself; Markdown from
// elsewhere defused, its markup kept.
#include "folvane/utils/html/markdown_text.hpp"

#include <gtest/gtest.h>

namespace folvane::utils::html {
namespace {

// Exact-string checks of the Markdown helpers, each row independent of the others. The first test
// takes plain text that has to lose its Markdown meaning, so marks gain a backslash; the single
// calls after its table cover line starts, link destinations, fences and code spans. The second
// feeds whole Markdown to defuse_markdown, which leaves markup and code alone, puts a backslash
// before a "<" that opens HTML, and turns a refused link target into "#".
TEST(MarkdownText, TextRendersAsItself)
{
    const struct {
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"A quiet road.", "A quiet road."},
        {"<script>alert(1)</script>", "\\<script\\>alert(1)\\</script\\>"},
        {"*Important* and _this_", "\\*Important\\* and \\_this\\_"},
        {"[site](javascript:alert(1))", "\\[site\\](javascript:alert(1))"},
        {"Tom & Jerry &lt;", "Tom \\& Jerry \\&lt;"},
        {"`code` ~strike~ a|b \\", "\\`code\\` \\~strike\\~ a\\|b \\\\"},
        {"C# and #tag", "C\\# and \\#tag"},
        // Only at the start of a line, after its indentation.
        {"- item\n  + more\n= rule", "\\- item\n  \\+ more\n\\= rule"},
        {"well-known, 1+1=2", "well-known, 1+1=2"},
        {"1984. A year\n2) two\nin 1984. yes", "1984\\. A year\n2\\) two\nin 1984. yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(escape_markdown(c.text), c.expected);
    }
    // With false the text continues a line, so its leading "-" cannot start a list and stays bare;
    // the table's default call escapes it.
    EXPECT_EQ(escape_markdown("- not first", false), "- not first");
    EXPECT_EQ(escape_markdown_line("Two\r\nlines\n\n# here"), "Two lines \\# here");
    // The angle brackets let the space and ")" stand as they are; "<", ">" and the backslash are
    // escaped, and the line break is dropped.
    EXPECT_EQ(markdown_destination("a b)<c>\\\nd"), "<a b)\\<c\\>\\\\d>");
    EXPECT_EQ(code_fence("no ticks", '`', 3), "```");
    // The fence must outrun the longest run inside: four ticks need five, while text without ticks
    // gets the minimum of three.
    EXPECT_EQ(code_fence("a ```` b", '`', 3), "`````");
    EXPECT_EQ(markdown_code_span("a`b"), "``a`b``");
    // A tick at the edge would merge with the delimiter, so a space pads both sides; the inner
    // tick of "a`b" needs none.
    EXPECT_EQ(markdown_code_span("`x"), "`` `x ``");
}

TEST(MarkdownText, ForeignMarkdownKeepsItsMarkupButNoCode)
{
    // A script scheme spelt with an entity or a backslash is refused too, and the link keeps its
    // text and title: only the target changes.
    const struct {
        const char* name;
        std::string_view markdown;
        std::string_view expected;
    } cases[] = {
        {"plain markup", "# Title\n\n**bold** [site](https://example.org) ![map](map.png)",
         "# Title\n\n**bold** [site](https://example.org) ![map](map.png)"},
        {"raw HTML", "<script>alert(1)</script>\n<img src=x onerror=alert(1)>",
         "\\<script>alert(1)\\</script>\n\\<img src=x onerror=alert(1)>"},
        {"a comment and a declaration", "<!-- x --><!DOCTYPE x><?x?>", "\\<!-- x -->\\<!DOCTYPE x>\\<?x?>"},
        {"a safe autolink stays", "<https://example.org> and <mailto:a@b.org>", "<https://example.org> and <mailto:a@b.org>"},
        {"an unsafe autolink is text", "<javascript:alert(1)>", "\\<javascript:alert(1)>"},
        {"script links", "[a](javascript:alert(1)) [b](<vbscript:x> \"t\") [c](java&#115;cript:x) [d](java\\script:x)",
         "[a](#) [b](# \"t\") [c](#) [d](#)"},
        {"a link with parentheses", "[a](https://example.org/x_(y)) tail", "[a](https://example.org/x_(y)) tail"},
        {"an image of SVG data", "![x](data:image/svg+xml;base64,PHN2Zz4=)", "![x](#)"},
        {"a link definition", "[ref]: javascript:alert(1)\n  [ok]: https://example.org", "[ref]: #\n  [ok]: https://example.org"},
        // Code is left as it is.
        {"a code span", "`<b>` and ``a ` <i>``", "`<b>` and ``a ` <i>``"},
        {"a fenced block", "```html\n<script>x</script>\n```\n<b>", "```html\n<script>x</script>\n```\n\\<b>"},
        {"an escaped less-than", "\\<b>", "\\<b>"},
        {"a less-than that opens nothing", "a < b", "a < b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defuse_markdown(c.markdown), c.expected);
    }
}

} // namespace
} // namespace folvane::utils::html
