/*
 * Lays out small blocks that are linked or hidden through styles and compares the items in the
 * resulting frames with short text summaries. The first test takes the whole path from styled
 * content through layout_fragment to one frame per region, so it needs the layout routines
 * installed. The other two call apply_link_and_hide directly on hand-built frames, to pin down
 * which items hiding removes and how an outset enlarges the link. Summaries follow frame order, so
 * a changed drawing order fails a test too.
 */
#include "flow_fixture.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/inline/link_and_hide.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/model/link_item.hpp"
#include "tessary/realize/realize.hpp"

#include <gtest/gtest.h>

using namespace flow_fixture;
namespace fnd = tessary::foundations;

namespace {

model::LinkDestination url() { return model::LinkDestination{fnd::Str("https://a")}; }

Rel link_and_hide_rel_pt(double v) { return Rel{Ratio{}, Length::from_pt(v)}; }

fnd::Content sized_block(double width, double height, std::optional<fnd::Content> body = std::nullopt)
{
    fnd::Content block = content_block(BlockBody{body ? *body : fnd::content_empty()});
    auto& fields = fnd::content_fields_mut<BlockElem>(block);
    // Empty content was passed above only to construct the block. Clearing the field gives a block
    // with no body at all, which is not the same as a block whose body is empty.
    if (!body)
        fields.body = std::optional<BlockBody>();
    fields.width = fnd::Smart<Rel>(link_and_hide_rel_pt(width));
    fields.height = Sizing{link_and_hide_rel_pt(height)};
    return block;
}

// The destination is set as a style on the content instead of wrapping it in a link element, so
// layout has to pick it up from the style chain.
fnd::Content linked(fnd::Content content)
{
    return fnd::content_styled(std::move(content),
                               fnd::StyleProperty::make(model::LinkElem::table, model::LinkElem::current_destination_field,
                                                        std::optional<model::LinkDestination>(url())));
}

fnd::Content hidden(fnd::Content content)
{
    return fnd::content_styled(std::move(content), fnd::StyleProperty::make(HideElem::table, HideElem::hidden_field, true));
}

// "WxH" per link item and "[" ... "]" per group, in frame order; "-" for another item.
std::string items_of(const Frame& frame)
{
    std::string out;
    for (const FrameEntry& entry : frame.entries()) {
        if (!out.empty())
            out += ' ';
        // Groups recurse, so an empty group shows as "[]" and nesting stays visible. Link sizes
        // are cut to whole points: 26.9 would print as 26.
        if (const GroupItem* group = entry.item.as_group())
            out += "[" + items_of(group->frame) + "]";
        else if (const LinkItem* link = entry.item.as<LinkItem>())
            out += std::to_string(static_cast<int>(link->size.x.to_pt())) + "x" +
                   std::to_string(static_cast<int>(link->size.y.to_pt()));
        else if (entry.item.kind() == FrameItemKind::Tag)
            out += "tag";
        else
            out += "-";
    }
    return out;
}

struct LinkRun {
    fnd::Routines routines;
    Engine engine;
    fnd::Styles none;

    LinkRun()
    {
        realize::realize_install(routines);
        install_flow_layout(routines);
        // The context points at this object's own routines, so a LinkRun must stay in place and
        // outlive every layout made with its engine.
        engine.context.routines = &routines;
    }
};

} // namespace

