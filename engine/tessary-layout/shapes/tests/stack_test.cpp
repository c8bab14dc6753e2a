/*
 * Lays out stacks of fixed-size blocks and spacing through shapes::layout_stack, then compares
 * frame sizes and child positions with values worked out by hand. The helpers build the children
 * and the stack element, and each layout call gets its own engine, locator and empty styles, so no
 * result depends on an earlier one. The tests cover placement along the axis, alignment, the break
 * into a second region, and the error for an infinite expanding axis.
 */
#include "tessary/layout/shapes/stack.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/stack_elem.hpp"
#include "tessary/layout/v_elem.hpp"

#include "test_support.hpp"

#include <limits>
#include <vector>

namespace {

using namespace shapes_test;

StackChild block_child(double w, double h) { return StackChild{sized_block(w, h)}; }
StackChild space(double points) { return StackChild{Spacing{rel_pt(points)}}; }
StackChild fraction(double fr) { return StackChild{Spacing{Fr{fr}}}; }

// Without a spacing argument, blocks touch unless the list itself holds spacing children.
fnd::Content stack(Direction dir, std::vector<StackChild> children, std::optional<Spacing> spacing = std::nullopt)
{
    return fnd::content_new<StackElem>({.dir = dir, .spacing = spacing, .children = std::move(children)});
}

// The positions of the frame's entries, in order.
std::vector<Point> positions(const Frame& frame)
{
    // The tests match these to the block children by index. That relies on entries following child
    // order, not place: in the rtl case the first entry is the one at 20.
    std::vector<Point> out;
    for (const FrameEntry& entry : frame.entries())
        out.push_back(entry.position);
    return out;
}

constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(Stack, PlacesChildrenAlongItsAxis)
{
    struct Case {
        std::string name;
        fnd::Content element;
        Region region;
        double width, height;            // of the one frame
        std::vector<double> mains;       // each child's position along the axis
    };
    // Worked values: 1fr takes 100 - 30 - 20 = 50, so the second block starts at 30 + 50 = 80. In
    // rtl the frame is 50 wide and the first child, 30 wide, starts at 50 - 30 = 20. Spacing of 10
    // and 3 puts the second block at 10 + 13 = 23, and the stack's own 5 puts the third at 23 + 10
    // + 5 = 38, for a height of 48. A ratio of 0.5 is taken of the full 60, not of what is left,
    // so the block lands at 10 + 30 = 40.
    const Case cases[] = {
        {"empty, not expanding: 0 x 0", stack(Direction::Ttb, {}), region(100, 100), 0, 0, {}},
        {"empty, expanding: the region", stack(Direction::Ttb, {}), region(100, 80, true, true), 100, 80, {}},
        {"1fr between two blocks fills a finite width",
         stack(Direction::Ltr, {block_child(30, 10), fraction(1), block_child(20, 10)}), region(100, 50), 100, 10,
         {0, 80}},
        {"1fr counts 0 in an infinite width",
         stack(Direction::Ltr, {block_child(30, 10), fraction(1), block_child(20, 10)}), region(inf, 50), 50, 10,
         {0, 30}},
        {"rtl: the first child at the far end", stack(Direction::Rtl, {block_child(30, 10), block_child(20, 10)}),
         region(100, 50), 50, 10, {20, 0}},
        {"btt: the first child at the bottom", stack(Direction::Btt, {block_child(10, 30), block_child(10, 20)}),
         region(100, 100), 10, 50, {20, 0}},
        {"spacing beyond the region: cursor whole, used extent limited",
         stack(Direction::Ttb, {block_child(10, 30), space(40), block_child(10, 10)}), region(100, 50), 10, 50,
         {0, 70}},
        {"spacing children add up and replace the stack's spacing",
         stack(Direction::Ttb, {block_child(10, 10), space(10), space(3), block_child(10, 10), block_child(10, 10)},
               Spacing{rel_pt(5)}),
         region(100, 100), 10, 48, {0, 23, 38}},
        {"the stack's spacing only between blocks",
         stack(Direction::Ttb, {block_child(10, 10), block_child(10, 10)}, Spacing{rel_pt(5)}), region(100, 100), 10,
         25, {0, 15}},
        {"relative spacing of the full height", stack(Direction::Ttb, {block_child(10, 10), StackChild{Spacing{rel_ratio(0.5)}}, block_child(10, 10)}),
         region(100, 60), 10, 50, {0, 40}},
        {"h is spacing in a horizontal stack",
         stack(Direction::Ltr, {block_child(10, 10), StackChild{content_h(Spacing{rel_pt(7)})}, block_child(10, 10)}),
         region(100, 100), 27, 10, {0, 17}},
        {"v is spacing in a vertical stack",
         stack(Direction::Ttb, {block_child(10, 10), StackChild{content_v(Spacing{rel_pt(7)})}, block_child(10, 10)}),
         region(100, 100), 10, 27, {0, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that locations or errors from one layout cannot reach the
        // next.
        Engine engine;
        Locator locator;
        fnd::Styles none;
        auto fragment = shapes::layout_stack(c.element, engine.context, locator.splitter, fnd::StyleChain(none),
                                             regions_from_region(c.region));
        ASSERT_TRUE(fragment.has_value());
        ASSERT_EQ(fragment->frames.size(), 1U);
        const Frame& frame = fragment->frames[0];
        // The frame shrinks to its content unless the region expands: blocks of 30 and 20 in a
        // width of 100 give 50, while the empty stack in an expanding region takes the full 100 x
        // 80.
        expect_pt(frame.size().x, c.width, "width");
        expect_pt(frame.size().y, c.height, "height");
        const auto placed = positions(frame);
        // Spacing children leave no entry in the frame: the case with five children, two of them
        // spacing, expects three positions. The check also guards the indexing below.
        ASSERT_EQ(placed.size(), c.mains.size());
        // mains holds one coordinate per child, so the element's direction decides whether x or y
        // is compared. value() needs a dir that was set, which stack() guarantees.
        const bool horizontal = direction_axis(fnd::content_fields<StackElem>(c.element).dir.value()) == Axis::X;
        for (std::size_t i = 0; i < placed.size(); ++i)
            expect_pt(horizontal ? placed[i].x : placed[i].y, c.mains[i], "child " + std::to_string(i));
    }
}

TEST(Stack, AlignsChildrenAcrossAndAlongTheAxis)
{
    // A centred child sits in the middle of the cross extent; a child after it along the
    // axis cannot return to the start (the ruler only moves forward).
    fnd::Styles center;
    center.push(fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field,
                                         Alignment::both(HAlignment::Center, VAlignment::Horizon)));
    // The alignment is attached to this child alone, so its neighbours keep the default start
    // alignment.
    const fnd::Content centred = fnd::content_styled_with_map(sized_block(30, 10), center);
    const fnd::Content element =
        stack(Direction::Ttb, {block_child(100, 10), StackChild{centred}, block_child(20, 10)});
    Engine engine;
    Locator locator;
    fnd::Styles none;
    // Only the height expands. The three blocks use 30 of 100 pt, which leaves the 70 pt to share
    // out; without expansion the frame would be 30 high and no child could shift along the axis.
    auto fragment = shapes::layout_stack(element, engine.context, locator.splitter, fnd::StyleChain(none),
                                         regions_from_region(region(100, 100, false, true)));
    ASSERT_TRUE(fragment.has_value());
    const auto placed = positions(fragment->frames.at(0));
    ASSERT_EQ(placed.size(), 3U);
    // The widest child makes the frame 100 wide, so the offset is (100 - 30) / 2 = 35.
    expect_pt(placed[1].x, 35, "centred across");
    // 70 pt are free along the axis: the centred child and the one after it are shifted by 35.
    expect_pt(placed[1].y, 45, "centred along");
    // It would start at 20, and keeps the shift of the child before it: 20 + 35 = 55.
    expect_pt(placed[2].y, 55, "after the centred child");
    // The shift carries over only along the axis; across it, each child is aligned on its own.
    expect_pt(placed[2].x, 0, "start across");
}

TEST(Stack, ContinuesIntoTheNextRegion)
{
    // 20 pt are left for the second block: a breakable one is split there, an unbreakable
    // one moves on whole; either way the stack closes its first region where the child's
    // fragment goes on.
    struct Case {
        const char* name;
        bool breakable;
        double first, second;
    };
    // When split, the second block puts 20 of its 30 pt into the first region, giving 30 + 20 = 50
    // and then 10. When moved whole, the first frame ends after the first block at 30 and the
    // second holds all 30.
    const Case cases[] = {
        {"breakable: split", true, 50, 10},
        {"unbreakable: moved on", false, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AbsLength> backlog{pt(50)};
        LayoutRegions regions = regions_from_region(region(100, 50));
        // Supplies the height of the region that follows the first one.
        regions.backlog = backlog;
        Engine engine;
        Locator locator;
        fnd::Styles none;
        const fnd::Content element = stack(
            Direction::Ttb, {block_child(10, 30), StackChild{sized_block(10, 30, c.breakable)}});
        auto fragment = shapes::layout_stack(element, engine.context, locator.splitter, fnd::StyleChain(none), regions);
        ASSERT_TRUE(fragment.has_value());
        // Must stop the test on failure, because both frames are indexed next.
        ASSERT_EQ(fragment->frames.size(), 2U);
        expect_pt(fragment->frames[0].size().y, c.first, "first region");
        expect_pt(fragment->frames[1].size().y, c.second, "second region");
    }
}

TEST(Stack, AnInfiniteExpandingAxisFails)
{
    Engine engine;
    Locator locator;
    fnd::Styles none;
    // Both conditions are needed for the error: the frame would have to fill an endless height. An
    // infinite width that does not expand is laid out normally in the placement test above.
    auto fragment = shapes::layout_stack(stack(Direction::Ttb, {block_child(10, 10)}), engine.context,
                                         locator.splitter, fnd::StyleChain(none),
                                         regions_from_region(region(100, inf, false, true)));
    ASSERT_FALSE(fragment.has_value());
    // error() may be read only because the assertion above has established that there is no value.
    EXPECT_EQ(fragment.error().front().message.view(), "stack spacing is infinite");
}
