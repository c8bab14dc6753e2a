// The styles of a page run: which entries of the run's shared styles reach the page.
#include "tessary/foundations/styles/page_run_styles.hpp"

#include "style_fixtures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Applied at the document's top level; from a set rule; both.
StyleEntry top(StyleProperty p)
{
    p.from_outside = true;
    return p;
}
StyleEntry from_set(StyleProperty p)
{
    p.from_set_rule = true;
    return p;
}
StyleEntry top_set(StyleProperty p)
{
    p.from_outside = true;
    p.from_set_rule = true;
    return p;
}
StyleEntry top_show(std::int64_t n)
{
    ShowRule rule = show_rule(n);
    rule.from_outside = true;
    return rule;
}
StyleProperty size(std::int64_t n) { return prop(text_elem, 0, n); }

Content page_run_styles_tag() { return content_new<FakeElem<2>>({}); }
Content page_run_styles_item() { return content_new<FakeElem<1>>({}); }

TEST(PageRunStyles, WhatReachesThePage)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<Styles> initial;  // the chain at the page break, outermost list first
        std::vector<Styles> run;      // the chain the run's children share
        bool only_tags;
        V expected;
    } cases[] = {
        {"only tags: the top-level styles of the break",
         {list({top(size(1)), size(2), top_show(5), RecipeIndex{3}})}, {list({top_set(size(9))})}, true,
         V{"Set(text.size: 1)", "Show(recipe 5)"}},
        // The run's first list is a list of its own that equals the break's: entries
        // compare by their hashes.
        {"a set rule after the break applies, a direct call does not",
         {list({top(size(1))})}, {list({top(size(1))}), list({top_set(size(2)), top(size(3))})}, false,
         V{"Set(text.size: 1)", "Set(text.size: 2)"}},
        {"active before the break applies without a set rule",
         {list({top(size(1)), top(size(2))})}, {list({top(size(1)), top(size(4)), top(size(2))})}, false,
         V{"Set(text.size: 1)"}},
        {"styles from inside a show rule never apply",
         {}, {list({from_set(size(2)), size(3), show_rule(6)})}, false, V{}},
        {"top-level show rules apply, revocations never",
         {list({RecipeIndex{1}})}, {list({RecipeIndex{1}, top_show(7), RecipeIndex{2}})}, false, V{"Show(recipe 7)"}},
        {"nothing shared with the break: only set rules",
         {list({top(size(1))})}, {list({top(size(5)), top_set(size(6))})}, false, V{"Set(text.size: 6)"}},
    };
    for (auto& c : cases) {
        const ChainBuilder initial(c.initial);
        const ChainBuilder run(c.run);
        // A child one list deeper does not narrow what the page gets beyond the trunk.
        const Styles inner = list({top_set(size(99))});
        const StyleChain deeper = run.chain().chain(inner);
        std::vector<std::pair<Content, StyleChain>> children;
        if (c.only_tags) {
            children = {{page_run_styles_tag(), run.chain()}, {page_run_styles_tag(), deeper}};
        } else {
            children = {{page_run_styles_item(), run.chain()}, {page_run_styles_tag(), StyleChain()}, {page_run_styles_item(), deeper}};
        }
        // The run's chain was hashed before (the run's key): the page's slots keep those
        // hashes, and each is the hash its entry gets anew.
        (void)style_chain_hash(deeper);
        const Styles page = page_run_styles(children, initial.chain(), tag_elem);
        EXPECT_EQ(debug_texts(page), c.expected) << c.name;
        Styles anew;
        for (const StyleSlot& slot : page.slots()) {
            EXPECT_NE(slot.hash.load(), platform::memo::Hash128{}) << c.name;
            anew.push(slot.entry);
        }
        EXPECT_EQ(page.hash128(), anew.hash128()) << c.name;
        for (std::size_t i = 0; i < page.size(); ++i)
            EXPECT_EQ(page.slots()[i].hash.load(), anew.slots()[i].entry_hash()) << c.name;
    }
}

} // namespace
