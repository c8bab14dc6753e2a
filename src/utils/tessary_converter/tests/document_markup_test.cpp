/*
 * Feeds small JSON documents to the converter and compares the returned markup character for
 * character with expected strings. The table tests loop over named cases and go through a convert
 * helper, which hands the settings on to document_to_markup; several also pass the result to
 * markup_test::parse_errors. The image test keeps one MarkupImages across its calls, so the img_N
 * names it expects depend on the order of those calls. The last tests build nesting relative to
 * max_block_nesting and call the lower entry points directly on single nodes.
 */
#include "folvane/utils/tessary_converter/document_markup.hpp"

#include "markup_check.hpp"

#include "folvane/utils/base64.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace folvane::utils::tessary_converter;
using folvane::utils::base64_encode;
using Json = nlohmann::ordered_json;

namespace {

// The defaults let a case name just what it changes with a designated initializer, as in {.recto =
// false}. Changing a default here changes what the cases that leave it out expect, chapter_a among
// them.
struct Settings {
    bool recto = true;
    const char* style = "asterisks";
    // Matters when style is "custom"; left empty with that style, the scene break is expected to
    // come out as the asterisks.
    const char* custom = "";
};

// The image list is the caller's, so a test can inspect the collected bytes or pass the same list
// to a second conversion and see the numbering go on.
std::string convert(const Json& document, MarkupImages& images, Settings settings = {})
{
    return document_to_markup(document, images, settings.recto, settings.style, settings.custom);
}

// For cases that don't look at the images: the list lives for this one call. Malformed JSON makes
// Json::parse throw, so a typing mistake in a case ends the whole test instead of failing one
// comparison.
std::string convert(std::string_view document_json, Settings settings = {})
{
    MarkupImages images;
    return convert(Json::parse(document_json), images, settings);
}

// A document of one paragraph holding the given inline nodes.
std::string paragraph_of(std::string_view inline_json)
{
    // The argument is the inside of the content array, without brackets, so it may hold several
    // nodes separated by commas. That is how the marks cases put two or three runs next to each
    // other.
    return R"({"type":"doc","content":[{"type":"paragraph","content":[)" + std::string(inline_json) + "]}]}";
}

// Both arguments are pasted in as they are. The text must already be escaped as JSON string
// content, and marks_json must be a complete array with its brackets.
std::string run(std::string_view text, std::string_view marks_json)
{
    return R"({"type":"text","text":")" + std::string(text) + R"(","marks":)" + std::string(marks_json) + "}";
}

// What a level 1 heading with the text A becomes under the default settings. With recto on, the
// page break asks for an odd page and stands between two labelled metadata marks; the
// chapter-start state is true just around the heading. Several cases share this string because a
// level of 2.0 or "2" counts as no level and is written as level 1.
const char* const chapter_a = "#metadata(none) <recto-break-before>\n#pagebreak(weak: true, to: \"odd\")\n#metadata(none) <recto-break-after>\n#is-chapter-start.update(true)\n#metadata(none) <chapter-opening>\n#v(2in)\n= A\n"
                              "#v(0.5in)\n#is-chapter-start.update(false)\n\n";

} // namespace

