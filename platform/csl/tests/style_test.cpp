// Styles and locales read from their XML: faults reported with their place, never a crash.
#include "platform/csl/style.hpp"

#include "csl_data.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform::csl {
namespace {

using testing::read_file;

// Uses two installed styles so that both classes are covered: the Chicago one must be a note style
// with a bibliography, the APA one an in-text style.
TEST(CslStyle, ReadsClassTitleAndBibliography)
{
    auto style = Style::parse(read_file(std::filesystem::path(CSL_DATA) / "styles/chicago-note-bibliography.csl"));
    // ASSERT leaves the test here on a failed parse, so the lines below never dereference a result
    // that holds an error.
    ASSERT_TRUE(style) << style.error().describe();
    EXPECT_TRUE(style->is_note());
    EXPECT_TRUE(style->has_bibliography());
    EXPECT_EQ(style->title(), "Chicago Manual of Style 17th edition (note)");
    auto apa = Style::parse(read_file(std::filesystem::path(CSL_DATA) / "styles/apa.csl"));
    ASSERT_TRUE(apa) << apa.error().describe();
    EXPECT_EQ(apa->style_class(), StyleClass::InText);
}

// Every style of the distribution is either read or known as dependent, and every locale
// is read.
TEST(CslStyle, ReadsEveryInstalledStyleAndLocale)
{
    // Checked first because directory_iterator throws on a missing directory, which would hide the
    // hint about what to install.
    ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::path(CSL_DATA) / "styles"))
        << "install citation-style-language-styles and citation-style-language-locales";
    std::size_t styles = 0, dependent = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CSL_DATA) / "styles")) {
        // The iterator does not descend, so a subdirectory is skipped here and the files inside it
        // are not checked.
        if (!entry.is_regular_file())
            continue;
        std::string xml = read_file(entry.path());
        auto style = Style::parse(xml);
        // Style::parse and dependent_parent must agree both ways: a style that fails to parse must
        // name a parent, and one that parses must name none. A style that is merely broken
        // therefore fails the test.
        if (!style) {
            EXPECT_TRUE(dependent_parent(xml).has_value()) << entry.path() << ": " << style.error().describe();
            // Only the start is compared, since the message goes on with the parent in
            // parentheses, which differs from style to style.
            EXPECT_TRUE(style.error().message.starts_with("a dependent style cannot be used alone")) << style.error().message;
            ++dependent;
        } else {
            EXPECT_FALSE(dependent_parent(xml).has_value()) << entry.path();
        }
        ++styles;
    }
    // Without a lower bound, an empty or nearly empty directory would pass, as the loop would have
    // little or nothing to check.
    EXPECT_GT(styles, 100u);
    // At least one style must have been read in full; a parser that took every file for a
    // dependent style would fail here.
    EXPECT_LT(dependent, styles);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CSL_DATA) / "locales")) {
        if (entry.path().extension() != ".xml")
            continue;
        auto locale = Locale::parse(read_file(entry.path()));
        // Unlike the loop over styles, this one ends at the first locale that fails, because the
        // next check dereferences the result.
        ASSERT_TRUE(locale) << entry.path() << ": " << locale.error().describe();
        EXPECT_FALSE(locale->lang().empty());
    }
}

// Leaves the root element open, so each user adds the body and the closing tag. It holds no
// newline, so line numbers in the cases below depend only on the newlines they add.
constexpr std::string_view head = R"(<style xmlns="http://purl.org/net/xbiblio/csl" class="in-text" version="1.0">)";

