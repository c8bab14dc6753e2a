// sides_corners_test.cpp - side strokes resolved, completed, folded and compared at the
// corners; corner radii clamped to their limits.
#include "tessary/layout/inline/sides_corners.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessary::layout::inline_ {
namespace {

using visualize::Color;
using visualize::FixedDash;
using visualize::FixedStroke;
using visualize::Paint;

constexpr double sides_corners_inf = std::numeric_limits<double>::infinity();

AbsLength sides_corners_pt(double v) { return AbsLength::pt(v); }

// Sets paint and thickness alone and leaves the rest at the FixedStroke defaults. Comparing a
// completed stroke with solid(2) therefore also checks the default cap, join, dash and miter
// limit.
FixedStroke solid(double thickness, Color color = Color::luma(0.0F))
{
    FixedStroke s;
    s.paint = Paint(color);
    s.thickness = sides_corners_pt(thickness);
    return s;
}

// The dash array is fixed at 2pt on, 1pt off, so two results of equal thickness can differ in
// phase and nothing else.
FixedStroke dashed(double thickness, double phase)
{
    FixedStroke s = solid(thickness);
    s.dash = FixedDash{{sides_corners_pt(2), sides_corners_pt(1)}, sides_corners_pt(phase)};
    return s;
}

// The expected radius is min(ratio * 2 * limit + absolute, limit). With ratio 0.1, absolute 1 and
// limit 10 that is 0.1 * 20 + 1 = 3. In the infinite row, 0 * infinity would be NaN in floating
// point, so the product has to count as 0 for the 3pt to survive. The cut works from above only,
// which is why -2 comes back as it is.
TEST(CornerRadii, AreResolvedAgainstTwiceTheLimitAndCutToIt)
{
    struct Case {
        const char* name;
        double ratio, absolute, limit, expected;
    } cases[] = {
        {"100% reaches the limit", 1.0, 0, 10, 10},
        {"25% of twice the limit", 0.25, 0, 10, 5},
        {"an absolute radius above the limit is cut", 0, 20, 10, 10},
        {"ratio and absolute part add", 0.1, 0, 10, 2},
        {"ratio and absolute part add, absolute first", 0.1, 1, 10, 3},
        {"an infinite limit with ratio 0 counts the product 0", 0, 3, sides_corners_inf, 3},
        {"a negative radius is returned unchanged", 0, -2, 10, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rel radius{Ratio{c.ratio}, Length::from_pt(c.absolute)};
        // Infinity stays infinite through the multiplication by the unit factor, so the infinite
        // row needs no case of its own.
        const AbsLength limit = AbsLength::raw(c.limit * AbsLength::units_per_pt);
        const Corners<AbsLength> out = clamp_corner_radii({radius, radius, radius, radius}, {limit, limit, limit, limit});
        EXPECT_DOUBLE_EQ(out.top_left.to_pt(), c.expected);
        // All four corners get the same input here; the block after the loop is what tells them
        // apart.
        EXPECT_EQ(out.top_left, out.bottom_left);
    }
    // Each corner against its own limit.
    const Rel half{Ratio{0.5}, Length{}};
    // Half of twice the limit is the limit itself, so the result must repeat 1, 2, 3, 4. A corner
    // measured against its neighbour's limit would show up as a wrong number.
    const Corners<AbsLength> out = clamp_corner_radii({half, half, half, half}, {sides_corners_pt(1), sides_corners_pt(2), sides_corners_pt(3), sides_corners_pt(4)});
    EXPECT_EQ(out, (Corners<AbsLength>{sides_corners_pt(1), sides_corners_pt(2), sides_corners_pt(3), sides_corners_pt(4)}));
}

TEST(SideStrokes, NoneAndUnsetStayApartUntilCompleted)
{
    visualize::StrokeValue thick;
    thick.thickness = Length::from_pt(2);
    visualize::StrokeValue em;
    em.thickness = Length{AbsLength(), Em(0.5)};
    em.paint = Paint(Color::rgb(1, 0, 0));
    // Sides are listed left, top, right, bottom. The outer optional says whether a side was set at
    // all, and an empty SideStroke inside it means "none", so the two kinds of absence remain
    // distinguishable.
    const StrokeSides sides{std::nullopt, SideStroke(), SideStroke(thick), SideStroke(em)};

    const ResolvedStrokeSides resolved = resolve_side_strokes(sides, foundations::StyleChain());
    EXPECT_FALSE(resolved.left.has_value()) << "unset stays unset";
    ASSERT_TRUE(resolved.top.has_value());
    EXPECT_FALSE(resolved.top->has_value()) << "none stays none";
    // Both levels are asserted before the double dereference below, since dereferencing an empty
    // optional is undefined behaviour.
    ASSERT_TRUE(resolved.right && *resolved.right);
    EXPECT_EQ((*resolved.right)->thickness, sides_corners_pt(2));
    EXPECT_FALSE((*resolved.right)->paint.has_value()) << "resolving fills in nothing";
    ASSERT_TRUE(resolved.bottom && *resolved.bottom);
    EXPECT_EQ((*resolved.bottom)->thickness, sides_corners_pt(5.5)) << "half an em of the default 11pt";

    // Completion drops the outer level: unset and "none" both end as an absent stroke, and missing
    // parts of a present stroke are filled in.
    const Sides<std::optional<FixedStroke>> done = complete_side_strokes(resolved);
    EXPECT_FALSE(done.left.has_value());
    EXPECT_FALSE(done.top.has_value());
    ASSERT_TRUE(done.right.has_value());
    EXPECT_EQ(*done.right, solid(2)) << "black, butt, miter, solid, limit 4 by default";
    ASSERT_TRUE(done.bottom.has_value());
    EXPECT_EQ(done.bottom->paint, Paint(Color::rgb(1, 0, 0)));
}

TEST(SideStrokes, FoldSideBySideAndPartByPart)
{
    // Red leaves its thickness unset while both strokes carry a paint, so a single fold shows a
    // conflict and a gap being filled.
    visualize::Stroke<AbsLength> red;
    red.paint = Paint(Color::rgb(1, 0, 0));
    visualize::Stroke<AbsLength> thick;
    thick.thickness = sides_corners_pt(3);
    thick.paint = Paint(Color::rgb(0, 0, 1));
    using S = Sides<std::optional<visualize::Stroke<AbsLength>>>;
    // The first argument is the inner value, the second the outer. The four sides cover both set,
    // inner only, outer only and neither.
    const S folded = sides_fold_strokes(S{red, red, std::nullopt, std::nullopt}, S{thick, std::nullopt, thick, std::nullopt});
    ASSERT_TRUE(folded.left.has_value());
    EXPECT_EQ(folded.left->paint, Paint(Color::rgb(1, 0, 0))) << "the inner part wins";
    EXPECT_EQ(folded.left->thickness, sides_corners_pt(3)) << "an unset inner part comes from outside";
    EXPECT_EQ(folded.top, red);
    EXPECT_EQ(folded.right, thick);
    EXPECT_FALSE(folded.bottom.has_value());
}

TEST(SideStrokes, UniformityComparesEveryPartWhileJoinsCompareOnlyPaintAndDash)
{
    using Strokes = Sides<std::optional<FixedStroke>>;
    EXPECT_TRUE(Strokes{}.is_uniform()) << "four absent strokes";
    // Only the last side differs, so the comparison must reach the bottom stroke as well as its
    // dash phase.
    EXPECT_FALSE((Strokes{dashed(1, 0), dashed(1, 0), dashed(1, 0), dashed(1, 1)}.is_uniform()))
        << "strokes differing only in dash phase";

    // Side numbers run 0 left, 1 top, 2 right, 3 bottom, and a side is compared with the next one
    // clockwise, so 3 wraps to 0. In the second row bottom equals right but left is absent;
    // comparing with the wrong neighbour would give true.
    struct Case {
        const char* name;
        Strokes strokes;
        unsigned side;
        bool join;
    } cases[] = {
        {"the bottom side meets the left side", {solid(1), std::nullopt, std::nullopt, solid(1)}, 3, true},
        {"the bottom side against a missing left side", {std::nullopt, solid(1), solid(1), solid(1)}, 3, false},
        {"different thicknesses still join", {solid(1), solid(4), std::nullopt, std::nullopt}, 0, true},
        {"different paints do not", {solid(1), solid(1, Color::rgb(1, 0, 0)), std::nullopt, std::nullopt}, 0, false},
        {"different dash phases do not", {dashed(1, 0), dashed(1, 1), std::nullopt, std::nullopt}, 0, false},
        {"two absent sides join", {std::nullopt, std::nullopt, solid(1), std::nullopt}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BorderDescription border{{sides_corners_pt(1), sides_corners_pt(2), sides_corners_pt(3), sides_corners_pt(4)}, {sides_corners_pt(10), sides_corners_pt(20), sides_corners_pt(30), sides_corners_pt(40)}, {sides_corners_pt(100), sides_corners_pt(50)}, c.strokes};
        const SideBorderSegment segment = side_border_segment(border, c.side);
        EXPECT_EQ(segment.join, c.join);
        EXPECT_EQ(segment.side, c.side);
    }
    // These are the strokes of the thickness row above, where left and top join: joining
    // neighbours do not make the whole set uniform.
    EXPECT_FALSE((Strokes{solid(1), solid(4), std::nullopt, std::nullopt}.is_uniform()));
}

TEST(SideStrokes, CornerRecordsTakeTheirSidesClockwise)
{
    const BorderDescription border{{sides_corners_pt(1), sides_corners_pt(2), sides_corners_pt(3), sides_corners_pt(4)},
                                   {sides_corners_pt(10), sides_corners_pt(20), sides_corners_pt(30), sides_corners_pt(40)},
                                   {sides_corners_pt(100), sides_corners_pt(50)},
                                   {solid(2), solid(4), solid(6, Color::rgb(1, 0, 0)), solid(8)}};
    const SideBorderSegment bottom = side_border_segment(border, 3);
    EXPECT_EQ(bottom.side_value, sides_corners_pt(4));
    EXPECT_EQ(bottom.corner_value, sides_corners_pt(40)) << "bottom left, after the bottom side clockwise";
    EXPECT_EQ(bottom.next_corner_value, sides_corners_pt(10)) << "wraps to the top left";

    // Corner n lies between side n, which enters, and side (n + 1) % 4, which leaves. The widths
    // equal half the stroke thicknesses: at corner 3 the bottom gives 8 / 2 = 4 and the left 2 / 2
    // = 1. Thickness does not affect the last column, so corner 0 is true despite 2 against 4,
    // while corners 1 and 2 both touch the red side.
    struct Case {
        unsigned corner;
        double radius, entering, leaving;
        bool same;
    } cases[] = {
        {0, 10, 1, 2, true},   // left enters, top leaves
        {1, 20, 2, 3, false},  // top against the red right side
        {2, 30, 3, 4, false},
        {3, 40, 4, 1, true},   // bottom enters, left leaves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        const CornerGeometry g = border_corner(border, c.corner);
        EXPECT_EQ(g.corner, c.corner);
        EXPECT_EQ(g.radius, sides_corners_pt(c.radius));
        EXPECT_EQ(g.half_width, sides_corners_pt(c.entering));
        EXPECT_EQ(g.next_half_width, sides_corners_pt(c.leaving));
        EXPECT_EQ(g.same_stroke, c.same);
        EXPECT_EQ(g.size, (Size{sides_corners_pt(100), sides_corners_pt(50)}));
    }
}

} // namespace
} // namespace tessary::layout::inline_
