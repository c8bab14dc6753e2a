// Stored HTML rebuilt for an exported page: text and structure kept, code and unsafe
// links dropped, whatever the spelling.
#include "folvane/utils/html/sanitize_html.hpp"

#include <gtest/gtest.h>

namespace folvane::utils::html {
namespace {

// Runs a table of input and output pairs through sanitize_html and compares each result as an
// exact string, so the spelling of the output is fixed as well as its meaning. The rows separate
// three outcomes: an element dropped with all it holds (script, style, svg, template), a tag
// dropped while its text stays (form, button, blink), and an element kept without the refused
// attribute, as when a javascript: link leaves a bare <a>x</a>. Rows do not depend on each other,
// so a new case is one more row.
TEST(SanitizeHtml, KeepsTextAndStructureAndDropsWhatRunsCode)
{
    // The rows fill the members by position. Two of them are views of the same type, so html and
    // expected swapped in a row would still compile and test the wrong direction.
    const struct {
        const char* name;
        // The view points into a string literal, which outlives the test. C++ escapes are resolved
        // first: "java\tscript:" holds a real tab, and "u\\72l(x)" holds one backslash, which CSS
        // reads as url(x).
        std::string_view html;
        // Spelled as the serializer writes it: colspan=2 comes back as colspan="2", <hr /> as
        // <hr/>, while <br> and <br/> each stay as they were. A double quote becomes &quot; inside
        // an attribute value but stays plain in text, as the row with the unclosed tag shows.
        std::string_view expected;
    } cases[] = {
        // What the editor and the importers write comes through.
        {"paragraphs and marks", "<p>A <strong>bold</strong> and <em>quiet</em> road.</p>",
         "<p>A <strong>bold</strong> and <em>quiet</em> road.</p>"},
        {"entities stay", "<p>Tom &amp; Jerry &lt;2&gt;</p>", "<p>Tom &amp; Jerry &lt;2&gt;</p>"},
        {"a safe link, an image and an alignment",
         "<p style=\"text-align: center\"><a href=\"https://example.org\" target=\"_blank\">site</a>"
         "<img src=\"data:image/png;base64,iVBO\" alt=\"map\"></p>",
         "<p style=\"text-align: center\"><a href=\"https://example.org\">site</a>"
         "<img src=\"data:image/png;base64,iVBO\" alt=\"map\"></p>"},
        {"void elements in either spelling", "<p>a<br>b<br/>c</p><hr />", "<p>a<br>b<br/>c</p><hr/>"},
        {"a table", "<table><tr><td colspan=2 onclick=x>c</td></tr></table>",
         "<table><tr><td colspan=\"2\">c</td></tr></table>"},
        // Script in every spelling, with all it holds.
        {"a script", "<p>a</p><script>alert(1)</script><p>b</p>", "<p>a</p><p>b</p>"},
        {"a script in capitals", "<SCRIPT type=x>alert('</p>')</SCRIPT >z", "z"},
        {"a script that looks closed", "<script/>alert(1)</script>z", "z"},
        {"a script never closed", "<p>a</p><script>alert(1)", "<p>a</p>"},
        {"a style sheet", "<style>body{display:none}</style>x", "x"},
        {"a frame, an object, an embed", "<iframe src=x></iframe><object data=x><p>in</p></object><embed src=x>y", "y"},
        {"SVG with its script", "<svg><svg><script>alert(1)</script></svg><p>in</p></svg>after", "after"},
        {"MathML", "<math><mi>x</mi></math>after", "after"},
        {"a template", "<template><img src=x onerror=alert(1)></template>after", "after"},
        {"page settings", "<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\"><base href=x>"
                          "<link rel=stylesheet href=x>after",
         "after"},
        {"a form's fields, their text kept", "<form action=x><input value=v><button>Go</button></form>", "Go"},
        // Handlers and dangerous attributes.
        {"handlers", "<p onclick=\"alert(1)\" ONMOUSEOVER=x class=\"c\">t</p>", "<p class=\"c\">t</p>"},
        {"an image's handler", "<img src=\"a.png\" onerror=\"alert(1)\">", "<img src=\"a.png\">"},
        {"a script link", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
        {"a script link spelt with entities", "<a href=\"java&#115;cript&colon;alert(1)\">x</a>", "<a>x</a>"},
        {"a script link with a tab", "<a href=\"java\tscript:alert(1)\">x</a>", "<a>x</a>"},
        {"a vbscript link, a data link, a file link",
         "<a href=vbscript:x>1</a><a href='data:text/html,x'>2</a><a href=file:///etc/passwd>3</a>",
         "<a>1</a><a>2</a><a>3</a>"},
        {"an in-book link and a mail", "<a href=\"#ch-2\">n</a><a href=\"mailto:a@b.org\">m</a>",
         "<a href=\"#ch-2\">n</a><a href=\"mailto:a@b.org\">m</a>"},
        {"an SVG picture by data", "<img src=\"data:image/svg+xml;base64,PHN2Zz4=\" alt=\"a\">", "<img alt=\"a\">"},
        {"a style that fetches", "<span style=\"background:url(javascript:alert(1))\">t</span>", "<span>t</span>"},
        {"a style with an escape", "<span style=\"background:u\\72l(x)\">t</span>", "<span>t</span>"},
        {"a value that closes its quote", "<p title='a\"><script>alert(1)</script>'>t</p>",
         "<p title=\"a&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">t</p>"},
        // Structure: end tags matched, the rest closed.
        {"a stray end tag", "</section></body><p>x</p>", "<p>x</p>"},
        {"an element left open", "<p><em>x", "<p><em>x</em></p>"},
        {"an end tag closing what it holds", "<div><p><em>x</div>y", "<div><p><em>x</em></p></div>y"},
        // What is no tag is text.
        {"a less-than sign", "a < b > c", "a &lt; b &gt; c"},
        {"a tag never closed", "a <p title=\"x", "a &lt;p title=\"x"},
        {"comments and a doctype", "<!DOCTYPE html><!-- <script>alert(1)</script> -->x<?php x ?>", "x"},
        {"an unknown element's text kept", "<blink>x</blink><custom-el a=b>y</custom-el>", "xy"},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure reported in this pass; without it every failure would
        // point at the same line below. It ends with the pass, so names do not pile up.
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT: a mismatch is recorded and the loop goes on, so one run shows
        // every failing row.
        EXPECT_EQ(sanitize_html(c.html), c.expected);
    }
}

} // namespace
} // namespace folvane::utils::html
