// xml_test.cpp - XML element records, the reader's messages, and the guards against hostile input.
#include "tessary/foundations/values/repr.hpp"
#include "tessary/loading/formats.hpp"
#include "tessary/loading/xml_error.hpp"

#include <gtest/gtest.h>

namespace tessary::loading {
namespace {

// Gives the repr, or the message with " @line:column" added when the error has such a position.
// Both numbers count from zero.
std::string xml_decoded(std::string_view text)
{
    auto value = xml_decode(text);
    if (value)
        return foundations::value_repr(*value);
    std::string where;
    if (value.error().pos.line_col)
        where = " @" + std::to_string(value.error().pos.line_col->line) + ":" +
                std::to_string(value.error().pos.line_col->column);
    return "error: " + value.error().message + where;
}

TEST(XmlTest, ElementRecords)
{
    // The result is an array of the top-level nodes, so even a lone root element comes inside a
    // one-element array.
    EXPECT_EQ(xml_decoded("<a/>"), "((tag: \"a\", attrs: (:), children: ()),)");
    EXPECT_EQ(xml_decoded("<root id=\"x\">hi</root>"), "((tag: \"root\", attrs: (id: \"x\"), children: (\"hi\",)),)");
    // The declaration and the comment together leave one record with an empty tag, and the
    // processing instruction leaves another. Prefixes are dropped from tag and attribute names,
    // the xmlns declaration is not listed among the attributes, and text next to a CDATA section
    // joins it in one string.
    EXPECT_EQ(xml_decoded("<?xml version=\"1.0\"?><!--c--><r xmlns:p=\"urn:p\"><p:b p:k=\"v\">a&amp;<![CDATA[<b>]]></p:b>"
                      "<?pi x?></r>"),
              "(\n  (tag: \"\", attrs: (:), children: ()),\n  (\n    tag: \"r\",\n    attrs: (:),\n    children: (\n"
              "      (tag: \"b\", attrs: (k: \"v\"), children: (\"a&<b>\",)),\n      (tag: \"\", attrs: (:), children: ()),\n"
              "    ),\n  ),\n)");
}

TEST(XmlTest, ReaderMessagesAndPositions)
{
    // The column points at the offending part: the name in the closing tag (column 7, after "</"
    // at 5 and 6), the ampersand of the entity, the second x attribute. An unclosed element is
    // reported at the end of the text.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<a>\n  <b></c></a>", "error: failed to parse XML (found closing tag 'c' instead of 'b') @1:7"},
        {"<a>&nope;</a>", "error: failed to parse XML (unknown entity 'nope') @0:3"},
        {"<a x=\"1\" y=\"2\" x=\"3\"/>", "error: failed to parse XML (duplicate attribute 'x') @0:15"},
        {"", "error: failed to parse XML (missing root node) @0:0"},
        {"<a>", "error: failed to parse XML (unclosed element 'a') @0:3"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(xml_decoded(text), expected) << text;
}

// Every loader of an XML format reports the reader's error under its own name, at the
// reader's one-based place made zero-based.
TEST(XmlTest, ParseErrorsNameTheFormat)
{
    using Kind = XmlReaderError::Kind;
    struct Case {
        std::string_view format;
        XmlReaderError error;
        std::string_view message;
        LineCol at;
    };
    const Case cases[] = {
        {"SVG", {Kind::TagMismatch, "g", "svg", 3, 5}, "failed to parse SVG (found closing tag 'g' instead of 'svg')", {2, 4}},
        {"XML", {Kind::NoRootElement, {}, {}, 1, 1}, "failed to parse XML (missing root node)", {0, 0}},
        {"SVG", {Kind::UnknownEntity, "nbsp", {}, 2, 1}, "failed to parse SVG (unknown entity 'nbsp')", {1, 0}},
        {"SVG", {Kind::DuplicateAttribute, "x", {}, 1, 9}, "failed to parse SVG (duplicate attribute 'x')", {0, 8}},
        // a reader that reports 0 keeps it
        {"SVG", {Kind::Other, "junk after document element", {}, 0, 0}, "failed to parse SVG (junk after document element)",
         {0, 0}},
    };
    for (const Case& c : cases) {
        DataError error = xml_parse_error(c.format, c.error);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.pos.line_col, c.at) << c.message;
        // The reader gives only a line and a column, so no byte range is set.
        EXPECT_FALSE(error.pos.range.has_value());
    }
}

TEST(XmlTest, DeclaredEntitiesExpand)
{
    EXPECT_EQ(xml_decoded("<!DOCTYPE a [<!ENTITY e \"hey\">]><a>&e;</a>"), "((tag: \"a\", attrs: (:), children: (\"hey\",)),)");
}

// Ten levels of ten references would expand to ten billion characters.
TEST(XmlTest, EntityBombFailsCleanly)
{
    // Each entity is ten references to the one before: e1 stands for ten copies of e0, e2 for a
    // hundred. The document itself stays short, so a limit on input size would not stop it.
    std::string doc = "<!DOCTYPE b [<!ENTITY e0 \"lollollollollollollollollol\">";
    for (int i = 1; i <= 10; ++i) {
        doc += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doc += "&e" + std::to_string(i - 1) + ";";
        doc += "\">";
    }
    doc += "]><b>&e10;</b>";
    auto value = xml_decode(doc);
    ASSERT_FALSE(value.has_value());
    // Just the prefix is compared, so the test does not depend on which limit ends the expansion.
    EXPECT_TRUE(value.error().message.starts_with("failed to parse XML (")) << value.error().message;
}

TEST(XmlTest, ExternalEntitiesAreNeverLoaded)
{
    auto value = xml_decode("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
    // The reference must be an error: a reader that replaced it with nothing would succeed and
    // fail this check.
    ASSERT_FALSE(value.has_value());
    EXPECT_TRUE(value.error().message.starts_with("failed to parse XML (")) << value.error().message;
}

TEST(XmlTest, NodeLimit)
{
    // The root and its 99 children make exactly 100 nodes, which the limit of 100 still allows.
    // The comment added below is one too many, which shows that comments count, even after the
    // root element.
    std::string doc = "<r>";
    for (int i = 0; i < 99; ++i)
        doc += "<a/>";
    doc += "</r>";
    EXPECT_TRUE(xml_decode(doc, 100).has_value());
    auto over = xml_decode(doc + "<!--one more-->", 100);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().message, "failed to parse XML (node limit exceeded)");
}

} // namespace
} // namespace tessary::loading
