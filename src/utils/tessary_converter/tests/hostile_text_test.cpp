// Writer's text that looks like markup, placed wherever a book puts text: the markup
// must parse without an error node, and reading its text back must give the text.
#include "folvane/utils/tessary_converter/book_markup.hpp"
#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/tessary_converter/document_source.hpp"

#include "book_fixture.hpp"
#include "markup_check.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace folvane::utils::tessary_converter;
using folvane::records::ExportNode;
using folvane::records::LayoutSettings;
using Json = nlohmann::ordered_json;

namespace {

// Each entry is run through every row of positions, so it may end up as a title, a link target or
// a font name as well as running text. Several entries only mean something at the start of a line
// ("- ", "= ", "1984. "), and others try to close a string or a call and begin a new one.
const char* const hostile_texts[] = {
    "5 * 3",
    "`",
    "```x",
    "*/",
    "/* open",
    "//",
    "~",
    "--",
    "---",
    "-?",
    "-5",
    "...",
    "1984. ",
    "2. item",
    "- ",
    "= ",
    "== x",
    "+ ",
    "/ term: description",
    "$x$",
    "$",
    "@ref",
    "@ref.",
    "<a>",
    "<label>",
    "http://a.b/(x",
    "https://a.b/c)",
    "He said \"no\" \\ 'yes'",
    "\\",
    "a\\",
    "\\u{41}",
    "#panic(\"x\")",
    "#",
    "[x]",
    "]",
    "[",
    "a_b_c",
    "*bold*",
    "_",
    "x\ny",
    "x\n\n= y",
    "line\r\n- item",
    "red); #panic(",
    "\"); #panic(\"",
    "  - indented",
    "tab\t+ x",
};

// Json does the quoting, so quotes, backslashes and line breaks in the text stay inside the JSON
// string and reach the converter unchanged.
std::string inline_text(std::string_view text) { return Json{{"type", "text"}, {"text", text}}.dump(); }

// Only the text is escaped. mark_json is pasted into the array as it stands, so it may hold
// several marks separated by commas.
std::string marked(std::string_view text, std::string_view mark_json)
{
    return R"({"type":"text","text":)" + Json(text).dump() + R"(,"marks":[)" + std::string(mark_json) + "]}";
}

// The argument is pasted in raw: callers join several inline nodes with their own commas. document
// and item work the same way for blocks.
std::string paragraph(std::string_view inline_json) { return R"({"type":"paragraph","content":[)" + std::string(inline_json) + "]}"; }

std::string document(std::string_view blocks_json) { return R"({"type":"doc","content":[)" + std::string(blocks_json) + "]}"; }

std::string item(std::string_view blocks_json) { return R"({"type":"listItem","content":[)" + std::string(blocks_json) + "]}"; }

// One pass over the characters, so the & of an inserted entity is not escaped again: "<a>" becomes
// "&lt;a&gt;". Quotes are left alone, which is enough for element content but not for an attribute
// value.
std::string html_escaped(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// A failed conversion comes back as text starting with "error: ", so the caller's comparison fails
// and prints the message. The collected images are dropped; custom matters to the caller that
// passes the style "custom".
std::string stored_markup(const std::string& stored, const char* style = "asterisks", std::string_view custom = "")
{
    MarkupImages images;
    auto markup = content_to_markup(stored, images, true, style, custom);
    return markup ? *markup : "error: " + markup.error();
}

std::string book_markup(const std::vector<ExportNode>& nodes, std::string_view title, std::string_view author,
                        const LayoutSettings& settings = {})
{
    auto markup = book_layout_markup(nodes, title, author, settings, false);
    return markup ? markup->markup : "error: " + markup.error();
}

// markup is called once with the placeholder and then with each hostile text, so apart from the
// text its output must be the same every time.
struct Position {
    const char* name;
    std::function<std::string(const std::string& text)> markup;
};

// A new row has to put its text somewhere read_back_text reports, or the baseline check in the
// test stops the run. The text may appear more than once, since every placeholder in the baseline
// is replaced.
const Position positions[] = {
    {"paragraph", [](const std::string& t) { return stored_markup(document(paragraph(inline_text(t)))); }},
    {"after a hard break",
     [](const std::string& t) {
         return stored_markup(document(paragraph(inline_text("a") + R"(,{"type":"hardBreak"},)" + inline_text(t))));
     }},
    {"bold inside a word",
     [](const std::string& t) {
         // The plain letters touch the bold run on both sides, so the mark begins and ends in the
         // middle of a word.
         return stored_markup(document(paragraph(inline_text("x") + "," + marked(t, R"({"type":"bold"})") + ","
                                                 + inline_text("y"))));
     }},
    {"italic run", [](const std::string& t) { return stored_markup(document(paragraph(marked(t, R"({"type":"italic"})")))); }},
    {"every mark",
     [](const std::string& t) {
         return stored_markup(document(paragraph(marked(
             t, R"({"type":"underline"},{"type":"strike"},{"type":"link","attrs":{"href":"x"}},{"type":"textStyle","attrs":{"color":"red"}},{"type":"highlight"})"))));
     }},
    {"code", [](const std::string& t) { return stored_markup(document(paragraph(marked(t, R"({"type":"code"})")))); }},
    {"link target",
     [](const std::string& t) {
         // The visible run is just "x", so the text can only be read back from the address. It is
         // joined to the address before quoting, which keeps the whole href one JSON string.
         return stored_markup(
             document(paragraph(marked("x", R"({"type":"link","attrs":{"href":)" + Json("https://x/" + t).dump() + "}}"))));
     }},
    {"font family",
     [](const std::string& t) {
         return stored_markup(document(paragraph(
             marked("x", R"({"type":"textStyle","attrs":{"fontFamily":)" + Json(t).dump() + "}}"))));
     }},
    {"heading",
     [](const std::string& t) {
         return stored_markup(document(R"({"type":"heading","attrs":{"level":2},"content":[)" + inline_text(t) + "]}"));
     }},
    {"chapter heading",
     [](const std::string& t) {
         return stored_markup(document(R"({"type":"heading","attrs":{"level":1},"content":[)" + inline_text(t) + "]}"));
     }},
    {"chapter title attribute",
     [](const std::string& t) { return stored_markup(document(R"({"type":"chapter","attrs":{"title":)" + Json(t).dump() + "}}")); }},
    {"list item",
     [](const std::string& t) {
         return stored_markup(document(R"({"type":"bulletList","content":[)" + item(paragraph(inline_text(t))) + "]}"));
     }},
    {"further paragraph of a numbered item",
     [](const std::string& t) {
         return stored_markup(document(R"({"type":"orderedList","content":[)"
                                       + item(paragraph(inline_text("a")) + "," + paragraph(inline_text(t))) + "]}"));
     }},
    {"quote", [](const std::string& t) { return stored_markup(document(R"({"type":"blockquote","content":[)" + paragraph(inline_text(t)) + "]}")); }},
    {"code block",
     [](const std::string& t) { return stored_markup(document(R"({"type":"codeBlock","content":[)" + inline_text(t) + "]}")); }},
    {"custom scene break",
     [](const std::string& t) { return stored_markup(document(R"({"type":"horizontalRule"})"), "custom", t); }},
    {"stored HTML paragraph", [](const std::string& t) { return stored_markup("<p>" + html_escaped(t) + "</p>"); }},
    {"stored HTML item", [](const std::string& t) { return stored_markup("<ol><li>" + html_escaped(t) + "</li></ol>"); }},
    {"stored HTML quote", [](const std::string& t) { return stored_markup("<blockquote>" + html_escaped(t) + "</blockquote>"); }},
    {"book chapter title",
     [](const std::string& t) { return book_markup({markup_test::export_node("body", "chapter", t, "<p>body</p>")}, "Book", "Author"); }},
    {"book section and part titles",
     [](const std::string& t) {
         // The same text is used for both titles, so one pass covers the two kinds of heading.
         return book_markup({markup_test::export_node("body", "part", t), markup_test::export_node("body", "section", t, "<p>body</p>")}, "Book", "Author");
     }},
    {"front page and dedication titles",
     [](const std::string& t) {
         return book_markup({markup_test::export_node("front_matter", "section", t, {}, "preface"),
                             markup_test::export_node("front_matter", "section", t, {}, "dedication")},
                            "Book", "Author");
     }},
    {"book title",
     [](const std::string& t) {
         // These pages have empty titles of their own, leaving the book title as the one source of
         // the text.
         return book_markup({markup_test::export_node("front_matter", "section", "", {}, "half_title"),
                             markup_test::export_node("front_matter", "section", "", {}, "title_page"),
                             markup_test::export_node("body", "chapter", "C", "<p>body</p>")},
                            t, "Author");
     }},
    {"book title in capitals",
     [](const std::string& t) {
         // The placeholder is already in capitals and cannot show a change of case. Mixed-case
         // entries such as "He said" can: they match only if the title reads back in its own
         // letters.
         LayoutSettings settings;
         settings.header_style = "upcase";
         return book_markup({markup_test::export_node("body", "chapter", "C")}, t, "Author", settings);
     }},
    {"book title beside page numbers",
     [](const std::string& t) {
         LayoutSettings settings;
         settings.numbering_position = "header-outside";
         return book_markup({markup_test::export_node("body", "chapter", "C")}, t, "Author", settings);
     }},
    {"author",
     [](const std::string& t) {
         return book_markup({markup_test::export_node("front_matter", "section", "", {}, "title_page"),
                             markup_test::export_node("front_matter", "section", "", "null", "copyright")},
                            "Book", t);
     }},
    {"body and heading fonts",
     [](const std::string& t) {
         // With no nodes in the book, the text can come only from the two font settings.
         LayoutSettings settings;
         settings.font_family = t;
         settings.heading_font = t;
         return book_markup({}, "Book", "Author", settings);
     }},
    {"one-section titles and fonts",
     [](const std::string& t) {
         // Here one text fills both string arguments after the body and both fonts, while the body
         // is passed as finished markup.
         LayoutSettings settings;
         settings.font_family = t;
         settings.heading_font = t;
         return document_main_source("body\n\n", t, t, settings);
     }},
};

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty: an empty match is found at every position, including the end, and
// the loop would not finish.
std::string replace_all(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(HostileText, ParsesAndReadsBackInEveryPosition)
{
    // Plain letters with no meaning in the markup, and not part of the fixed words around them
    // such as "Book" or "body", so each match in a baseline is the inserted text.
    constexpr std::string_view placeholder = "ZQZ";
    for (const auto& position : positions) {
        const std::string baseline = markup_test::read_back_text(position.markup(std::string(placeholder)));
        // Without this, a position that loses its text would pass: the baseline would hold nothing
        // to replace, and the output with the text lost would equal it.
        ASSERT_NE(baseline.find(placeholder), std::string::npos) << position.name;
        for (const char* text : hostile_texts) {
            SCOPED_TRACE(std::string(position.name) + ": " + text);
            const std::string markup = position.markup(text);
            EXPECT_EQ(markup_test::parse_errors(markup), std::vector<std::string>{}) << markup;
            // The expected text is the baseline with the hostile text in place of the placeholder.
            // It is squeezed afterwards because entries such as "  - indented" and "line\r\n-
            // item" bring white space of their own.
            EXPECT_EQ(markup_test::read_back_text(markup), markup_test::squeeze_space(replace_all(baseline, placeholder, text)))
                << markup;
        }
    }
}

TEST(HostileText, CssValuesArePassedOnAsValuesOrDropped)
{
    // Several values open with something readable, such as "14pt" or "rgb(1, 2, 3)", and then
    // carry on. Accepting the beginning and copying the remainder would put the call into the
    // markup. Each value is tried on every property, whatever it resembles.
    const char* const values[] = {
        "red); #panic(", "#fff\")[#panic()]", "rgb(1, 2, 3)); #panic(", "14pt); #panic(", "1px); #panic(",
        "150%); #panic(", "\"", "\\", ")", "]", "//", "/*",
    };
    // VALUE has no quotes around it because the dumped JSON string brings its own: the value ]
    // turns into "color":"]".
    const struct {
        const char* mark;
        const char* read_back; // an unreadable highlight colour is the default yellow
    } marks[] = {
        {R"({"type":"textStyle","attrs":{"color":VALUE}})", "run"},
        {R"({"type":"textStyle","attrs":{"fontSize":VALUE}})", "run"},
        {R"({"type":"highlight","attrs":{"color":VALUE}})", "#FFFF00 run"},
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        std::vector<std::pair<std::string, std::string>> markups;
        for (const auto& mark : marks)
            markups.emplace_back(
                stored_markup(document(paragraph(marked("run", replace_all(mark.mark, "VALUE", Json(value).dump()))))),
                mark.read_back);
        // Line height is an attribute of the paragraph and not a mark, so it cannot go through the
        // table and is built here.
        markups.emplace_back(stored_markup(document(R"({"type":"paragraph","attrs":{"lineHeight":)" + Json(value).dump()
                                                    + R"(},"content":[)" + inline_text("run") + "]}")),
                             "run");
        for (const auto& [markup, read_back] : markups) {
            EXPECT_EQ(markup_test::parse_errors(markup), std::vector<std::string>{}) << markup;
            // Parsing without errors is not enough, since a value with balanced brackets could add
            // a call that parses well. Here the word must be gone altogether, unlike in the test
            // above, where it is text to be kept.
            EXPECT_EQ(markup.find("panic"), std::string::npos) << markup;
            EXPECT_EQ(markup_test::read_back_text(markup), read_back) << markup;
        }
    }
}
