/*
 * Runs the registered paged rule of stack, transform and drawing elements and checks the block
 * that comes back. One table of cases drives the test: each element is looked up in a freshly
 * filled rule table, its rule is called with an empty style chain, and the result is compared by
 * its body callback, its breakable field and its width. Nothing is laid out, so the callbacks are
 * identified by type and not run.
 */
#include "tessary/layout/rules/shape_rules.hpp"

#include "rule_engine.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/rules/paged_rules.hpp"
#include "tessary/layout/stack_elem.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/visualize/curve_elem.hpp"
#include "tessary/visualize/line_elem.hpp"
#include "tessary/visualize/path_elem.hpp"
#include "tessary/visualize/polygon_elem.hpp"
#include "tessary/visualize/shape_elems.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;
namespace vis = tessary::visualize;

using ShapeRulesEngine = rules::testing::RuleEngine;

Rel rel_pt(double v) { return Rel{Ratio{}, Length::from_pt(v)}; }

} // namespace

TEST(ShapeRules, EachElementBecomesABlockAroundItsLayouter)
{
    // Just the rect case uses these fields. Its 40pt width must reappear on the block; the 20pt
    // height is passed in but not compared.
    vis::RectFields sized{};
    sized.width = fnd::Smart<Rel>(rel_pt(40));
    sized.height = Sizing{rel_pt(20)};
    struct Case {
        const char* name;
        fnd::Content element;
        bool multi;                       // a multi-region body, breakable left to set rules
        // Expected block width, with three outcomes kept apart: nullopt means the rule leaves the
        // field unset, a default Smart means it is set without a length, and 40pt means it is
        // taken from the element.
        std::optional<fnd::Smart<Rel>> width;
    };
    const Case cases[] = {
        {"stack", fnd::content_new<StackElem>({}), true, std::nullopt},
        {"move", fnd::content_new<MoveElem>({.body = fnd::content_empty()}), false, std::nullopt},
        {"scale", fnd::content_new<ScaleElem>({.body = fnd::content_empty()}), false, std::nullopt},
        {"rotate", fnd::content_new<RotateElem>({.body = fnd::content_empty()}), false, std::nullopt},
        {"skew", fnd::content_new<SkewElem>({.body = fnd::content_empty()}), false, std::nullopt},
        {"line", fnd::content_new<vis::LineElem>({}), false, std::nullopt},
        {"rect with its size", fnd::content_new<vis::RectElem>(sized), false, fnd::Smart<Rel>(rel_pt(40))},
        {"square", fnd::content_new<vis::SquareElem>({}), false, fnd::Smart<Rel>()},
        {"ellipse", fnd::content_new<vis::EllipseElem>({}), false, fnd::Smart<Rel>()},
        {"circle", fnd::content_new<vis::CircleElem>({}), false, fnd::Smart<Rel>()},
        {"polygon", fnd::content_new<vis::PolygonElem>({}), false, std::nullopt},
        {"curve", fnd::content_new<vis::CurveElem>({}), false, std::nullopt},
        {"path", fnd::content_new<vis::PathElem>({}), false, std::nullopt},
    };
    fnd::NativeRuleTable table;
    rules::register_layout_rules(table);
    ShapeRulesEngine engine;
    fnd::Styles none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fnd::NativeRule rule = table.find(c.element.element(), fnd::Target::Paged);
        // The rule is called through this pointer, so a missing registration must stop here. A
        // fatal assertion ends the whole test, and the cases after the failing one do not run.
        ASSERT_NE(rule, nullptr);
        auto shown = rule(c.element, engine.context, fnd::StyleChain(none));
        ASSERT_TRUE(shown.has_value());
        ASSERT_TRUE(shown->is(BlockElem::table));
        const auto& block = fnd::content_fields<BlockElem>(*shown);
        // The body is an optional inside an optional: the field must be set and must also hold a
        // body before the double dereference below.
        ASSERT_TRUE(block.body && *block.body);
        const BlockBody& body = **block.body;
        if (c.multi) {
            EXPECT_TRUE(std::holds_alternative<BlockMultiCallback>(body.body));
            EXPECT_FALSE(block.breakable.has_value());
        } else {
            // Single-region bodies must carry an explicit false for breakable. An unset field
            // would fail here, although it is what the stack case requires.
            EXPECT_TRUE(std::holds_alternative<BlockSingleCallback>(body.body));
            EXPECT_EQ(block.breakable, std::optional<bool>(false));
        }
        EXPECT_EQ(block.width, c.width);
    }
}
