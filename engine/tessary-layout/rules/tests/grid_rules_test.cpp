/*
 * Checks the elements that the paged rules for cells and grids return, without laying anything
 * out. Each cell case runs once on a grid cell and once on a table cell, since one rule serves
 * both and has to read inset and alignment from either type. The grid test first looks the rules
 * up in a filled table, then calls the grid rule on an empty grid and inspects the block it gets.
 */
#include "tessary/layout/rules/grid_rules.hpp"
#include "tessary/layout/rules/paged_rules.hpp"

#include "rule_engine.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/model/table_elems.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

using GridRulesEngine = rules::testing::RuleEngine;

// The ratio is zero, so the length does not depend on the size of the cell.
Rel grid_rules_rel_pt(double v) { return Rel{Ratio{}, Length::from_pt(v)}; }

} // namespace

// The name of the outermost element is enough to tell the cases apart: the body itself, a pad
// around it, or a styled wrapper.
TEST(GridRules, CellsArePaddedByTheirInsetAndAligned)
{
    struct Case {
        const char* name;
        fnd::Smart<RelSides> inset;
        fnd::Smart<Alignment> align;
        const char* outer;  // the element the rule returns
    };
    // An unset inset and one of zero on all four sides must give the same result, so the rule has
    // to look at the values and not just at whether an inset was given. In the third case a single
    // side of 5 pt, with the other three unset, is enough for a pad.
    const Case cases[] = {
        {"no inset, no alignment: the body itself", fnd::Smart<RelSides>(), fnd::Smart<Alignment>(), "text"},
        {"a zero inset on every side is no inset", fnd::Smart<RelSides>(RelSides::splat(Rel{})),
         fnd::Smart<Alignment>(), "text"},
        {"an inset pads", fnd::Smart<RelSides>(RelSides{grid_rules_rel_pt(5), std::nullopt, std::nullopt, std::nullopt}),
         fnd::Smart<Alignment>(), "pad"},
        {"an alignment styles", fnd::Smart<RelSides>(),
         fnd::Smart<Alignment>(Alignment::both(HAlignment::Center, VAlignment::Top)), "styled"},
    };
    for (const Case& c : cases) {
        for (const GridFamily* family : {&grid_family(), table_family()}) {
            // table_family() hands out a pointer, so it is checked before the loop body uses it;
            // the grid family is a reference and cannot be null.
            ASSERT_NE(family, nullptr);
            GridRulesEngine engine;
            fnd::Styles none;
            fnd::StyleChain styles(none);
            fnd::Content cell = family->new_cell(fnd::content_text("x"));
            // The two cell types keep inset and align in separate field records, so the record
            // must be picked by the element the family really made.
            if (cell.is(GridCell::table)) {
                fnd::content_fields_mut<GridCell>(cell).inset = c.inset;
                fnd::content_fields_mut<GridCell>(cell).align = c.align;
            } else {
                fnd::content_fields_mut<model::TableCell>(cell).inset = c.inset;
                fnd::content_fields_mut<model::TableCell>(cell).align = c.align;
            }
            auto shown = rules::paged_cell_rule(cell, engine.context, styles);
            ASSERT_TRUE(shown.has_value()) << c.name;
            EXPECT_EQ(shown->element().name, std::string_view(c.outer)) << c.name << " in " << family->name;
        }
    }
}

TEST(GridRules, GridsAndTablesBecomeBreakableBlocks)
{
    // Grid, table and both cell elements must each have a rule for paged output; find yields null
    // for an element without one.
    fnd::NativeRuleTable table;
    rules::register_layout_rules(table);
    for (const fnd::ElementTable* element :
         {&GridElem::table, &GridCell::table, &model::TableElem::table, &model::TableCell::table})
        EXPECT_NE(table.find(*element, fnd::Target::Paged), nullptr) << element->name;
    GridRulesEngine engine;
    fnd::Styles none;
    fnd::StyleChain styles(none);
    const fnd::Content grid = fnd::content_new<GridElem>(GridElem::Fields{});
    auto block = rules::paged_grid_rule(grid, engine.context, styles);
    ASSERT_TRUE(block.has_value());
    ASSERT_TRUE(block->is(BlockElem::table));
    const auto& fields = fnd::content_fields<BlockElem>(*block);
    // The rule leaves breakable unset instead of writing a value, so the block's own default
    // applies.
    EXPECT_FALSE(fields.breakable.has_value());
    // The body field has two layers, whether it was given and whether it holds something; both
    // must be there before the variant inside can be read.
    ASSERT_TRUE(fields.body.has_value() && fields.body->has_value());
    // The body is a callback and not content, so the grid is laid out later, when the block is
    // given its regions.
    EXPECT_TRUE(std::holds_alternative<BlockMultiCallback>((*fields.body)->body));
}
