// facts_test.cpp - what realization reads of a style chain and of an element's kind, kept
// once read.
#include "../src/realize_state.hpp"
#include "realize_run.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model_core/par_elem.hpp"

#include <gtest/gtest.h>

namespace tessary::realize::testing {
namespace {

namespace fnd = tessary::foundations;

// The answers read from the element's own table, as realization read them each time.
void expect_as_table(const fnd::ElementTable& element)
{
    // Two tests call this helper in loops, so the element's name in the trace tells which kind a
    // failed check belongs to.
    SCOPED_TRACE(std::string(element.name));
    const KindFacts facts = kind_facts(element);
    // Checks which table of functions was found, not merely that there is one: a stale answer from
    // another kind would compare unequal here.
    EXPECT_EQ(facts.completion, fnd::element_capability<fnd::FieldCompletion>(element));
    EXPECT_EQ(facts.defaults, fnd::element_capability<fnd::DefaultStyles>(element));
    EXPECT_EQ(facts.locatable, fnd::element_can(element, fnd::Locatable::id));
    EXPECT_EQ(facts.taggable, fnd::element_can(element, fnd::Taggable::id));
    EXPECT_EQ(facts.math_only, fnd::element_can(element, fnd::MathOnly::id));
    EXPECT_EQ(facts.list_item, is_list_item(element));
    // A list item does not count as prepared for being taggable alone, so that marker is masked
    // before it joins the other reasons below.
    const bool taggable = fnd::element_can(element, fnd::Taggable::id) && !is_list_item(element);
    EXPECT_EQ(facts.prepared_anyway(), fnd::element_can(element, fnd::DefaultStyles::id) ||
                                           fnd::element_can(element, fnd::Locatable::id) || taggable ||
                                           fnd::element_can(element, fnd::FieldCompletion::id));
}

TEST(KindFacts, AgreeWithTheElementsTableWhenReadAgain)
{
    // Together the fixtures cover each capability alone as well as none at all (tint); the list
    // item, paragraph and text kinds add real tables beside them.
    const fnd::ElementTable* kinds[] = {&LocatedElem::table,     &MarkedElem::table,  &FilledElem::table,
                                        &TintElem::table,        &DressedElem::table, &MathyElem::table,
                                        &model::ListItemElem::table, &model::ParElem::table, &fnd::TextElem::table};
    // The second round asks again after the other kinds have been read, so a kept answer must
    // still belong to its own table.
    for (int round = 0; round < 2; ++round)
        for (const fnd::ElementTable* kind : kinds)
            expect_as_table(*kind);
}

TEST(KindFacts, ATableMadeAgainAtOneAddressIsReadAfresh)
{
    // One place holding in turn tables of different capabilities, as tables made for a
    // while may come to lie where another lay before.
    fnd::ElementTable place = LocatedElem::table;
    // Neighbours differ in capability, so an answer left from the step before would fail; located
    // comes back last, after others have lain in the same place.
    const fnd::ElementTable* sources[] = {&LocatedElem::table, &MarkedElem::table, &MathyElem::table,
                                          &FilledElem::table, &LocatedElem::table};
    for (const fnd::ElementTable* source : sources) {
        // Assigning overwrites the contents while the address of `place` stays the same, which is
        // why an answer kept by address alone would be wrong from the second source on.
        place = *source;
        expect_as_table(place);
    }
}

fnd::Styles target_list(fnd::Target target)
{
    fnd::Styles list;
    list.push(fnd::StyleProperty::make(fnd::TargetElem::table, fnd::TargetElem::target_field, target));
    return list;
}

TEST(ChainFacts, AChainOverOneMetBeforeHasTheTargetOfAFreshLook)
{
    const fnd::Styles html = target_list(fnd::Target::Html);
    const fnd::Styles paged = target_list(fnd::Target::Paged);
    const fnd::Styles plain;
    // The chains form a small tree: `over_root` and `paged_over_root` both sit on `root`, and
    // `plain_over_paged` sits on the latter, two links above the start.
    const fnd::StyleChain root(html);
    const fnd::StyleChain over_root = root.chain(plain);
    const fnd::StyleChain paged_over_root = root.chain(paged);
    const fnd::StyleChain plain_over_paged = paged_over_root.chain(plain);
    const fnd::StyleChain nothing;
    struct Case {
        const char* name;
        const fnd::StyleChain* chain;
        fnd::Target want;
    };
    // The last row has no target set anywhere, so it expects the default, Paged; the html root
    // makes the second row differ from that default.
    const Case cases[] = {
        {"the chain met first", &root, fnd::Target::Html},
        {"a plain link over it takes its target", &over_root, fnd::Target::Html},
        {"a link of its own target wins over the one below", &paged_over_root, fnd::Target::Paged},
        {"two links over it, the lower setting the target", &plain_over_paged, fnd::Target::Paged},
        {"no chain at all", &nothing, fnd::Target::Paged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no row can profit from what an earlier row left behind.
        ChainFacts seen;  // met the chains below first, as a realization does
        (void)seen.of(root);
        (void)seen.of(paged_over_root);
        // Has met no chain yet, so its answer cannot rest on facts kept for a lower link.
        ChainFacts fresh;
        const ChainFacts::Facts& by_walk = fresh.of(*c.chain);
        const ChainFacts::Facts& by_reuse = seen.of(*c.chain);
        // Both answers are held against the expected target, since comparing them only with each
        // other would miss a mistake they share.
        EXPECT_EQ(by_walk.target, c.want);
        EXPECT_EQ(by_reuse.target, c.want);
        EXPECT_EQ(by_reuse.rules.size(), by_walk.rules.size());
        EXPECT_EQ(by_reuse.any_kind, by_walk.any_kind);
        EXPECT_EQ(by_reuse.named_kinds, by_walk.named_kinds);
    }
}

} // namespace
} // namespace tessary::realize::testing