TEST(CslStyle, FaultsAreReportedWithTheirPlace)
{
    const struct {
        std::string xml;
        std::string message;
        std::size_t line;
    } cases[] = {
        {"<style class=\"in-text\"><citation><layout>", "no element found", 1},
        {"<locale/>", "the root element is not a style", 1},
        {"<style class=\"footnote\"><citation><layout/></citation></style>", "the style class must be \"in-text\" or \"note\"", 1},
        {std::string(head) + "\n</style>", "the style has no citation", 1},
        {std::string(head) + "\n<citation/></style>", "the citation has no layout", 2},
        {std::string(head) + "<citation><layout>\n<text macro=\"nowhere\"/></layout></citation></style>", "unknown macro: nowhere", 2},
        {std::string(head) + "<citation><layout>\n\n<bold/></layout></citation></style>", "unknown element: bold", 3},
        {std::string(head) + "<citation><sort><key macro=\"k\"/></sort><layout/></citation></style>", "unknown macro: k", 1},
        {std::string(head) + "<macro name=\"a\"/><macro name=\"a\"/><citation><layout/></citation></style>", "duplicate macro: a", 1},
        // A macro that reaches itself, directly or through others, fails at once.
        {std::string(head) + "<macro name=\"a\"><text macro=\"a\"/></macro><citation><layout/></citation></style>", "macro cycle: a", 0},
        {std::string(head)
             + "<macro name=\"a\"><group><text macro=\"b\"/></group></macro><macro name=\"b\"><choose><if variable=\"title\">"
               "<text macro=\"a\"/></if></choose></macro><citation><layout><text macro=\"b\"/></layout></citation></style>",
         "macro cycle: a", 0},
        // No document type, so no entity can expand or reach outside.
        {"<!DOCTYPE style [<!ENTITY a \"aaaa\">]><style/>", "document type declarations are not allowed", 1},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE style SYSTEM \"file:///etc/passwd\"><style/>", "document type declarations are not allowed", 2},
        {std::string(head) + "<citation><layout><text value=\"&unknown;\"/></layout></citation></style>", "undefined entity", 1},
        {std::string(head) + "<info><link rel=\"independent-parent\" href=\"http://example.org/p\"/></info></style>",
         "a dependent style cannot be used alone (its parent is http://example.org/p)", 1},
    };
    for (const auto& c : cases) {
        auto style = Style::parse(c.xml);
        ASSERT_FALSE(style) << c.xml;
        EXPECT_EQ(style.error().message, c.message) << c.xml;
        EXPECT_EQ(style.error().line, c.line) << c.xml;
    }
    // The outer parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces. With no line given, describe() returns the message alone.
    EXPECT_EQ((Error{"x", 3, 7}.describe()), "line 3, column 7: x");
    EXPECT_EQ((Error{"macro cycle: a"}.describe()), "macro cycle: a");
}

// A dependent style names its parent in a link of its first info; a document that is not
// read names none.
TEST(CslStyle, ADependentStyleNamesItsParent)
{
    const auto style = [](std::string_view body) { return std::string(head) + std::string(body) + "</style>"; };
    // In the first case the "self" link is passed over and p wins over the later q. In the second,
    // a parent link without href does not end the search, and the order of the attributes does not
    // matter.
    const struct {
        std::string xml;
        std::optional<std::string> parent;
    } cases[] = {
        {style("<info><link rel=\"self\" href=\"s\"/><link rel=\"independent-parent\" href=\"p\"/>"
               "<link rel=\"independent-parent\" href=\"q\"/></info>"),
         "p"},
        {style("<info><link rel=\"independent-parent\"/><link href=\"h\" rel=\"independent-parent\"/></info>"), "h"},
        // Only the first info, and only its own links.
        {style("<info/><info><link rel=\"independent-parent\" href=\"p\"/></info>"), std::nullopt},
        {style("<info><group><link rel=\"independent-parent\" href=\"p\"/></group></info>"), std::nullopt},
        {style("<citation><link rel=\"independent-parent\" href=\"p\"/></citation>"), std::nullopt},
        {"<locale><info><link rel=\"independent-parent\" href=\"p\"/></info></locale>", std::nullopt},
        // Names are read without their prefix.
        {"<c:style xmlns:c=\"http://purl.org/net/xbiblio/csl\"><c:info><c:link c:rel=\"independent-parent\" "
         "c:href=\"p\"/></c:info></c:style>",
         "p"},
        // A document cut short, or with a document type, names nothing, even past the link.
        {std::string(head) + "<info><link rel=\"independent-parent\" href=\"p\"/></info>", std::nullopt},
        {"<!DOCTYPE style><style><info><link rel=\"independent-parent\" href=\"p\"/></info></style>", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dependent_parent(c.xml), c.parent) << c.xml;
}

// 64 levels of elements are read, 65 are refused.
TEST(CslStyle, NestingLimit)
{
    // The style, citation and layout elements take three levels, so 61 groups reach 64 and 62
    // groups reach 65.
    for (int groups : {61, 62}) {
        std::string xml(head);
        xml += "<citation><layout>";
        for (int i = 0; i < groups; ++i)
            xml += "<group>";
        for (int i = 0; i < groups; ++i)
            xml += "</group>";
        xml += "</layout></citation></style>";
        auto style = Style::parse(xml);
        if (groups == 61) {
            EXPECT_TRUE(style) << style.error().describe();
        } else {
            ASSERT_FALSE(style);
            EXPECT_EQ(style.error().message, "elements nested too deeply");
        }
    }
}

TEST(CslLocale, FaultsAreReported)
{
    // This root has no xml:lang either, so the expected message also fixes that the root's name is
    // checked before its language.
    EXPECT_EQ(Locale::parse("<style/>").error().message, "the root element is not a locale");
    EXPECT_EQ(Locale::parse("<locale/>").error().message, "the locale has no xml:lang");
    auto ok = Locale::parse("<locale xml:lang=\"en-GB\"><terms><term name=\"and\">and</term></terms></locale>");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->lang(), "en-GB");
}

} // namespace
} // namespace platform::csl