// Covers the block nodes and their odd attribute values. Level 0 gives no equals sign but keeps
// the blank, hence " A", and 4000000000, too large for a signed 32-bit integer, must still end at
// six signs instead of wrapping. In lists the start is written on the first item alone: 1984 gives
// "1984. a" and then "+ b", while -5 falls back to "1. ".
TEST(DocumentToMarkup, WritesEachBlockNode)
{
    // Nested content in the list cases is indented by two blanks for each enclosing list, so in
    // the three-level case c stands after two blanks and d after four. An item that begins with a
    // list puts both markers on one line, "- - a", and its next inner item lines up below as "  -
    // b".
    const struct {
        const char* name;
        std::string document;
        std::string expected;
        // The last member, so rows that end after the expected markup get the default settings.
        // The chapter row with recto off shows the difference: a plain weak page break without the
        // odd-page request and without the two recto labels.
        Settings settings = {};
    } cases[] = {
        {"no content array", R"({"type":"doc"})", ""},
        {"a root that is no object", R"([1, 2])", ""},
        {"heading of level 3", R"({"content":[{"type":"heading","attrs":{"level":3},"content":[{"type":"text","text":"A"}]}]})",
         "=== A\n"},
        {"heading of level 1 opens a chapter",
         R"({"content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"A"}]}]})", chapter_a},
        {"heading of level 2.0 has no usable level",
         R"({"content":[{"type":"heading","attrs":{"level":2.0},"content":[{"type":"text","text":"A"}]}]})", chapter_a},
        {"heading of level \"2\" has no usable level",
         R"({"content":[{"type":"heading","attrs":{"level":"2"},"content":[{"type":"text","text":"A"}]}]})", chapter_a},
        {"heading of level 0", R"({"content":[{"type":"heading","attrs":{"level":0},"content":[{"type":"text","text":"A"}]}]})",
         " A\n"},
        {"heading levels beyond six are six",
         R"({"content":[{"type":"heading","attrs":{"level":4000000000},"content":[{"type":"text","text":"A"}]}]})",
         "====== A\n"},
        {"a hard break in a heading stays on its line",
         R"({"content":[{"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"a"},{"type":"hardBreak"},{"type":"text","text":"b"}]}]})",
         "== a\\ b\n"},
        {"chapter from its title attribute, on any page",
         R"({"content":[{"type":"chapter","attrs":{"title":"Part #1"},"content":[{"type":"text","text":"ignored"}]}]})",
         "#pagebreak(weak: true)\n#is-chapter-start.update(true)\n#metadata(none) <chapter-opening>\n#v(2in)\n= Part \\#1\n#v(0.5in)\n"
         "#is-chapter-start.update(false)\n\n",
         {.recto = false}},
        {"chapter without a title attribute takes its text",
         R"({"content":[{"type":"chapter","content":[{"type":"text","text":"A"}]}]})", chapter_a},
        {"paragraph with indent and line height",
         R"({"content":[{"type":"paragraph","attrs":{"indent":true,"lineHeight":"150%"},"content":[{"type":"text","text":"x"}]}]})",
         "#par(first-line-indent: 2em, leading: 0.7500em)[x]\n\n"},
        {"a pixel line height is left out",
         R"({"content":[{"type":"paragraph","attrs":{"indent":true,"lineHeight":"24px"},"content":[{"type":"text","text":"x"}]}]})",
         "#par(first-line-indent: 2em)[x]\n\n"},
        {"only the JSON true indents",
         R"({"content":[{"type":"paragraph","attrs":{"indent":"true","textAlign":"center"},"content":[{"type":"text","text":"x"}]}]})",
         "x\n\n"},
        {"empty paragraph", R"({"content":[{"type":"paragraph"}]})", "\n\n"},
        {"hard break in a paragraph",
         R"({"content":[{"type":"paragraph","content":[{"type":"text","text":"a"},{"type":"hardBreak"},{"type":"text","text":"b"}]}]})",
         "a \\\nb\n\n"},
        {"line feeds in text are blanks", R"({"content":[{"type":"paragraph","content":[{"type":"text","text":"a\n= b"}]}]})",
         "a = b\n\n"},
        {"code block",
         R"({"content":[{"type":"codeBlock","attrs":{"language":"js"},"content":[{"type":"text","text":"a\n"},{"type":"text","text":"b\"c\\"},{"type":"text"}]}]})",
         "#raw(\"a\\nb\\\"c\\\\\", block: true)\n\n"},
        {"empty bullet list", R"({"content":[{"type":"bulletList"}]})", "\n"},
        {"bullet list",
         R"({"content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]})",
         "- a\n- b\n\n"},
        {"ordered list",
         R"({"content":[{"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]}]})",
         "1. a\n\n"},
        {"ordered list from its start, the items after it counting on",
         R"({"content":[{"type":"orderedList","attrs":{"start":1984},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]})",
         "1984. a\n+ b\n\n"},
        {"ordered list from 0", R"({"content":[{"type":"orderedList","attrs":{"start":0},"content":[{"type":"listItem"}]}]})", "0. \n\n"},
        {"ordered list of a start no list has", R"({"content":[{"type":"orderedList","attrs":{"start":-5},"content":[{"type":"listItem"}]}]})", "1. \n\n"},
        {"an item keeps its further paragraphs and nested lists under it",
         R"({"content":[{"type":"bulletList","content":[{"type":"listItem","content":[
             {"type":"paragraph","content":[{"type":"text","text":"a"}]},
             {"type":"paragraph","content":[{"type":"text","text":"b"}]},
             {"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]},
                 {"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"d"}]}]}]}]}]}]},
           {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"e"}]}]}]}]})",
         "- a\n\n  b\n  1. c\n    - d\n- e\n\n"},
        {"an item that begins with a list",
         R"({"content":[{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"bulletList","content":[
             {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
             {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]}]}]})",
         "- - a\n  - b\n\n"},
        {"block quote",
         R"({"content":[{"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"q"}]}]}]})",
         "#quote(block: true)[\nq\n\n]\n\n"},
        {"no page break or chapter page inside a quote",
         R"({"content":[{"type":"blockquote","content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"A"}]},{"type":"pageBreak"}]}]})",
         "#quote(block: true)[\n= A\n]\n\n"},
        {"page break", R"({"content":[{"type":"pageBreak"}]})", "#pagebreak(weak: true)\n\n"},
        {"unknown types are containers",
         R"({"content":[{"type":"taskList","content":[{"type":"paragraph","content":[{"type":"text","text":"t"}]}]},{"content":[{"type":"paragraph"}]}]})",
         "t\n\n\n\n"},
    };
    // The trace adds the case name to each failure below it; without it a mismatch would show two
    // strings but not which row they came from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string markup = convert(c.document, c.settings);
        EXPECT_EQ(markup, c.expected);
        // A second check independent of the first: an expected string that was itself written down
        // wrongly could match the output and still not parse.
        EXPECT_EQ(markup_test::parse_errors(markup), std::vector<std::string>{});
    }
}

