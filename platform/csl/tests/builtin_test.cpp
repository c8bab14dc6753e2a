// builtin_test.cpp - the built-in table: every row and locale parses, names and titles.
#include "platform/csl/builtin.hpp"
#include "platform/csl/processor.hpp"

#include <gtest/gtest.h>

#include <set>

namespace platform::csl {
namespace {

TEST(CslBuiltin, EveryRowAndLocaleParses)
{
    // The exact count is pinned, so adding or removing a style means changing it here, along with
    // the name total below and the row numbers in the next test.
    ASSERT_EQ(builtin_style_count(), 81u);
    std::set<std::string_view> names;
    for (std::size_t row = 0; row < builtin_style_count(); ++row) {
        BuiltinStyleInfo info = builtin_style_info(row);
        const Style& style = builtin_style(row);
        EXPECT_FALSE(info.title.empty()) << info.name;
        EXPECT_TRUE(dependent_parent(builtin_style_xml(row)) == std::nullopt) << info.name;
        // Parsed once: every call answers the same record.
        EXPECT_EQ(&builtin_style(row), &style);
        // Names and aliases share one set, so an alias equal to another row's name or alias fails
        // as well as a repeated name.
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
        // Rows without an alias are skipped; otherwise the second empty string would count as a
        // duplicate.
        if (!info.alias.empty()) {
            EXPECT_TRUE(names.insert(info.alias).second) << info.alias;
        }
        EXPECT_EQ(builtin_style_find(info.name), row);
    }
    // 81 names and 8 aliases.
    EXPECT_EQ(names.size(), 89u);

    std::span<const Locale> locales = builtin_locales();
    // A lower bound, unlike the style count, so further locales can be added without touching the
    // test.
    EXPECT_GE(locales.size(), 50u);
    std::set<std::string> langs;
    for (const Locale& locale : locales)
        langs.insert(locale.lang());
    EXPECT_TRUE(langs.contains("en-US"));
    EXPECT_TRUE(langs.contains("de-DE"));
    EXPECT_NE(builtin_styles_notice().find("CC BY-SA 3.0"), std::string_view::npos);
}

TEST(CslBuiltin, NamesTitlesAndClasses)
{
    // An empty `row` means the name must not be found; an empty `title` means the title is not
    // compared.
    struct Case {
        std::string_view name;
        std::optional<std::size_t> row;
        std::string_view title;
        StyleClass style_class;
    };
    // Several rows appear under two names, such as 46 for "ieee" and its long form, to show that
    // both lead to the same row. The last three cases show that lookup is exact: other capitals, a
    // trailing space and the empty string find nothing.
    const Case cases[] = {
        {"alphanumeric", 0, "Alphanumeric", StyleClass::InText},
        {"apa", 11, "", StyleClass::InText},
        {"american-psychological-association", 11, "", StyleClass::InText},
        {"chicago-notes", 26, "Chicago Manual of Style 18th edition (notes and bibliography)", StyleClass::Note},
        {"chicago-fullnotes", 26, "Chicago Manual of Style 18th edition (notes and bibliography)", StyleClass::Note},
        {"ieee", 46, "IEEE", StyleClass::InText},
        {"institute-of-electrical-and-electronics-engineers", 46, "IEEE", StyleClass::InText},
        {"modern-humanities-research-association", 52, "Modern Humanities Research Association 4th edition (notes)",
         StyleClass::Note},
        {"mla", 53, "", StyleClass::InText},
        {"vancouver-superscript", 80, "", StyleClass::InText},
        {"IEEE", std::nullopt, "", StyleClass::InText},
        {"ieee ", std::nullopt, "", StyleClass::InText},
        {"", std::nullopt, "", StyleClass::InText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(builtin_style_find(c.name), c.row) << c.name;
        // Nothing more to compare, and `c.row` must not be dereferenced when empty.
        if (!c.row)
            continue;
        if (!c.title.empty()) {
            EXPECT_EQ(builtin_style_info(*c.row).title, c.title);
        }
        EXPECT_EQ(builtin_style(*c.row).style_class(), c.style_class) << c.name;
    }
    // Rows run from 0 to 80, so 81 is the first one past the end.
    EXPECT_THROW((void)builtin_style_info(81), std::out_of_range);
}

// The citations and a reference of the default style, with the built-in locales.
TEST(CslBuiltin, DefaultStyleFormatsWithBuiltinLocales)
{
    Item item;
    item.id = "k";
    item.type = "book";
    // Family name first, then given name; the expected entry prints them the other way round.
    item.names["author"] = {Name{"Tolkien", "J. R. R.", {}, {}, {}, {}}};
    item.variables["title"] = "The Fellowship of the Ring";
    item.variables["publisher"] = "Allen & Unwin";
    item.variables["publisher-place"] = "London";
    // Only the year is set; month and day stay 0, and the entry shows just "1954".
    item.dates["issued"] = Date{{1954, 0, 0}, {}, false, {}};
    // Dereferenced unchecked, relying on "ieee" being found, which the test above covers.
    const Style& ieee = builtin_style(*builtin_style_find("ieee"));
    const CitationRequest requests[] = {{{CiteItem{0}}, &ieee, "en"}};
    auto out = run(RunInput{std::span(&item, 1), requests, BibliographyRequest{&ieee, "en"}, builtin_locales()});
    // An assertion that ends the test, since `out` is dereferenced from here on; the two before
    // `entries[0]` serve the same purpose.
    ASSERT_TRUE(out.has_value()) << out.error().describe();
    EXPECT_EQ(plain_text(out->citations[0].content), "[1]");
    ASSERT_TRUE(out->bibliography.has_value());
    ASSERT_EQ(out->bibliography->entries.size(), 1u);
    // The content is the reference alone, without the "[1]" that the citation shows.
    EXPECT_EQ(plain_text(out->bibliography->entries[0].content),
              "J. R. R. Tolkien, The Fellowship of the Ring. London: Allen & Unwin, 1954.");
}

} // namespace
} // namespace platform::csl
