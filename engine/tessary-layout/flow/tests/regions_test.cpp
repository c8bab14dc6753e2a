/*
 * Checks the arithmetic that flow layout rests on: the heights of successive regions and columns,
 * column widths and gutters, the space that lines need to stay together, and how a fixed height is
 * split. The functions are called directly with small numbers in points, without laying out any
 * content. Most cases can be worked out by hand from the values in their tables.
 */
#include "flow_fixture.hpp"

#include "tessary/layout/flow/block_layout.hpp"
#include "tessary/layout/flow/collect.hpp"

#include <gtest/gtest.h>

using namespace flow_fixture;

namespace {

std::vector<double> points(std::span<const AbsLength> lengths)
{
    std::vector<double> out;
    for (AbsLength l : lengths)
        out.push_back(l.to_pt());
    return out;
}

} // namespace

TEST(Regions, NextRegionTakesTheBacklogThenTheLastHeight)
{
    const std::vector<AbsLength> backlog{pt(200)};
    LayoutRegions r = regions(100, 50, backlog, 300.0);
    // The leftover 20 pt must not carry over: moving on replaces both the current and the full
    // height with the next region's.
    r.size.y = pt(20);  // partly filled
    regions_next(r);
    EXPECT_EQ(r.size.y.to_pt(), 200);
    EXPECT_EQ(r.full.to_pt(), 200);
    EXPECT_TRUE(r.backlog.empty());
    regions_next(r);
    EXPECT_EQ(r.size.y.to_pt(), 300);
    // The backlog is used up and the current height already equals the last height, so another
    // region would offer nothing new.
    EXPECT_FALSE(regions_may_progress(r));
}

TEST(Regions, ColumnBacklogOnDemand)
{
    const std::vector<AbsLength> backlog{pt(700)};
    const ColumnBacklog columns(pt(500), backlog, 3);
    // The column being filled is not part of the backlog. Three columns leave two more at 500 pt,
    // and the one later region adds three at 700 pt, five in all.
    ASSERT_EQ(columns.size(), 5u);
    std::vector<double> heights;
    for (std::uint64_t k = 0; k < columns.size(); ++k)
        heights.push_back(columns.at(k).to_pt());
    EXPECT_EQ(heights, (std::vector<double>{500, 500, 700, 700, 700}));
    // A huge count is only arithmetic.
    const ColumnBacklog huge(pt(500), backlog, std::uint64_t{1} << 62);
    // The first region leaves 2^62 - 1 columns, at indices 0 to 2^62 - 2, so this index is the
    // first one with the later region's height.
    EXPECT_EQ(huge.at((std::uint64_t{1} << 62) - 1).to_pt(), 700);
    const ColumnBacklog saturated(pt(500), backlog, ~std::uint64_t{0});
    // The true total exceeds 64 bits, so the size stops at the largest value instead of wrapping
    // round to a small one.
    EXPECT_EQ(saturated.size(), ~std::uint64_t{0});
}

TEST(Regions, FlowConfigColumns)
{
    struct Case {
        double width;
        std::uint64_t count;
        double ratio;
        std::uint64_t columns;
        double gutter;
        double column_width;
    };
    // The gutter is a ratio of the whole width, and the columns share what remains: 300 × 0.10 =
    // 30, then (300 - 2 × 30) / 3 = 80. An infinite width cannot be divided, so it gives one
    // column, and a count of 0 is raised to one.
    const Case cases[] = {
        {300, 3, 0.10, 3, 30, 80},
        {300, 2, 0.04, 2, 12, 144},
        {std::numeric_limits<double>::infinity(), 3, 0.10, 1, 0, 0},
        {300, 0, 0.0, 1, 0, 300},
    };
    foundations::Styles none;
    const foundations::StyleChain styles(none);
    for (const Case& c : cases) {
        const FlowConfig config =
            flow_config(styles, regions(c.width, 100), c.count, Ratio{c.ratio}, AbsLength(), FlowKind::BlockFragment);
        EXPECT_EQ(config.column_count, c.columns) << c.width;
        if (std::isfinite(c.width)) {
            EXPECT_NEAR(config.gutter.to_pt(), c.gutter, 1e-9) << c.width;
            EXPECT_NEAR(config.column_width.to_pt(), c.column_width, 1e-9) << c.width;
        }
    }
}

TEST(Regions, PageFlowLineNumberClearance)
{
    foundations::Styles none;
    const foundations::StyleChain styles(none);
    // 0.026 × 210 mm at 11 pt text lies between 0.75em and 2.5em.
    const FlowConfig config = flow_config(styles, regions(500, 700), 1, Ratio{}, AbsLength(), FlowKind::Page);
    // 0.026 × 595.28 is about 15.48 pt, between the bounds of 8.25 and 27.5 pt, so neither bound
    // applies.
    EXPECT_NEAR(config.line_number_clearance.to_pt(), 0.026 * 595.2756, 1e-3);
    EXPECT_EQ(config.line_number_scope, LineNumberScope::Document);
    EXPECT_EQ(flow_config(styles, regions(500, 700), 1, Ratio{}, AbsLength(), FlowKind::BlockFragment).line_number_scope,
              LineNumberScope::None);
}

TEST(Regions, WidowAndOrphanNeeds)
{
    struct Case {
        const char* name;
        std::vector<double> heights;
        bool orphans, widows;
        std::vector<double> needs;
    };
    // A need includes the lines that must follow, with 2 pt of leading between them. Two lines
    // give 10 + 2 + 12 = 24, and three give 10 + 2 + 12 + 2 + 14 = 40, since an orphan pair and a
    // widow pair would overlap. With four lines the first and third each need 10 + 2 + 10 = 22, so
    // a break is possible only in the middle.
    const Case cases[] = {
        {"one line", {10}, true, true, {10}},
        {"two lines: orphan only", {10, 12}, true, true, {24, 12}},
        {"three lines: both", {10, 12, 14}, true, true, {40, 12, 14}},
        {"four lines", {10, 10, 10, 10}, true, true, {22, 10, 22, 10}},
        {"off", {10, 10, 10}, false, false, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        std::vector<AbsLength> heights;
        for (double h : c.heights)
            heights.push_back(pt(h));
        const std::vector<bool> empty(heights.size(), false);
        EXPECT_EQ(points(line_needs(heights, empty, pt(2), c.orphans, c.widows)), c.needs) << c.name;
    }
}

TEST(Regions, FixedBlockHeights)
{
    const std::vector<AbsLength> backlog{pt(700)};
    EXPECT_EQ(points(fixed_block_heights(pt(300), regions(500, 100, backlog))), (std::vector<double>{100, 200}));
    // No room and nowhere to go: all of it here.
    EXPECT_EQ(points(fixed_block_heights(pt(300), regions(500, 0))), (std::vector<double>{300}));
    // A negative height is not split or clamped; it comes back as a single piece.
    EXPECT_EQ(points(fixed_block_heights(pt(-5), regions(500, 100))), (std::vector<double>{-5}));
}
