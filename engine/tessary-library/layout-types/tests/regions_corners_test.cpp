// The region queries of layout, and folding corners that each may leave unset.
#include "tessary/geometry/corners_fold.hpp"
#include "tessary/layout_types/layout_regions.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tessary::layout {
namespace {

AbsLength regions_corners_pt(double points) { return AbsLength::pt(points); }

// Each row gives a height, what follows it and both expected answers. Heights of 0.00005 and
// 0.0002 lie on either side of the 0.0001 pt tolerance.
TEST(LayoutRegions, ProgressAndFullness)
{
    // A named vector, because the cases hold spans into it and must not outlive it.
    const std::vector<AbsLength> one_more = {regions_corners_pt(100)};
    struct Case {
        double height;
        std::span<const AbsLength> backlog;
        std::optional<AbsLength> last;
        bool may_progress;
        bool is_full;
    } cases[] = {
        // A repeated last region of the same height cannot help, so nothing is full.
        {0, {}, regions_corners_pt(0), false, false},
        {0.00005, one_more, std::nullopt, true, true},
        {0.0002, one_more, std::nullopt, true, false},
        {10, one_more, std::nullopt, true, false},
        {0, {}, regions_corners_pt(50), true, true},
        {0, {}, std::nullopt, false, false},
        // An unbounded height is never full.
        {std::numeric_limits<double>::infinity(), {}, regions_corners_pt(50), true, false},
    };
    for (const Case& c : cases) {
        const LayoutRegions regions{{regions_corners_pt(50), regions_corners_pt(c.height)}, c.backlog, c.last};
        // The height is printed on failure to tell which row broke.
        EXPECT_EQ(regions_may_progress(regions), c.may_progress) << c.height;
        EXPECT_EQ(regions_is_full(regions), c.is_full) << c.height;
    }
}

// Lists the sizes as text, ending in "end" if the iterator runs dry. `at_most` is needed because a
// last height repeats forever and would never end the loop.
std::string sizes(const LayoutRegions& regions, int at_most)
{
    std::string out;
    RegionSizes iter = regions_iter(regions);
    for (int i = 0; i < at_most; ++i) {
        auto size = iter.next();
        if (!size)
            return out + "end";
        // Fractions are cut off, so the expected texts use whole points.
        out += std::to_string(static_cast<int>(size->x.to_pt())) + "x" + std::to_string(static_cast<int>(size->y.to_pt())) + " ";
    }
    return out;
}

TEST(LayoutRegions, SizesInOrder)
{
    const std::vector<AbsLength> backlog = {regions_corners_pt(100), regions_corners_pt(200)};
    EXPECT_EQ(sizes({{regions_corners_pt(50), regions_corners_pt(10)}, {}, std::nullopt}, 5), "50x10 end");
    // The current height comes first, then the backlog in order, all with the width of 50.
    EXPECT_EQ(sizes({{regions_corners_pt(50), regions_corners_pt(10)}, backlog, std::nullopt}, 5), "50x10 50x100 50x200 end");
    // The last height repeats without end.
    EXPECT_EQ(sizes({{regions_corners_pt(50), regions_corners_pt(10)}, backlog, regions_corners_pt(300)}, 6), "50x10 50x100 50x200 50x300 50x300 50x300 ");
}

// The first argument holds the inner corners, the second the outer ones.
TEST(CornersFold, InnerCornersWinAndUnsetOnesComeFromOutside)
{
    using Radii = Corners<std::optional<int>>;
    const Radii outer{1, 2, 3, 4};
    // Just the second corner is set inside, so 9 replaces 2 while 1, 3 and 4 come from outside.
    EXPECT_EQ(corners_fold(Radii{std::nullopt, 9, std::nullopt, std::nullopt}, outer), (Radii{1, 9, 3, 4}));
    EXPECT_EQ(corners_fold(Radii{5, 6, 7, 8}, outer), (Radii{5, 6, 7, 8}));
    // Corners neither sets stay unset.
    EXPECT_EQ(corners_fold(Radii{}, Radii{std::nullopt, 2, std::nullopt, std::nullopt}),
              (Radii{std::nullopt, 2, std::nullopt, std::nullopt}));
}

} // namespace
} // namespace tessary::layout