TEST(LinkAndHide, WholeFramesOfLinkedAndHiddenContent)
{
    // The regions are 100 pt high, then 100 from this backlog, then 100 as the repeating last
    // height, so the 300 pt breakable block fills exactly three.
    const std::vector<AbsLength> backlog{pt(100)};
    const auto nested = [] { return sized_block(100, 20, sized_block(50, 10)); };
    fnd::Content breakable = sized_block(100, 300);
    fnd::content_fields_mut<BlockElem>(breakable).breakable = true;
    struct Case {
        const char* name;
        fnd::Content content;
        std::vector<std::string> frames;  // each region frame's items
    };
    // In "[[] 100x20]" the outer block's group holds the inner block's group, which is empty, and
    // then one link of the outer block's full size. The inner 50 by 10 block inherits the same
    // style but must not add a "50x10" of its own.
    const Case cases[] = {
        {"a block in a link: one link over it, none inside", linked(nested()), {"[[] 100x20]"}},
        {"neither link nor hiding", nested(), {"[[]]"}},
        {"a hidden block keeps its size and shows nothing", hidden(nested()), {"[]"}},
        {"a link around hidden content links nowhere", linked(hidden(nested())), {"[]"}},
        {"a breakable block in a link: a link in each region", linked(breakable),
         {"[100x100]", "[100x100]", "[100x100]"}},
    };
    for (const Case& c : cases) {
        LinkRun run;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto fragment = layout_fragment(run.engine.context, c.content, locator, fnd::StyleChain(run.none),
                                        regions(500, 100, backlog, 100));
        ASSERT_TRUE(fragment.has_value()) << c.name;
        std::vector<std::string> frames;
        for (const Frame& frame : fragment->frames)
            frames.push_back(items_of(frame));
        EXPECT_EQ(frames, c.frames) << c.name;
        // The summaries show what a group holds but not how large it is, so "[]" alone could not
        // prove that a hidden block kept its width.
        for (const Frame& frame : fragment->frames)
            for (const FrameEntry& entry : frame.entries())
                if (const GroupItem* group = entry.item.as_group())
                    EXPECT_EQ(group->frame.size().x, pt(100)) << c.name;
    }
}

// Hiding is applied with a destination set as well, so this also shows that hiding wins: no new
// link is added over the frame.
TEST(LinkAndHide, HidingKeepsTagsAndTheGroupsThatHoldThem)
{
    const auto tag = [] { return FrameItem::tag(introspection::Tag::end(fnd::Location{9, 9}, {}, true)); };
    const auto link = [] { return frame_item_of(LinkItem{url(), Size{pt(1), pt(1)}}); };
    Frame with_tag = frame_new_hard(Size{pt(5), pt(5)});
    frame_push(with_tag, Point{}, link());
    frame_push(with_tag, Point{}, tag());
    Frame without_tag = frame_new_hard(Size{pt(5), pt(5)});
    frame_push(without_tag, Point{}, link());
    Frame frame = frame_new(Size{pt(20), pt(10)});
    frame_push(frame, Point{}, link());
    frame_push(frame, Point{}, tag());
    // The group takes a copy of with_tag, which stays in use below to show that editing the nested
    // frame leaves the original alone.
    frame_push(frame, Point{}, FrameItem::group(GroupItem{.frame = with_tag}));
    frame_push(frame, Point{}, FrameItem::group(GroupItem{.frame = without_tag}));
    const platform::memo::Hash128 before = frame_items_hash(frame);

    inline_::apply_link_and_hide(frame, inline_::LinkAndHide{url(), true});
    // Of the four items, the link goes, the tag stays, the first group stays with only its tag,
    // and the second group, holding nothing but a link, goes entirely.
    EXPECT_EQ(items_of(frame), "tag [tag]");
    EXPECT_EQ(frame.size(), (Size{pt(20), pt(10)}));
    // The frame keeps its size, so the hash has to change because of the items alone.
    EXPECT_NE(frame_items_hash(frame), before);
    EXPECT_EQ(items_of(with_tag), "1x1 tag") << "a shared list is copied before it changes";
}

// The sides run left, top, right, bottom. The origin moves by left and top to (-2, -3), and the
// size grows by both sides of each axis: 20 + 2 + 4 = 26 and 10 + 3 + 5 = 18.
TEST(LinkAndHide, TheOutsetGrowsTheLinkArea)
{
    Frame frame = frame_new(Size{pt(20), pt(10)});
    inline_::apply_link_and_hide(frame, inline_::LinkAndHide{url(), false},
                                 Sides<AbsLength>{pt(2), pt(3), pt(4), pt(5)});
    ASSERT_EQ(frame.entries().size(), 1u);
    EXPECT_EQ(frame.entries()[0].position, (Point{pt(-2), pt(-3)}));
    EXPECT_EQ(items_of(frame), "26x18");
}
