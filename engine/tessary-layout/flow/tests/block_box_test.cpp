/*
 * Lays out single blocks and inline boxes directly, without a surrounding flow, and compares the
 * resulting frames with sizes worked out by hand. Each case starts from a new engine, splitter and
 * empty style chain, builds an element, overwrites the fields under test and passes it to the
 * layout entry. The block tests cover how a fixed height is split over regions and what an inset
 * is measured against. The box tests cover sizing, baselines and the group that carries a label.
 */
#include "flow_fixture.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/flow/block_layout.hpp"
#include "tessary/layout/inline/inline_box.hpp"

#include <gtest/gtest.h>

using namespace flow_fixture;
namespace fnd = tessary::foundations;

namespace {

// A body that takes the width it is given and is 10 pt tall, with one child at (0, 0).
diag::SourceResult<Frame> ten_high(const BlockSingleCallback&, fnd::EngineContext&, introspection::LocationSplitter&,
                                   fnd::StyleChain, const Region& region)
{
    Frame frame = frame_new(Size{region.size.x, pt(10)});
    frame_push_frame(frame, Point{}, frame_new_hard(Size{region.size.x, pt(10)}));
    return frame;
}

// The constructor used here wants a body, so a call without one builds the block around empty
// content and then clears the field. The result is a block with no body at all, which is not the
// same as a block with an empty one.
fnd::Content block(std::optional<BlockBody> body = std::nullopt)
{
    fnd::Content content = content_block(body ? *body : BlockBody{fnd::content_empty()});
    if (!body)
        fnd::content_fields_mut<BlockElem>(content).body = std::optional<BlockBody>();
    return content;
}

Rel rel_pt(double v) { return Rel{Ratio{}, Length::from_pt(v)}; }

// Members are initialized in this order, and the chain is built from the empty styles, so it has
// to come after them.
struct BoxRun {
    Engine engine;
    fnd::Styles none;
    introspection::LocationSplitter locator{introspection::LocationSource{}};
    fnd::StyleChain styles{none};
};

} // namespace

// A fixed height of 300 pt is used up region by region: 100 pt in the first leaves 200 pt for the
// 700 pt one. When the only region has no height and none follows, the whole 300 pt lands in one
// frame that overflows it.
TEST(BlockLayout, BreakableFixedHeightSpansRegions)
{
    const std::vector<AbsLength> backlog{pt(700)};
    struct Case {
        const char* name;
        LayoutRegions regions;
        std::vector<double> heights;
    };
    const Case cases[] = {
        {"100 pt left, then 700 pt regions", regions(500, 100, backlog), {100, 200}},
        {"nothing left and nowhere to go", regions(500, 0), {300}},
    };
    for (const Case& c : cases) {
        BoxRun run;
        // No body, so the frame heights come from the height field alone.
        fnd::Content element = block();
        fnd::content_fields_mut<BlockElem>(element).height = Sizing{rel_pt(300)};
        auto fragment = layout_multi_block(element, run.engine.context, run.locator, run.styles, c.regions);
        ASSERT_TRUE(fragment.has_value()) << c.name;
        std::vector<double> heights;
        for (const Frame& frame : fragment->frames) {
            heights.push_back(frame.size().y.to_pt());
            EXPECT_EQ(frame.kind(), FrameKind::Hard) << c.name;
        }
        EXPECT_EQ(heights, c.heights) << c.name;
    }
}

// The region is 500 pt wide but the block is set to 200 pt. An inset of 10% must therefore be 20
// pt per side, not 50 pt, which leaves 200 - 2 × 20 = 160 pt for the body.
TEST(BlockLayout, InsetIsRelativeToTheFinalSize)
{
    BoxRun run;
    fnd::Content element = block(BlockBody{BlockSingleCallback{fnd::content_empty(), &ten_high}});
    auto& fields = fnd::content_fields_mut<BlockElem>(element);
    fields.width = fnd::Smart<Rel>(rel_pt(200));
    fields.inset = RelSides::splat(Rel{Ratio{0.1}, Length{}});
    auto frame = layout_single_block(element, run.engine.context, run.locator, run.styles,
                                     Region{Size{pt(500), pt(500)}, fnd::Axes<bool>{false, false}});
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->size().x.to_pt(), 200);
    // Stops the test here if the count is wrong, since front() on an empty list is undefined.
    ASSERT_EQ(frame->entry_count(), 1u);
    const FrameEntry& body = frame->entries().front();
    EXPECT_NEAR(body.position.x.to_pt(), 20, 1e-9);
    EXPECT_NEAR(body.item.as_group()->frame.size().x.to_pt(), 160, 1e-9);
}

