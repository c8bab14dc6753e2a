// The flow's block and placed items: each keeps its last result for the region it was
// laid out in, and a breakable block continues into later regions by laying itself out
// again with the heights it was given so far.
#include "flow_run.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/collect.hpp"
#include "tessary/layout/place_elem.hpp"

#include <gtest/gtest.h>

using namespace flow_fixture;

namespace {

// What the block bodies below were asked to do.
struct Log {
    // Counts calls to the bodies. Since the item under test may answer from its stored result,
    // this number shows whether it really laid out again.
    int layouts = 0;
    std::vector<std::vector<double>> heights;  // per layout: the current height, then the backlog
    std::vector<bool> expand_y;
};
// Global because the block bodies are plain function pointers and can't carry a log of their own.
Log g_log;

class BlockItems : public ::testing::Test {
protected:
    // Clears the log on both sides of a test, so that no count leaks into the next. Tests that
    // loop over cases clear it again themselves, since this runs once per test.
    void SetUp() override { g_log = Log{}; }
    void TearDown() override { g_log = Log{}; }
};

// The order matters: multi_block uses the value as an index into its list of functions.
enum class Body : std::uint8_t { Filled, EmptyFirst, AllEmpty, Fails };

// 250 pt of content spread over the regions in order, one frame per region used.
template <Body kind>
diag::SourceResult<Fragment> spread(const BlockMultiCallback& self, fnd::EngineContext&,
                                    introspection::LocationSplitter&, fnd::StyleChain, const LayoutRegions& regions)
{
    // Recorded before the failing variant returns, so a failed layout counts as a layout too.
    ++g_log.layouts;
    std::vector<double> heights{regions.size.y.to_pt()};
    for (AbsLength h : regions.backlog)
        heights.push_back(h.to_pt());
    g_log.heights.push_back(heights);
    g_log.expand_y.push_back(regions.expand.y);
    if constexpr (kind == Body::Fails)
        return std::unexpected(diag::error_at(self.captured.span(), "the body failed"));
    Fragment fragment;
    const auto frame = [&](double height, bool filled) {
        Frame f = frame_new(Size{regions.size.x, pt(height)});
        if (filled)
            frame_push_frame(f, Point{}, frame_new_hard(Size{pt(10), pt(height)}));
        fragment.frames.push_back(std::move(f));
    };
    RegionSizes sizes = regions_iter(regions);
    // Uses up the first region for an empty frame of height 0, so the 250 pt start in the second
    // region.
    if constexpr (kind == Body::EmptyFirst) {
        (void)sizes.next();
        frame(0, false);
    }
    double remaining = 250;
    while (remaining > 0) {
        const std::optional<Size> size = sizes.next();
        if (!size) {
            // Nowhere further to go: the last frame takes the rest.
            Frame& last = fragment.frames.back();
            last.set_size(Size{last.size().x, last.size().y + pt(remaining)});
            break;
        }
        // Regions of 100 pt take 100, 100 and 50 pt; the last frame is only as high as what is
        // left.
        const double take = std::min(size->y.to_pt(), remaining);
        // The AllEmpty variant makes frames of the same heights but with nothing in them, which
        // separates having a height from having content.
        frame(take, kind != Body::AllEmpty);
        remaining -= take;
    }
    return fragment;
}

// A body as wide as its region and 10 pt tall.
diag::SourceResult<Frame> block_items_ten_high(const BlockSingleCallback&, fnd::EngineContext&, introspection::LocationSplitter&,
                                   fnd::StyleChain, const Region& region)
{
    ++g_log.layouts;
    g_log.heights.push_back({region.size.y.to_pt()});
    Frame frame = frame_new(Size{region.size.x, pt(10)});
    frame_push_frame(frame, Point{}, frame_new_hard(Size{region.size.x, pt(10)}));
    return frame;
}

// The captured content is empty; the failing body uses its span for the error.
fnd::Content multi_block(Body kind)
{
    using Fn = decltype(&spread<Body::Filled>);
    // Must list the functions in the order of the enumerators of Body.
    const Fn fns[] = {&spread<Body::Filled>, &spread<Body::EmptyFirst>, &spread<Body::AllEmpty>, &spread<Body::Fails>};
    return content_block(BlockBody{BlockMultiCallback{fnd::content_empty(), fns[static_cast<int>(kind)]}});
}

// Holds the engine and the empty styles behind an item's chain, so a test declares it before its
// items and keeps it as long as they are used.
struct Blocks {
    Engine engine;  // no world: every layout below the item caches runs its body
    fnd::Styles none;