// The style is matched with its exact case, so "Line" is an unknown style and gets the asterisks,
// while "line" draws the rule. Custom text keeps its outer blanks and is escaped like other text:
// " ~ - ~ " becomes " \~ - \~ ". The blank style has a height of its own because its body is
// empty.
TEST(DocumentToMarkup, WritesEachSceneBreakStyle)
{
    const std::string rule = R"({"content":[{"type":"horizontalRule"}]})";
    const struct {
        Settings settings;
        const char* expected;
    } cases[] = {
        // A block, so the paragraph after it starts flush as after a heading.
        {{.style = "asterisks"}, "#block(width: 100%, above: 1em, below: 1em)[#align(center)[\\* \\* \\*]]\n\n"},
        {{.style = "Line"}, "#block(width: 100%, above: 1em, below: 1em)[#align(center)[\\* \\* \\*]]\n\n"},
        {{.style = "line"}, "#block(width: 100%, above: 1em, below: 1em)[#align(center)[#line(length: 30%, stroke: 0.5pt)]]\n\n"},
        {{.style = "blank"}, "#block(width: 100%, height: 1em, above: 1em, below: 1em)[]\n\n"},
        {{.style = "fleuron"}, "#block(width: 100%, above: 1em, below: 1em)[#align(center)[#text(16pt)[\u00A7]]]\n\n"},
        {{.style = "custom", .custom = " ~ - ~ "}, "#block(width: 100%, above: 1em, below: 1em)[#align(center)[ \\~ - \\~ ]]\n\n"},
        {{.style = "custom", .custom = ""}, "#block(width: 100%, above: 1em, below: 1em)[#align(center)[\\* \\* \\*]]\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.style);
        // The custom text is added to the message because two rows share the style "custom" and
        // the trace alone would not tell them apart.
        EXPECT_EQ(convert(rule, c.settings), c.expected) << c.settings.custom;
    }
}

// Marks are applied in array order, each around the result so far, so bold then italic gives
// _*text*_. Code is the exception: it starts again from the stored text, dropping marks before it,
// while marks after it still wrap it. A refused link is skipped on its own, and so the bold that
// follows the script link still gives *x*.
TEST(DocumentToMarkup, WrapsRunsInTheirMarks)
{
    // The rows with several runs test what depends on the neighbours. Bold between "un" and "ed"
    // must use #strong[bold], since a star there touches a letter, but between blanks the short
    // *b* is enough. The dash in "a-" is escaped because of the 5 that opens the next run, which
    // can be seen only if both runs are escaped as one text.
    const struct {
        const char* name;
        std::string inline_json;
        std::string expected;
    } cases[] = {
        {"bold", run("x", R"([{"type":"bold"}])"), "*x*"},
        {"italic", run("x", R"([{"type":"italic"}])"), "_x_"},
        {"the first mark innermost", run("text", R"([{"type":"bold"},{"type":"italic"}])"), "_*text*_"},
        {"underline", run("x", R"([{"type":"underline"}])"), "#underline[x]"},
        {"strike", run("x", R"([{"type":"strike"}])"), "#strike[x]"},
        {"code takes the stored text", run("a*b", R"([{"type":"code"}])"), "#raw(\"a*b\")"},
        {"code drops earlier marks", run("text", R"([{"type":"italic"},{"type":"code"}])"), "#raw(\"text\")"},
        {"later marks wrap code", run("x", R"([{"type":"code"},{"type":"bold"}])"), "*#raw(\"x\")*"},
        {"link", run("x", R"([{"type":"link","attrs":{"href":"https://a.b/\"q\"","target":"_blank"}}])"),
         "#link(\"https://a.b/\\\"q\\\"\")[x]"},
        {"link without a target", run("x", R"([{"type":"link","attrs":{"href":null}}])"), "#link(\"#\")[x]"},
        // A link a reader should not follow stays its text.
        {"script link", run("x", R"x([{"type":"link","attrs":{"href":"javascript:alert(1)"}},{"type":"bold"}])x"), "*x*"},
        {"file link", run("x", R"([{"type":"link","attrs":{"href":"file:///etc/passwd"}}])"), "x"},
        {"text style", run("x", R"([{"type":"textStyle","attrs":{"fontFamily":" Georgia ","fontSize":"14"}}])"),
         "#text(font: \"Georgia\", size: 14pt)[x]"},
        {"text style colours", run("x", R"j([{"type":"textStyle","attrs":{"color":"rgb(31, 41, 55)"}}])j"),
         "#text(fill: rgb(\"#1f2937\"))[x]"},
        {"an inherited colour is no style", run("x", R"([{"type":"textStyle","attrs":{"color":"inherit"}}])"), "x"},
        {"no attributes, no style", run("x", R"([{"type":"textStyle"}])"), "x"},
        {"a size of nothing is left out", run("x", R"([{"type":"textStyle","attrs":{"fontSize":"0","fontFamily":""}}])"),
         "x"},
        {"highlight without a colour", run("x", R"([{"type":"highlight"}])"), "#highlight(fill: rgb(\"#FFFF00\"))[x]"},
        {"highlight colour", run("x", R"([{"type":"highlight","attrs":{"color":"#ffc078"}}])"),
         "#highlight(fill: rgb(\"#ffc078\"))[x]"},
        {"a transparent highlight is yellow", run("x", R"([{"type":"highlight","attrs":{"color":"transparent"}}])"),
         "#highlight(fill: rgb(\"#FFFF00\"))[x]"},
        {"a named highlight colour", run("x", R"([{"type":"highlight","attrs":{"color":"Red"}}])"),
         "#highlight(fill: rgb(\"#ff0000\"))[x]"},
        {"unknown marks add nothing", run("x", R"([{"type":"comment"},{"type":7}])"), "x"},
        {"a mark type counts once", run("x", R"([{"type":"bold"},{"type":"bold"}])"), "*x*"},
        {"text that is no string", R"({"type":"text","text":5,"marks":[{"type":"bold"}]})", "**"},
        // "*" and "_" delimit only outside words
        {"bold inside a word",
         R"({"type":"text","text":"un"},)" + run("bold", R"([{"type":"bold"}])") + R"(,{"type":"text","text":"ed"})",
         "un#strong[bold]ed"},
        {"italic at a word's end", R"({"type":"text","text":"a "},)" + run("b", R"([{"type":"italic"}])") + R"(,{"type":"text","text":"c"})",
         "a #emph[b]c"},
        {"bold between blanks", R"({"type":"text","text":"a "},)" + run("b", R"([{"type":"bold"}])") + R"(,{"type":"text","text":" c"})",
         "a *b* c"},
        // a run after a call must not continue it
        {"a paren after code", run("c", R"([{"type":"code"}])") + R"j(,{"type":"text","text":"(x)"})j", "#raw(\"c\")\\(x)"},
        {"a dot after a call", run("a", R"([{"type":"underline"}])") + R"(,{"type":"text","text":".y"})",
         "#underline[a]\\.y"},
        // runs with the same marks are escaped as one text
        {"a dash and a digit in two runs", R"({"type":"text","text":"a-"},{"type":"text","text":"5"})", "a\\-5"},
        {"a mark-less run between marked ones", run("a", R"([{"type":"bold"}])") + R"(,{"type":"text","text":"- b"})",
         "*a*\\- b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string markup = convert(paragraph_of(c.inline_json));
        // The blank line that closes a paragraph is added here, so the table holds the inline part
        // alone.
        EXPECT_EQ(markup, c.expected + "\n\n");
        EXPECT_EQ(markup_test::parse_errors(markup), std::vector<std::string>{});
    }
}

// The type and file extension come from the leading bytes of the decoded data, not from the data
// URL header. A source that cannot be used leaves no markup, no entry in the list and no gap in
// the numbers.
TEST(DocumentToMarkup, TypesImagesByTheirBytes)
{
    const std::string png = "\x89PNG\r\n\x1A\n rest";
    const std::string jpeg = "\xFF\xD8\xFF\xE0 rest";
    const std::string gif = "GIF89a rest";
    // The length is given because the literal contains zero bytes; built from the pointer alone,
    // the string would end after the fifth byte. The count is 4 for RIFF, 4 for the size field, 4
    // for WEBP and 4 for "VP8 ", which makes 16.
    const std::string webp = std::string("RIFF\x10\0\0\0WEBPVP8 ", 16);
    // The svg tag is preceded by a byte order mark, an XML declaration and a comment, so looking
    // only at the first bytes for the tag would miss it.
    const std::string svg = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn -->\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    // The alt is null here, which must give an image call without an alt argument. Cases that want
    // a description overwrite it afterwards.
    auto image = [](std::string_view src) {
        return Json{{"type", "image"}, {"attrs", {{"src", src}, {"alt", nullptr}}}};
    };
    // The header is passed without its comma, which is added here; the row that tests a missing
    // comma therefore calls image directly.
    auto data_url = [](std::string_view header, std::string_view bytes) {
        return std::string(header) + "," + base64_encode(bytes);
    };
    // Twelve images, of which the first five are usable. The invalid Base64 row has 11 characters,
    // no multiple of four, and "data:imag" stops short of a full image prefix. The last row has a
    // number as its src, which must be skipped and not throw.
    Json document{{"type", "doc"},
                  {"content",
                   {image(data_url("data:image/png;base64", png)),
                    image(data_url("data:image/png;base64", jpeg)), // the header is wrong: the bytes decide
                    image(data_url("data:image/gif;base64", gif)), image(data_url("data:image/webp;base64", webp)),
                    image(data_url("data:image/png;base64", svg)), // the header is wrong here too
                    image(data_url("data:image/png;base64", "plain text")), // no image: left out
                    image("data:image/png;base64"),                          // no comma
                    image("data:image/png;base64,iVBORw0KGgo"),              // no valid Base64
                    image("data:image/png;base64,iVBO Rw0K"),                // white space
                    image("asset://localhost/a.png"), image("data:imag"),
                    Json{{"type", "image"}, {"attrs", {{"src", 5}}}}}}};
    MarkupImages images;
    const std::string markup = convert(document, images);
    // Five calls numbered 1 to 5 without a gap, and nothing between or after them for the seven
    // rejected sources, not even an empty line.
    EXPECT_EQ(markup, "#image(\"img_1.png\", width: 80%)\n\n#image(\"img_2.jpg\", width: 80%)\n\n"
                      "#image(\"img_3.gif\", width: 80%)\n\n#image(\"img_4.webp\", width: 80%)\n\n"
                      "#image(\"img_5.svg\", width: 80%)\n\n");
    // Names paired with the decoded bytes, in document order. The comparison covers the full
    // contents, including the zero bytes in the WebP data and the byte order mark of the SVG.
    const MarkupImages expected = {{"img_1.png", png}, {"img_2.jpg", jpeg}, {"img_3.gif", gif},
                                   {"img_4.webp", webp}, {"img_5.svg", svg}};
    EXPECT_EQ(images, expected);

    // The list goes on across the documents that share it.
    EXPECT_EQ(convert(Json{{"content", {image(data_url("data:image/jpeg;base64", jpeg))}}}, images),
              "#image(\"img_6.jpg\", width: 80%)\n\n");
    // The list grew by one entry and the earlier five were kept, so the second conversion neither
    // cleared nor replaced them.
    EXPECT_EQ(images.size(), 6u);

    // A description goes with the picture, as a string of the markup; a blank one is none.
    auto described = [&](Json alt) {
        // Captures the shared list by reference, so each call adds one more entry. The bytes equal
        // those of img_1.png, yet a new number is expected each time: equal pictures are not
        // merged.
        Json node = image(data_url("data:image/png;base64", png));
        node["attrs"]["alt"] = std::move(alt);
        return convert(Json{{"content", {node}}}, images);
    };
    // Uses img_7 because six entries exist by now; swapping this check with the next would break
    // both. Quotes and backslashes are escaped for a string, while the brackets stay as they are
    // because they mean nothing inside one.
    EXPECT_EQ(described("A \"red\" dot \\ [1]"), "#image(\"img_7.png\", width: 80%, alt: \"A \\\"red\\\" dot \\\\ [1]\")\n\n");
    EXPECT_EQ(described(" \n"), "#image(\"img_8.png\", width: 80%)\n\n");
}

// However deep the input, the output must still parse and must still contain the innermost text.
// Levels past the bound may lose their own markup but never their content.
TEST(DocumentToMarkup, WritesDeepNestingFlatBeforeTheParserLimit)
{
    // Each wrapper puts its child one level deeper; the innermost paragraph has every mark.
    const Json marked = Json::parse(R"({"type":"paragraph","content":[{"type":"text","text":"deep","marks":[
        {"type":"bold"},{"type":"italic"},{"type":"underline"},{"type":"strike"},{"type":"link","attrs":{"href":"x"}},
        {"type":"textStyle","attrs":{"color":"red"}},{"type":"highlight"},{"type":"code"}]}]})");
    // Nodes are moved into place: initializer lists would copy the whole subtree each time.
    auto node_of = [](const char* type, Json child) {
        Json node{{"type", type}, {"content", Json::array()}};
        node["content"].push_back(std::move(child));
        return node;
    };
    const struct {
        const char* name;
        // Takes the subtree built so far and returns it one level deeper. The level is counted
        // from the inside, starting at 0, and is used by the wrapper that alternates.
        std::function<Json(Json, std::size_t level)> wrap;
    } wrappers[] = {
        {"quotes", [&](Json child, std::size_t) { return node_of("blockquote", std::move(child)); }},
        {"lists", [&](Json child, std::size_t) { return node_of("bulletList", node_of("listItem", std::move(child))); }},
        {"quotes and lists in turn",
         [&](Json child, std::size_t level) {
             // Odd levels become quotes and even ones ordered lists, so the paragraph itself sits
             // directly in a list item at level 0 and the first quote goes around that list.
             if (level % 2)
                 return node_of("blockquote", std::move(child));
             // The item starts with an empty paragraph, so the nested child is never its first
             // block. This takes the path for further blocks under an item, where the plain lists
             // wrapper has the child come first.
             Json item = node_of("listItem", Json{{"type", "paragraph"}});
             item["content"].push_back(std::move(child));
             return node_of("orderedList", std::move(item));
         }},
        {"unknown containers", [&](Json child, std::size_t) { return node_of("x", std::move(child)); }},
    };
    for (const auto& wrapper : wrappers) {
        // The first two depths lie on either side of the bound, where an error of one level would
        // show. For the lists wrapper a level is two JSON nodes, a list and its item, so 5000
        // levels mean 10000 nested nodes.
        for (std::size_t depth : {max_block_nesting, max_block_nesting + 1, std::size_t{300}, std::size_t{5000}}) {
            SCOPED_TRACE(std::string(wrapper.name) + " " + std::to_string(depth));
            // A copy, because the loop below moves the node away and the marked paragraph is
            // needed again for the next depth and wrapper.
            Json node = marked;
            for (std::size_t level = 0; level < depth; ++level)
                node = wrapper.wrap(std::move(node), level);
            MarkupImages images;
            const std::string markup = convert(node_of("doc", std::move(node)), images);
            EXPECT_EQ(markup_test::parse_errors(markup), std::vector<std::string>{});
            // Code is the last of the marks and drops those before it, so the text is looked for
            // as a bare raw call. Finding it shows that flattening did not cut off the innermost
            // paragraph.
            EXPECT_NE(markup.find("#raw(\"deep\")"), std::string::npos);
        }
    }
}

// The counterpart of the test above: the bound must not flatten too early either. Of
// max_block_nesting + 4 quotes, exactly max_block_nesting are written and the four innermost add
// no quote call.
TEST(DocumentToMarkup, KeepsQuotesUpToTheNestingBound)
{
    Json node = Json::parse(R"({"type":"paragraph","content":[{"type":"text","text":"q"}]})");
    for (std::size_t level = 0; level < max_block_nesting + 4; ++level)
        node = Json{{"type", "blockquote"}, {"content", {std::move(node)}}};
    MarkupImages images;
    const std::string markup = convert(Json{{"content", {std::move(node)}}}, images);
    std::size_t quotes = 0;
    // Each search starts one character after the last hit, so every opening call is counted once
    // until find returns npos.
    for (std::size_t at = markup.find("#quote("); at != std::string::npos; at = markup.find("#quote(", at + 1))
        ++quotes;
    EXPECT_EQ(quotes, max_block_nesting);
    // The paragraph stands directly before a closing bracket, so it was written inside the deepest
    // quote that was kept and not moved behind it.
    EXPECT_NE(markup.find("\nq\n\n]"), std::string::npos);
}

// Calls the lower functions without a surrounding document, then shows what changes when the last
// context flag is set.
TEST(DocumentToMarkup, EntryPointsWriteOneNode)
{
    MarkupImages images;
    MarkupContext context{"blank", "", images, false};
    // Starts with text already in it, to show that the three calls append to the string and leave
    // what is there alone.
    std::string out = "> ";
    blocks_to_markup(Json::parse(R"({"type":"horizontalRule"})"), out, context);
    // Writes the body of an item only. The caller supplies the marker and the line end, which is
    // why the expected text has "a" without a dash and why "b" is followed at once by the output
    // of the next call.
    list_item_markup(Json::parse(R"({"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"paragraph","content":[{"type":"text","text":"b"}]}]})"),
                     out, context);
    // Needs no context, as it handles inline content only. The "#" is escaped to "\#", and the
    // hard break becomes a blank, a backslash and a line feed.
    marks_to_markup(Json::parse(R"({"type":"paragraph","content":[{"type":"text","text":"#"},{"type":"hardBreak"}]})"), out);
    EXPECT_EQ(out, "> #block(width: 100%, height: 1em, above: 1em, below: 1em)[]\n\na\n\n  b\\# \\\n");

    // In a book's flow: the source's scene-break block, and a chapter heading whose drop and
    // room below are its show rule's.
    MarkupContext book{"asterisks", "", images, false, true};
    // With the flag set, the scene break becomes a #scene-break call around the same asterisks,
    // and the 2in and 0.5in spaces around the heading are gone. The page break, chapter-start
    // updates and opening label stay, so code relying on those marks sees the same sequence either
    // way.
    EXPECT_EQ(document_to_markup(Json::parse(R"({"content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},)"
                                             R"({"type":"horizontalRule"},{"type":"bulletList","content":[{"type":"listItem",)"
                                             R"("content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]},)"
                                             R"({"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"C"}]}]})"),
                                 book),
              "a\n\n#scene-break[\\* \\* \\*]\n\n- b\n\n#pagebreak(weak: true)\n#is-chapter-start.update(true)\n"
              "#metadata(none) <chapter-opening>\n= C\n#is-chapter-start.update(false)\n\n");
}
