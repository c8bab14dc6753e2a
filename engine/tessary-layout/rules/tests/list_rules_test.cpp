/*
 * Checks when the paged rules for lists and enumerations put spacing in front of the block they
 * return. A tight list gives a sequence of spacing and block, a wide one the block alone. Empty
 * lists are enough, since only the shape of the result is inspected and the items are never laid
 * out.
 */
#include "tessary/layout/rules/list_rules.hpp"

#include "rule_engine.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/model/list_elems.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

using ListRulesEngine = rules::testing::RuleEngine;

} // namespace

TEST(ListRules, TightListsFollowGluedLeading)
{
    struct Case {
        const char* name;
        bool enumeration;
        bool tight;
        std::optional<Length> spacing;
        // The amount expected in front of the block, not an input.
        std::optional<Length> leading;  // none: no spacing before the block
    };
    const Length em2{AbsLength(), Em(2)};
    // The value expected when neither the list nor the styles give a spacing: it then comes from
    // the paragraph leading.
    const Length leading{AbsLength(), Em(0.65)};
    // The last case sets a spacing of 2em and still expects nothing in front, so tightness alone
    // decides whether the spacing appears, and the list's own spacing just sets its size.
    const Case cases[] = {
        {"a tight list after the paragraph leading", false, true, std::nullopt, leading},
        {"a wide list alone", false, false, std::nullopt, std::nullopt},
        {"a tight enumeration after its spacing", true, true, em2, em2},
        {"a wide enumeration alone", true, false, em2, std::nullopt},
    };
    for (const Case& c : cases) {
        ListRulesEngine engine;
        fnd::Styles none;
        fnd::StyleChain styles(none);
        fnd::Content list = c.enumeration ? model::content_enum({}, c.tight) : model::content_list({}, c.tight);
        if (c.spacing) {
            if (c.enumeration)
                fnd::content_fields_mut<model::EnumElem>(list).spacing = fnd::Smart<Length>(*c.spacing);
            else
                fnd::content_fields_mut<model::ListElem>(list).spacing = fnd::Smart<Length>(*c.spacing);
        }
        auto shown = c.enumeration ? rules::paged_enum_rule(list, engine.context, styles)
                                   : rules::paged_list_rule(list, engine.context, styles);
        ASSERT_TRUE(shown.has_value()) << c.name;
        // Points at the whole result first and moves to the second child when spacing is expected.
        // Without spacing, the block check below therefore also proves that nothing was put in
        // front.
        const fnd::Content* block = &*shown;
        if (c.leading) {
            ASSERT_TRUE(shown->is(fnd::SequenceElem::table)) << c.name;
            const auto& children = fnd::content_fields<fnd::SequenceElem>(*shown).children;
            ASSERT_EQ(children.size(), 2u) << c.name;
            ASSERT_TRUE(children[0].is(VElem::table)) << c.name;
            const auto& v = fnd::content_fields<VElem>(children[0]);
            // Compared as a length in em, so the rule must pass the value on without resolving it
            // against a font size.
            EXPECT_EQ(v.amount, (Spacing{Rel{Ratio{}, *c.leading}})) << c.name;
            EXPECT_EQ(v.weak, std::optional<bool>(true)) << c.name;
            EXPECT_EQ(v.attach, std::optional<bool>(true)) << c.name;
            block = &children[1];
        }
        ASSERT_TRUE(block->is(BlockElem::table)) << c.name;
        EXPECT_FALSE(fnd::content_fields<BlockElem>(*block).breakable.has_value()) << c.name;
    }
}