    // The last field is left empty, so a new item starts without a stored result and its first
    // layout always runs the body.
    BreakableBlockItem breakable(Body kind, bool only_child = false)
    {
        return BreakableBlockItem{{FixedAlignment::Start, FixedAlignment::Start},
                                  false,
                                  BlockLayoutInput{multi_block(kind), fnd::StyleChain(none), introspection::LocationSource{}},
                                  only_child,
                                  {}};
    }
};

std::vector<double> heights_of(const Fragment& fragment)
{
    std::vector<double> out;
    for (const Frame& frame : fragment.frames)
        out.push_back(frame.size().y.to_pt());
    return out;
}

} // namespace

// The stored result is tied to the whole region, expand flags included, and there is room for just
// one. Returning to the first region in step five costs a fourth layout, because the steps in
// between replaced it.
TEST_F(BlockItems, SolidBlockKeepsTheFrameOfItsLastRegion)
{
    Blocks run;
    // One item serves all the steps, since the stored frame belongs to the item.
    const SingleBlockItem item{
        std::nullopt,
        {FixedAlignment::Start, FixedAlignment::Start},
        false,
        BlockLayoutInput{content_block(BlockBody{BlockSingleCallback{fnd::content_empty(), &block_items_ten_high}}),
                         fnd::StyleChain(run.none), introspection::LocationSource{}},
        false,
        {}};
    const Region wide{Size{pt(200), pt(100)}, {false, false}};
    const Region narrow{Size{pt(120), pt(100)}, {false, false}};
    const Region expanding{Size{pt(120), pt(100)}, {false, true}};
    struct Step {
        const char* name;
        Region region;
        // A running total and not a count per step: an unchanged number means the stored frame was
        // used.
        int layouts;  // in all, after this step
        double width;
    };
    const Step steps[] = {
        {"first layout", wide, 1, 200},
        {"the same region again", wide, 1, 200},
        {"another width", narrow, 2, 120},
        {"another expand flag", expanding, 3, 120},
        {"the first region: only the latest is kept", wide, 4, 200},
        {"and again", wide, 4, 200},
    };
    for (const Step& step : steps) {
        auto frame = layout_single_block_item(run.engine.context, item, step.region);
        ASSERT_TRUE(frame.has_value()) << step.name;
        EXPECT_EQ(frame->size().x.to_pt(), step.width) << step.name;
        // The width alone could not show reuse, as a repeated layout would give the same one.
        EXPECT_EQ(g_log.layouts, step.layouts) << step.name;
    }
}

// The regions ask for vertical expansion in both rounds. The body may see that request only when
// the block is the flow's only child; otherwise it must be switched off on the way.
TEST_F(BlockItems, VerticalExpansionOnlyForTheOnlyChild)
{
    for (const bool only : {false, true}) {
        g_log = Log{};
        Blocks run;
        const BreakableBlockItem item = run.breakable(Body::Filled, only);
        const std::vector<AbsLength> backlog{pt(300)};
        auto fragment = layout_breakable_block_full(run.engine.context, item, regions(500, 300, backlog, {}, true));
        ASSERT_TRUE(fragment.has_value());
        // Makes sure that the body ran exactly once before the first entry is read.
        ASSERT_EQ(g_log.expand_y.size(), 1U);
        EXPECT_EQ(g_log.expand_y[0], only) << "only child " << only;
    }
}

// Follows one block through three regions by passing on the remainder each step returns. Every
// step relays out the block from its beginning and picks the frame that belongs to the current
// region.
TEST_F(BlockItems, BreakableBlockContinuesByLayingItselfOutAgain)
{
    // 250 pt over regions of 100 pt. The first layout expects a second region of 100 pt;
    // the second region turns out 120 pt high, so the block is laid out again with the
    // heights it was really given, and its third frame holds what is left.
    Blocks run;
    const BreakableBlockItem item = run.breakable(Body::Filled);
    const std::vector<AbsLength> expected{pt(100), pt(100)};
    auto start = layout_breakable_block_item(run.engine.context, item, regions(500, 100, expected));
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->first.size().y.to_pt(), 100);
    ASSERT_TRUE(start->remainder.has_value());
    // The first region's height is kept as start_height, so the committed list begins with the
    // second region.
    EXPECT_TRUE(start->remainder->committed.empty());
    EXPECT_EQ(start->remainder->start_height.to_pt(), 100);
    // The floor is the number of heights in the first backlog, here the two of 100 pt.
    EXPECT_EQ(start->remainder->backlog_floor, 2U);
    EXPECT_TRUE(start->remainder->has_content);

    const std::vector<AbsLength> after_second{pt(100)};
    auto second = layout_block_remainder(run.engine.context, *start->remainder, regions(500, 120, after_second));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->first.size().y.to_pt(), 120);
    ASSERT_TRUE(second->remainder.has_value());

    auto third = layout_block_remainder(run.engine.context, *second->remainder, regions(500, 100));
    ASSERT_TRUE(third.has_value());
    // 250 - 100 - 120 = 30 pt.
    EXPECT_EQ(third->first.size().y.to_pt(), 30);
    EXPECT_FALSE(third->remainder.has_value());

    // The third call gives the same heights as the second (start, 120, 100): no layout.
    const std::vector<std::vector<double>> asked{{100, 100, 100}, {100, 120, 100}};
    EXPECT_EQ(g_log.heights, asked);
    EXPECT_EQ(g_log.layouts, 2);
}