// The cases set one property at a time on a box without a body, so each size comes from that
// property: 50% of 200 pt gives 100 pt, and a 5 pt inset around nothing gives 10 by 10 pt.
TEST(InlineBox, SizesBaselinesAndLabels)
{
    struct Case {
        const char* name;
        void (*set)(fnd::Content&);
        Size region;
        double width, height;
        // No value means that the frame must report no baseline, which is a different expectation
        // from a baseline at 0.
        std::optional<double> baseline;
    };
    const Case cases[] = {
        {"empty", [](fnd::Content&) {}, Size{pt(200), pt(100)}, 0, 0, std::nullopt},
        {"1fr at a share of 120 pt",
         [](fnd::Content& c) { fnd::content_fields_mut<BoxElem>(c).width = Sizing{Fr{1}}; }, Size{pt(120), pt(100)},
         120, 0, std::nullopt},
        {"50% of 200 pt",
         [](fnd::Content& c) { fnd::content_fields_mut<BoxElem>(c).width = Sizing{Rel{Ratio{0.5}, Length{}}}; },
         Size{pt(200), pt(100)}, 100, 0, std::nullopt},
        {"inset 5 pt around nothing",
         [](fnd::Content& c) { fnd::content_fields_mut<BoxElem>(c).inset = RelSides::splat(rel_pt(5)); },
         Size{pt(200), pt(100)}, 10, 10, std::nullopt},
        {"baseline 2 pt moves it down",
         [](fnd::Content& c) {
             // The baseline is measured up from the bottom edge: 10 pt of height less 2 pt puts it
             // 8 pt below the top.
             auto& f = fnd::content_fields_mut<BoxElem>(c);
             f.height = fnd::Smart<Rel>(rel_pt(10));
             f.baseline = rel_pt(2);
         },
         Size{pt(200), pt(100)}, 0, 10, 8.0},
        {"baseline 50% moves it by half its height",
         [](fnd::Content& c) {
             // The ratio refers to the box's own height of 10 pt and not to the region's 100 pt,
             // so the baseline is at 10 - 5 = 5 pt.
             auto& f = fnd::content_fields_mut<BoxElem>(c);
             f.height = fnd::Smart<Rel>(rel_pt(10));
             f.baseline = Rel{Ratio{0.5}, Length{}};
         },
         Size{pt(200), pt(100)}, 0, 10, 5.0},
    };
    for (const Case& c : cases) {
        BoxRun run;
        fnd::Content box = content_box(fnd::content_empty());
        // The body is cleared before the case's setter runs, so the setter has the last word on
        // the fields.
        fnd::content_fields_mut<BoxElem>(box).body = fnd::ContentOrNone{};
        c.set(box);
        auto frame = inline_::layout_box(box, run.engine.context, run.locator, run.styles, c.region);
        ASSERT_TRUE(frame.has_value()) << c.name;
        EXPECT_EQ(frame->kind(), FrameKind::Hard) << c.name;
        EXPECT_NEAR(frame->size().x.to_pt(), c.width, 1e-9) << c.name;
        EXPECT_NEAR(frame->size().y.to_pt(), c.height, 1e-9) << c.name;
        // A missing baseline reads as 0 here, which fails against both expected values, 8 and 5.
        if (c.baseline)
            EXPECT_NEAR(frame->baseline().value_or(AbsLength()).to_pt(), *c.baseline, 1e-9) << c.name;
        else
            EXPECT_FALSE(frame->baseline().has_value()) << c.name;
    }

    // A labelled box holds one group that carries the label.
    BoxRun run;
    const fnd::Label label = *fnd::label_new("pic");
    fnd::Content box = introspection::content_labelled(content_box(fnd::content_empty()), label);
    fnd::content_fields_mut<BoxElem>(box).body = fnd::ContentOrNone{};
    auto frame = inline_::layout_box(box, run.engine.context, run.locator, run.styles, Size{pt(10), pt(10)});
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->entry_count(), 1u);
    // Checked before the label is read through the pointer; an entry that is not a group gives
    // null.
    ASSERT_NE(frame->entries().front().item.as_group(), nullptr);
    EXPECT_EQ(frame->entries().front().item.as_group()->label, label);
    EXPECT_EQ(frame->kind(), FrameKind::Hard);
}
