// Alignments folded over nesting and resolved against the text direction.
#include "tessary/geometry/alignment_fold.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::layout;

// Table-driven checks of how nested alignments combine and then become fixed positions. Three
// one-letter helpers build alignments with a horizontal part, a vertical part or both, so a table
// row can leave an axis unset. The first test folds an inner alignment over an outer one, and the
// second resolves alignments under a text direction. Both loop over a local table and print the
// inputs of a failing row.
constexpr Alignment h(HAlignment x) { return Alignment::horizontal(x); }
constexpr Alignment v(VAlignment y) { return Alignment::vertical(y); }
constexpr Alignment both(HAlignment x, VAlignment y) { return Alignment::both(x, y); }

TEST(AlignmentFold, OwnComponentsWinPerAxis)
{
    // Each axis is decided alone. Center over (End, Top) keeps Center, drops End and takes Top
    // from outside, because the inner value has no vertical part.
    const struct {
        Alignment own, outer, expected;
    } cases[] = {
        {h(HAlignment::Left), h(HAlignment::Right), h(HAlignment::Left)},
        {h(HAlignment::Center), v(VAlignment::Bottom), both(HAlignment::Center, VAlignment::Bottom)},
        {h(HAlignment::Center), both(HAlignment::End, VAlignment::Top), both(HAlignment::Center, VAlignment::Top)},
        {v(VAlignment::Bottom), both(HAlignment::Center, VAlignment::Top), both(HAlignment::Center, VAlignment::Bottom)},
        {v(VAlignment::Top), v(VAlignment::Bottom), v(VAlignment::Top)},
        {both(HAlignment::Left, VAlignment::Top), both(HAlignment::Right, VAlignment::Bottom),
         both(HAlignment::Left, VAlignment::Top)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(alignment_fold(c.own, c.outer), c.expected) << c.own.repr() << " over " << c.outer.repr();
}

TEST(AlignmentResolve, StartAndEndFollowTheDirection)
{
    // Only Start and End turn with the direction: Start under Rtl is End, while Left under Rtl
    // stays Start. The vertical directions count too, with Ttb behaving like Ltr and Btt like Rtl.
    const struct {
        HAlignment x;
        Direction dir;
        FixedAlignment expected;
    } cases[] = {
        {HAlignment::Start, Direction::Ltr, FixedAlignment::Start}, {HAlignment::Start, Direction::Rtl, FixedAlignment::End},
        {HAlignment::End, Direction::Rtl, FixedAlignment::Start},   {HAlignment::End, Direction::Ttb, FixedAlignment::End},
        {HAlignment::Left, Direction::Rtl, FixedAlignment::Start},  {HAlignment::Right, Direction::Rtl, FixedAlignment::End},
        {HAlignment::Center, Direction::Btt, FixedAlignment::Center}, {HAlignment::Start, Direction::Btt, FixedAlignment::End},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve_horizontal(c.x, c.dir), c.expected) << halignment_name(c.x);
    // Missing components count as start and top.
    EXPECT_EQ(resolve_alignment(v(VAlignment::Horizon), Direction::Rtl), (ResolvedAlignment{FixedAlignment::End, FixedAlignment::Center}));
    // Here the vertical part is the missing one, so it resolves to Start whatever the direction.
    EXPECT_EQ(resolve_alignment(h(HAlignment::Right), Direction::Ltr), (ResolvedAlignment{FixedAlignment::End, FixedAlignment::Start}));
}

} // namespace