// When regions repeat, the growing list of heights would change the request each time although
// nothing new is said. Trailing heights equal to the repeated one are dropped, but never below the
// number of heights in the first backlog, so that the request matches the stored one.
TEST_F(BlockItems, RepeatedHeightsAreTrimmedDownToTheBacklogFloor)
{
    struct Case {
        const char* name;
        std::vector<double> backlog;  // of the first region; every later one is 100 pt
        // One entry for each remainder. 250 pt over 100 pt regions breaks twice, so there are two.
        std::vector<std::size_t> floors;  // of each remainder, in order
        int layouts;
    };
    const Case cases[] = {
        // The committed heights all equal the repeated one: the block is laid out once.
        {"nothing but repeated regions", {}, {0, 0}, 1},
        {"one height before the repetition", {100}, {1, 1}, 1},
        // The second call has one height to give, fewer than the floor of two: nothing
        // is trimmed, and the floor stays.
        {"two heights before the repetition", {100, 100}, {2, 2}, 3},
    };
    for (const Case& c : cases) {
        g_log = Log{};
        Blocks run;
        const BreakableBlockItem item = run.breakable(Body::Filled);
        std::vector<AbsLength> backlog;
        for (double h : c.backlog)
            backlog.push_back(pt(h));
        // The last argument is the height that repeats after the backlog, so the regions never run
        // out.
        auto laid = layout_breakable_block_item(run.engine.context, item, regions(500, 100, backlog, 100));
        ASSERT_TRUE(laid.has_value()) << c.name;
        std::vector<double> frames{laid->first.size().y.to_pt()};
        std::vector<std::size_t> floors;
        // Each pass consumes the current remainder and replaces it with the next; the loop ends
        // when the block has nothing left.
        while (laid->remainder) {
            floors.push_back(laid->remainder->backlog_floor);
            laid = layout_block_remainder(run.engine.context, *laid->remainder, regions(500, 100, {}, 100));
            ASSERT_TRUE(laid.has_value()) << c.name;
            frames.push_back(laid->first.size().y.to_pt());
        }
        EXPECT_EQ(frames, (std::vector<double>{100, 100, 50})) << c.name;
        EXPECT_EQ(floors, c.floors) << c.name;
        // In the third case the requests carry backlogs of two, one and two heights. The third
        // equals the first, but the second has replaced the stored result by then, so all three
        // run.
        EXPECT_EQ(g_log.layouts, c.layouts) << c.name;
    }
}

// A remainder must say whether any content is still to come. With regions of 20 and 300 pt, the
// second variant leaves the first frame empty and puts 250 pt in the second, so it has content;
// three frames with nothing in them leave a remainder without any.
TEST_F(BlockItems, BreakableBlockFirstFramesAndContent)
{
    struct Case {
        const char* name;
        Body body;
        std::vector<double> regions;  // the current height, then the backlog
        bool remainder;
        // Compared only when there is a remainder, so the value in the first case has no effect.
        bool has_content;
    };
    const Case cases[] = {
        {"fits in one region", Body::Filled, {300}, false, false},
        {"empty first frame, content later", Body::EmptyFirst, {20, 300}, true, true},
        {"every frame empty", Body::AllEmpty, {100, 100, 100}, true, false},
    };
    for (const Case& c : cases) {
        g_log = Log{};
        Blocks run;
        const BreakableBlockItem item = run.breakable(c.body);
        std::vector<AbsLength> backlog;
        // Starts at 1 because the first entry is the current region's height and not part of the
        // backlog.
        for (std::size_t i = 1; i < c.regions.size(); ++i)
            backlog.push_back(pt(c.regions[i]));
        auto start = layout_breakable_block_item(run.engine.context, item, regions(500, c.regions[0], backlog));
        ASSERT_TRUE(start.has_value()) << c.name;
        EXPECT_EQ(start->remainder.has_value(), c.remainder) << c.name;
        if (start->remainder)
            EXPECT_EQ(start->remainder->has_content, c.has_content) << c.name;
    }
}

