// The HTML of single editor blocks: element per type, marks, lists, and escaping.
#include "folvane/utils/html/escape_html.hpp"
#include "folvane/utils/html/node_to_html.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace folvane::utils::html {
namespace {

using Json = nlohmann::ordered_json;

// Parses small JSON nodes and compares the HTML written for them character by character, so line
// ends and list indentation count as much as the tags. The table gives each block type a normal
// form and its odd attributes; the later tests cover mark nesting, escaping and the line breaks
// inside list items. The last one calls list_to_html directly, without the list element around the
// items.
TEST(NodeToHtml, WritesEachBlockType)
{
    // Heading levels show two different rules: 0 and 9 are clamped to h1 and h6, while a missing
    // level, -1 or the text "4" falls back to h2. A list's start is written only for 3 here; 1, -2
    // and the text "7" leave a plain ol.
    const struct {
        const char* name;
        const char* node;
        // Empty where the node writes nothing at all, as for a value that is no object or an image
        // whose source is refused. An unknown or missing type still keeps its text, as a
        // paragraph.
        const char* html;
    } cases[] = {
        {"paragraph", R"({"type":"paragraph","content":[{"type":"text","text":"Hi"}]})", "<p>Hi</p>\n"},
        {"empty paragraph", R"({"type":"paragraph"})", "<p></p>\n"},
        {"heading level", R"({"type":"heading","attrs":{"level":3},"content":[{"type":"text","text":"T"}]})",
         "<h3>T</h3>\n"},
        {"heading without level", R"({"type":"heading"})", "<h2></h2>\n"},
        {"heading level 0", R"({"type":"heading","attrs":{"level":0}})", "<h1></h1>\n"},
        {"heading level above 6", R"({"type":"heading","attrs":{"level":9}})", "<h6></h6>\n"},
        {"heading level negative", R"({"type":"heading","attrs":{"level":-1}})", "<h2></h2>\n"},
        {"heading level as text", R"({"type":"heading","attrs":{"level":"4"}})", "<h2></h2>\n"},
        {"code block", R"({"type":"codeBlock","content":[{"type":"text","text":"a < b"}]})",
         "<pre><code>a &lt; b</code></pre>\n"},
        {"blockquote", R"({"type":"blockquote","content":[{"type":"paragraph","content":[{"text":"q"}]}]})",
         "<blockquote>\n<p>q</p>\n</blockquote>\n"},
        {"bullet list",
         R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph",)"
         R"("content":[{"text":"one"}]}]},{"type":"listItem"}]})",
         "<ul>\n  <li><p>one</p></li>\n  <li></li>\n</ul>\n"},
        {"ordered list from 3", R"({"type":"orderedList","attrs":{"start":3},"content":[{"content":[{"type":"paragraph"}]}]})",
         "<ol start=\"3\">\n  <li><p></p></li>\n</ol>\n"},
        {"ordered list from 1", R"({"type":"orderedList","attrs":{"start":1},"content":[]})", "<ol>\n</ol>\n"},
        {"ordered list from no number", R"({"type":"orderedList","attrs":{"start":"7"},"content":[]})", "<ol>\n</ol>\n"},
        {"ordered list from a negative", R"({"type":"orderedList","attrs":{"start":-2},"content":[]})", "<ol>\n</ol>\n"},
        {"rule", R"({"type":"horizontalRule"})", "<hr/>\n"},
        {"unknown type with text", R"({"type":"callout","content":[{"text":"a"},{"text":"b"}]})", "<p>ab</p>\n"},
        {"image", R"({"type":"image","attrs":{"src":"x.png"}})", "<img src=\"x.png\" alt=\"\"/>\n"},
        {"image with a description", R"({"type":"image","attrs":{"src":"x.png","alt":"A \"red\" <door>"}})",
         "<img src=\"x.png\" alt=\"A &quot;red&quot; &lt;door&gt;\"/>\n"},
        {"image of no picture", R"j({"type":"image","attrs":{"src":"javascript:alert(1)","alt":"x"}})j", ""},
        {"no type at all", R"({"content":[{"text":"t"}]})", "<p>t</p>\n"},
        {"not an object", R"(42)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Json::parse throws on malformed text, so a mistyped row ends the test there instead of
        // failing one comparison.
        EXPECT_EQ(node_to_html(Json::parse(c.node)), c.html);
    }
}

TEST(NodeToHtml, WrapsMarksFirstInnermostAndBreaksLines)
{
    // Marks wrap in array order, so bold then italic gives strong inside em. The empty bold text
    // must leave no empty strong element behind, and the link mark to "x" adds no tag around the
    // code.
    const Json node = Json::parse(R"({"type":"paragraph","content":[
        {"type":"text","text":"bi","marks":[{"type":"bold"},{"type":"italic"}]},
        {"type":"hardBreak"},
        {"type":"text","text":"link","marks":[{"type":"link","attrs":{"href":"x"}},{"type":"code"}]},
        {"type":"text","text":"","marks":[{"type":"bold"}]},
        {"type":"text","text":"us","marks":[{"type":"underline"},{"type":"strike"}]}]})");
    EXPECT_EQ(node_to_html(node), "<p><em><strong>bi</strong></em><br/><code>link</code><s><u>us</u></s></p>\n");
}

TEST(NodeToHtml, EscapesEveryText)
{
    const Json node = Json::parse(R"({"type":"heading","attrs":{"level":1},
        "content":[{"type":"text","text":"<script>alert(\"&\")</script>"}]})");
    // Quotes stay bare in element text, unlike in the alt attribute of the table above, where they
    // become &quot;.
    EXPECT_EQ(node_to_html(node), "<h1>&lt;script&gt;alert(\"&amp;\")&lt;/script&gt;</h1>\n");
    // The text sits on the unknown node itself, not in its content, and is still escaped and kept.
    EXPECT_EQ(node_to_html(Json::parse(R"({"type":"mystery","text":"<b>"})")), "<p>&lt;b&gt;</p>\n");
    // Input is taken as literal characters, not as ready HTML, so an existing entity has its
    // ampersand escaped again; escaping twice would show in the page.
    EXPECT_EQ(escape_html("&lt;"), "&amp;lt;");
}

TEST(NodeToHtml, ListItemsKeepInnerBreaksAndLoseTheLast)
{
    const Json list = Json::parse(R"({"type":"bulletList","content":[{"content":[
        {"type":"paragraph","content":[{"text":"a"}]},{"type":"horizontalRule"}]}]})");
    // Both blocks end in a line break: the one after the paragraph stays, the one after the rule
    // is cut so that the closing li follows directly.
    EXPECT_EQ(list_to_html(list), "  <li><p>a</p>\n<hr/></li>\n");
}

} // namespace
} // namespace folvane::utils::html
