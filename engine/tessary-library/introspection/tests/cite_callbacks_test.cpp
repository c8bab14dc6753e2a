// The answers of the citation renderer's callbacks, and the default of the cite style.
#include "tessary/introspection/cite_callbacks.hpp"

#include "tessary/introspection/cite_style.hpp"
#include "tessary/introspection/counter_update.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::introspection;
namespace fnd = tessary::foundations;

CiteItemInfo item(std::string_view key, std::optional<fnd::Content> supplement = {})
{
    return CiteItemInfo{utils::pico_intern(key), std::move(supplement), false};
}

fnd::Content page_range() { return counter_update_new(CounterSubject::page(), CounterChange::step(1), syntax::Span::detached()); }

TEST(CiteCallbacks, ItemListKeepsTheFirstInPlace)
{
    CiteItemList items;
    items.push_back(item("a"));
    EXPECT_FALSE(items.spilled());
    items.push_back(item("b"));
    EXPECT_TRUE(items.spilled());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(utils::pico_resolve(items[1].key).view(), "b");
}

TEST(CiteCallbacks, SupplementAndLink)
{
    const fnd::Location bib{11, 22};
    std::string_view entries[] = {"knuth", "lamport"};
    CiteLinkMap links = cite_link_map_build(bib, entries);

    fnd::Content pages = page_range();
    CiteItemList items;
    items.push_back(item("lamport", pages));
    items.push_back(item("unknown-key-that-is-long"));
    items.push_back(item("lamport"));

    struct Case {
        std::size_t index;
        bool has_supplement;
        std::optional<fnd::Location> link;
    } cases[] = {
        {0, true, cite_entry_location(bib, 2)},
        {1, false, std::nullopt},  // no bibliography entry, no link
        {2, false, cite_entry_location(bib, 2)},  // the same key links to the same entry
        {3, false, std::nullopt},  // past the end: none, and no failure
        {100, false, std::nullopt},
    };
    CiteRenderCallbacks callbacks = cite_group_callbacks(links, items);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto supplement = callbacks.supplement(c.index);
        EXPECT_EQ(supplement.has_value(), c.has_supplement);
        if (supplement)
            EXPECT_TRUE(supplement->shares_record_with(pages));
        EXPECT_EQ(callbacks.link(c.index), c.link);
    }
    EXPECT_NE(cite_entry_location(bib, 1), cite_entry_location(bib, 2));
}

TEST(CiteCallbacks, NothingLinksWithoutABibliography)
{
    std::string_view entries[] = {"knuth"};
    CiteLinkMap links = cite_link_map_build(std::nullopt, entries);
    EXPECT_TRUE(links.empty());
    CiteItemList items;
    items.push_back(item("knuth"));
    EXPECT_EQ(cite_link_callback(links, items, 0), std::nullopt);

    // While the bibliography itself is rendered, nothing is linked or supplemented.
    CiteRenderCallbacks bibliography = cite_bibliography_callbacks();
    EXPECT_EQ(bibliography.link(0), std::nullopt);
    EXPECT_FALSE(bibliography.supplement(0).has_value());
    EXPECT_EQ(no_link_callback(7), std::nullopt);
}

TEST(CiteStyle, DefaultIsAuto)
{
    const CiteStyleSetting& d = cite_style_default();
    EXPECT_EQ(d.state(), CiteStyleSetting::State::Auto);
    EXPECT_EQ(d.state_byte(), 2);
    EXPECT_EQ(&d, &cite_style_default());  // built once and shared
    EXPECT_TRUE(d.to_value().is(fnd::ValueKind::Auto));
    EXPECT_EQ(&cite_style_or_default(std::nullopt), &d);

    // Built-in rows read back by their last name: the short alias where there is one.
    auto builtin = CiteStyleSetting::style(CitationStyleSource::builtin(46));
    EXPECT_EQ(builtin.state_byte(), 0);
    EXPECT_EQ(cite_style_or_default(builtin).to_value().as_str().view(), "ieee");
    EXPECT_EQ(CitationStyleSource::builtin(26).to_value().as_str().view(), "chicago-fullnotes");
    EXPECT_EQ(CitationStyleSource::builtin(0).to_value().as_str().view(), "alphanumeric");
    auto path = CiteStyleSetting::style(CitationStyleSource::data(loading::DataSource{fnd::Str("style.csl")}));
    EXPECT_EQ(path.state_byte(), 1);
    EXPECT_EQ(path.to_value().as_str().view(), "style.csl");
    // Sources are equal by row and deprecation, or by their path or bytes.
    EXPECT_EQ(CitationStyleSource::builtin(46), CitationStyleSource::builtin(46));
    EXPECT_NE(CitationStyleSource::builtin(26), CitationStyleSource::builtin(26, "deprecated"));
    EXPECT_NE(path, builtin);
    EXPECT_EQ(path, CiteStyleSetting::style(CitationStyleSource::data(loading::DataSource{fnd::Str("style.csl")})));
}

} // namespace