// A failure is stored under its region just like a frame. The second round must return the same
// message without running the body, while a width of 400 pt instead of 500 pt must run it again.
TEST_F(BlockItems, ErrorsAreKeptLikeResults)
{
    Blocks run;
    const BreakableBlockItem item = run.breakable(Body::Fails);
    for (int i = 0; i < 2; ++i) {
        auto fragment = layout_breakable_block_full(run.engine.context, item, regions(500, 100));
        // Guards the next line, where error() is only valid on a result that holds one.
        ASSERT_FALSE(fragment.has_value());
        EXPECT_EQ(std::string(fragment.error().front().message.view()), "the body failed");
    }
    EXPECT_EQ(g_log.layouts, 1);
    // Another region computes again.
    (void)layout_breakable_block_full(run.engine.context, item, regions(400, 100));
    EXPECT_EQ(g_log.layouts, 2);
}

// The same reuse as in the item tests, seen through a whole flow: three regions are composed from
// one layout of the block.
TEST_F(BlockItems, AFlowLaysABlockOverRepeatedRegionsOutOnce)
{
    FlowRun run;
    // Without a world layout_memo_enabled is false, so the single layout counted below is due to
    // the result kept in the block item.
    run.engine.world = nullptr;  // no memoized entries: every layout of the block counts
    auto fragment = run.run(multi_block(Body::Filled), regions(500, 100, {}, 100));
    ASSERT_TRUE(fragment.has_value());
    EXPECT_EQ(heights_of(*fragment), (std::vector<double>{100, 100, 50}));
    EXPECT_EQ(g_log.layouts, 1);
}

// The stored frame is tied to the full base size. The last step keeps the width and changes only
// the height, and must lay out again even though the frame stays 10 pt high.
TEST_F(BlockItems, PlacedItemKeepsTheFrameOfItsLastBaseSize)
{
    FlowRun run;
    run.engine.world = nullptr;
    fnd::Content body = content_block(BlockBody{BlockSingleCallback{fnd::content_empty(), &block_items_ten_high}});
    fnd::content_fields_mut<BlockElem>(body).breakable = false;
    fnd::Content element = fnd::content_new<PlaceElem>(
        {.body = body});
    PlacedItem item{element, fnd::StyleChain(run.none), introspection::LocationSource{}};
    struct Step {
        const char* name;
        Size base;
        int layouts;
    };
    const Step steps[] = {
        {"first layout", Size{pt(200), pt(300)}, 1},
        {"the same base", Size{pt(200), pt(300)}, 1},
        {"another height", Size{pt(200), pt(200)}, 2},
    };
    for (const Step& step : steps) {
        auto frame = layout_placed_item(run.engine, item, step.base);
        ASSERT_TRUE(frame.has_value()) << step.name;
        EXPECT_EQ(frame->size().y.to_pt(), 10) << step.name;
        EXPECT_EQ(g_log.layouts, step.layouts) << step.name;
    }
}

// The mark depends on the number of children and not on the space they take: a tag next to the
// block is enough to clear it.
TEST_F(BlockItems, OnlyTheOnlyChildOfAFlowIsMarked)
{
    Blocks run;
    const fnd::Content block = multi_block(Body::Filled);
    const fnd::Content tag = introspection::tag_content_new(introspection::Tag{introspection::Tag::Kind::End});
    struct Case {
        const char* name;
        std::vector<const fnd::Content*> children;
        bool only;
    };
    const Case cases[] = {
        {"a block alone", {&block}, true},
        {"a block and a tag", {&block, &tag}, false},
        {"two blocks", {&block, &block}, false},
    };
    for (const Case& c : cases) {
        std::vector<realize::RealizedItem> children;
        for (const fnd::Content* child : c.children)
            children.push_back(realize::RealizedItem{child, fnd::StyleChain(run.none)});
        // Declared before the items and kept for the whole round, since the items lead to the
        // block entries stored in it.
        FlowArena arena;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto items = collect_flow(run.engine.context, arena, children, locator, pt(500), pt(500), false,
                                  FlowKind::BlockFragment);
        ASSERT_TRUE(items.has_value()) << c.name;
        // Checks every breakable block in the list, so with two blocks neither may be marked.
        // Other kinds of items are passed over.
        for (const FlowItem& item : *items)
            if (item.kind == FlowItemKind::BreakableBlock)
                EXPECT_EQ(item.breakable->only_child, c.only) << c.name;
        // A tag makes no block entry, so it is taken off the count: a block and a tag leave 2 - 1
        // = 1 entry, and two blocks leave 2.
        EXPECT_EQ(arena.breakables.size(), c.children.size() - (c.children.back() == &tag ? 1 : 0)) << c.name;
    }
}
