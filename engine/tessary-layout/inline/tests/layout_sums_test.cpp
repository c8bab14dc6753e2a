// layout_sums_test.cpp - glyph slack, grid row heights and rebased items.
#include "tessary/layout/inline/layout_sums.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>

namespace tessary::layout::inline_ {
namespace {

// Checks four kinds of layout sum against totals worked out by hand: glyph stretch and shrink,
// fixed grid row heights, heights recorded per row, and item positions moved to a new origin. The
// tests are independent of each other, and the first two run through case tables. Sums start from
// a length passed in, mostly 1 pt, so a function that dropped its start value would fail even
// where nothing is added. NaN and infinity are fed in on purpose, to pin down which of them are
// dropped and which survive.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The four side values are fractions of draw_size, not lengths: a size of 10 with stretch 0.1 and
// 0.2 gives 10 * 0.3 = 3 pt.
struct Glyph {
    double draw_size;
    double stretch_left, stretch_right, shrink_left, shrink_right;
};

TEST(LayoutSums, GlyphSlack)
{
    // Expected values are written as start plus one term per glyph. In the two-glyph case stretch
    // is 10 * 0.3 = 3 and 20 * 0.5 = 10, shrink is 10 * 0.05 = 0.5 and 20 * 0.25 = 5. In the last
    // case the infinite glyph is skipped alone, and the glyph after it still adds its 1 pt.
    struct Case {
        const char* name;
        std::vector<Glyph> glyphs;
        double stretch_pt, shrink_pt;  // added to a start of 1 pt
    } cases[] = {
        {"empty", {}, 1, 1},
        {"both sides times the size", {{10, 0.1, 0.2, 0.05, 0}, {20, 0, 0.5, 0, 0.25}}, 1 + 3 + 10, 1 + 0.5 + 5},
        {"NaN slack adds nothing", {{10, nan, 0, nan, nan}}, 1, 1},
        {"NaN side counts as 0", {{10, nan, 0.5, 0, 0}}, 1 + 5, 1},
        {"infinite product is not added", {{inf, 0.5, 0, 0.5, 0}, {10, 0.1, 0, 0, 0}}, 1 + 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::span<const Glyph> glyphs(c.glyphs);
        EXPECT_NEAR(sum_glyph_stretchability(glyphs, AbsLength::pt(1)).to_pt(), c.stretch_pt, 1e-9);
        EXPECT_NEAR(sum_glyph_shrinkability(glyphs, AbsLength::pt(1)).to_pt(), c.shrink_pt, 1e-9);
    }
}

// A row sizing as grids keep them: auto, a relative length, or a fraction.
struct SumsAuto {};
struct SumsFraction {
    double fr;
};
using SumsSizing = std::variant<SumsAuto, Rel, SumsFraction>;

// Tells the sum which sizings have a height of their own. Auto and fraction rows give nullopt and
// so add nothing, as their height depends on the rest of the grid.
std::optional<Rel> rel_of(const SumsSizing& sizing)
{
    if (const Rel* rel = std::get_if<Rel>(&sizing))
        return *rel;
    return std::nullopt;
}

TEST(LayoutSums, FixedRowHeights)
{
    // 10 pt; 2 em (at 5 pt) plus 50% of the 100 pt base; auto; 1fr; 4 pt.
    const std::vector<SumsSizing> rows = {
        Rel{Ratio{0}, Length::from_pt(10)}, Rel{Ratio{0.5}, Length{AbsLength(), Em(2)}}, SumsAuto{}, SumsFraction{1},
        Rel{Ratio{0}, Length::from_pt(4)},
    };
    // A range is a start and a count of records. With gutters, records alternate between row and
    // gutter, and a gutter's size is left out even when it is fixed: {0, 3} with FirstIsRow adds
    // the 10 pt, skips the 60 pt record as a gutter and gets nothing from the auto row.
    struct Case {
        const char* name;
        TrackRange range;
        GutterTracks gutters;
        double expected_pt;  // added to a start of 1 pt
    } cases[] = {
        {"all rows", {0, 5}, GutterTracks::None, 1 + 10 + 60 + 4},
        {"auto and fraction add nothing", {2, 2}, GutterTracks::None, 1},
        {"cut at the end of the records", {3, 10}, GutterTracks::None, 1 + 4},
        {"starts beyond the last row", {7, 2}, GutterTracks::None, 1},
        {"gutters, starting on a row", {0, 3}, GutterTracks::FirstIsRow, 1 + 10},
        {"gutters, starting on a gutter", {0, 2}, GutterTracks::FirstIsGutter, 1 + 60},
        {"gutters, first and third of three", {2, 3}, GutterTracks::FirstIsRow, 1 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback supplies the em size and 100 pt is the base for ratios, so the second row
        // resolves to 2 * 5 + 0.5 * 100 = 60 pt.
        const AbsLength sum = sum_fixed_row_heights(std::span<const SumsSizing>(rows), c.range, c.gutters,
                                                    [] { return AbsLength::pt(5); }, AbsLength::pt(100),
                                                    AbsLength::pt(1), rel_of);
        EXPECT_NEAR(sum.to_pt(), c.expected_pt, 1e-9);
    }
    // A ratio of an infinite base is not added.
    const std::vector<SumsSizing> ratio_only = {Rel{Ratio{0.5}, Length::from_pt(3)}};
    // Only the ratio part is dropped; the 3 pt absolute part of the same row still counts.
    EXPECT_NEAR(sum_fixed_row_heights(std::span<const SumsSizing>(ratio_only), {0, 1}, GutterTracks::None,
                                      [] { return AbsLength::pt(5); }, AbsLength::pt(inf), AbsLength(), rel_of)
                    .to_pt(),
                3, 1e-9);
}

TEST(LayoutSums, SpannedRowHeights)
{
    // Heights are distinct powers of two, so a total shows exactly which records were counted.
    // Rows 1 to 3 take 2 and 4 from a, 8 from b and 16 from c, leaving out row 0 (1 pt) and row 4
    // (32 pt).
    const std::vector<RowHeight> a = {{0, AbsLength::pt(1)}, {1, AbsLength::pt(2)}, {3, AbsLength::pt(4)}};
    const std::vector<RowHeight> b = {{2, AbsLength::pt(8)}};
    const std::vector<RowHeight> c = {{1, AbsLength::pt(16)}, {4, AbsLength::pt(32)}};
    // Rows 1 to 3: row 4, at first + count, is not counted.
    EXPECT_NEAR(sum_spanned_row_heights(1, 3, a, std::span<const RowHeight>(b), c, AbsLength()).to_pt(), 2 + 4 + 8 + 16,
                1e-9);
    EXPECT_NEAR(sum_spanned_row_heights(1, 3, a, std::nullopt, c, AbsLength::pt(1)).to_pt(), 1 + 2 + 4 + 16, 1e-9);
    // No list has a record for row 9, so the start value comes back unchanged.
    EXPECT_NEAR(sum_spanned_row_heights(9, 1, a, std::nullopt, c, AbsLength::pt(1)).to_pt(), 1, 1e-9);
}

TEST(LayoutSums, RebasedItemsKeepTheirOrder)
{
    using Item = PositionedItem<std::string>;
    std::vector<Item> items = {{"b", {AbsLength::pt(5), AbsLength::pt(7)}},
                               {"c", {AbsLength::pt(inf), AbsLength::pt(2)}}};
    // The entry already in out must stay in front, since rebased items are appended rather than
    // replacing what is there.
    std::vector<Item> out = {{"before", {}}};
    rebase_positioned_items(std::optional<Item>(Item{"a", {AbsLength::pt(1), AbsLength::pt(1)}}), std::move(items),
                            {AbsLength::pt(1), AbsLength::pt(2)}, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].data, "a");
    // The origin (1, 2) is subtracted from each position, so (1, 1) becomes (0, -1); negative
    // results are kept.
    EXPECT_EQ(out[1].position, (Point{AbsLength(), AbsLength::pt(-1)}));
    EXPECT_EQ(out[2].data, "b");
    EXPECT_EQ(out[2].position, (Point{AbsLength::pt(4), AbsLength::pt(5)}));
    EXPECT_EQ(out[3].position.x.to_raw(), inf);  // infinite stays, only NaN is cleared
    // std::move is only a cast, so the callee itself has to leave the source vector empty.
    EXPECT_TRUE(items.empty());

    std::vector<Item> nan_items = {{"d", {AbsLength::pt(inf), AbsLength()}}};
    std::vector<Item> rebased;
    rebase_positioned_items(std::optional<Item>(), std::move(nan_items), {AbsLength::pt(inf), AbsLength()}, rebased);
    ASSERT_EQ(rebased.size(), 1u);
    // NaN compares unequal to everything, itself included, so a leftover NaN would fail here.
    EXPECT_EQ(rebased[0].position.x, AbsLength());  // ∞ − ∞ is NaN, made 0
}

} // namespace
} // namespace tessary::layout::inline_
