/*
 * Lays out flows and checks the number, size and item positions of the resulting frames. Some
 * tests send real content through the whole path with run.run; others build flow items by hand and
 * call compose_flow, which fills one region and leaves in the work state what is still to come. A
 * flow over several regions therefore keeps one work state and moves its regions on between the
 * calls. Expected lengths are in points for 11 pt text, where 1.2em is 13.2 pt and 0.65em is 7.15
 * pt, and the height of a line is measured, not assumed.
 */
#include "flow_fixture.hpp"
#include "flow_run.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/link_item.hpp"
#include "tessary/model/model_rules.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/realize/realize.hpp"

#include <gtest/gtest.h>

#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_host.hpp"

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>

using namespace flow_fixture;
namespace fnd = tessary::foundations;

namespace {

// Declared ahead because line_height measures a paragraph made by it.
fnd::Content paragraphs(int count);

// The height of one line of "line", as the face gives it.
double line_height()
{
    // The region is far higher than one line and does not expand, so the frame's height is the
    // line's own. A failed layout is recorded and gives 0, which callers must not take for a real
    // height.
    FlowRun run;
    auto fragment = run.run(paragraphs(1), regions(100, 500));
    EXPECT_TRUE(fragment.has_value());
    return fragment ? fragment->frames.front().size().y.to_pt() : 0;
}

fnd::Content paragraphs(int count)
{
    // Every "line" is a paragraph of its own, so the distance between two of them is paragraph
    // spacing and not leading. A count of 0 gives an empty sequence.
    std::vector<fnd::Content> items;
    for (int i = 0; i < count; ++i)
        items.push_back(model::content_par(fnd::content_text(fnd::Str("line"))));
    return fnd::content_sequence(std::move(items));
}

} // namespace

TEST(LayoutFlow, FrameCounts)
{
    const std::vector<AbsLength> two{pt(100), pt(100)};
    const std::vector<AbsLength> small{pt(40), pt(40)};
    struct Case {
        const char* name;
        fnd::Content content;
        LayoutRegions regions;
        std::size_t frames;
    };
    // Without content there is still one frame, and expansion adds one for each of the two backlog
    // regions: 1 + 2 = 3. Two paragraphs take about 27 pt and three about 47 pt, so a region of 40
    // pt holds two, and five paragraphs spread as 2 + 2 + 1 over three frames. With no backlog to
    // go on into, the same five stay in a single frame.
    const Case cases[] = {
        {"empty content, one region", fnd::content_empty(), regions(100, 100), 1},
        {"expanding flow: one frame per backlog region", fnd::content_empty(), regions(100, 100, two, std::nullopt, true), 3},
        {"a repeated last region is not filled", fnd::content_empty(), regions(100, 100, {}, 100.0, true), 1},
        // Lines of about 7 pt with 1.2em between paragraphs: two paragraphs fit 40 pt.
        {"paragraphs flow on into the backlog", paragraphs(5), regions(100, 40, small), 3},
        {"one region overflows", paragraphs(5), regions(100, 40), 1},
    };
    for (const Case& c : cases) {
        FlowRun run;
        auto fragment = run.run(c.content, c.regions);
        ASSERT_TRUE(fragment.has_value()) << c.name;
        EXPECT_EQ(fragment->frames.size(), c.frames) << c.name;
    }
}

TEST(LayoutFlow, ParagraphsAreSpacedByTheLargerSpacing)
{
    FlowRun run;
    auto fragment = run.run(paragraphs(3), regions(100, 500));
    ASSERT_TRUE(fragment.has_value());
    ASSERT_EQ(fragment->frames.size(), 1u);
    // 13.2 pt between paragraphs, none before the first or after the last.
    const double line = line_height();
    // A measured height of 0 means that line_height failed, which this tells apart from wrong
    // spacing.
    EXPECT_GT(line, 0);
    // Each pair of neighbours has one gap, not the sum of the spacing after one and before the
    // other: three paragraphs add 2 × 13.2 = 26.4 pt to their lines.
    EXPECT_NEAR(fragment->frames.front().size().y.to_pt(), 3 * line + 2 * 13.2, 1e-6);
}

TEST(LayoutFlow, ABlockStartingWithABreakOnAFreshPageEnds)
{
    // The block's first frame is empty, so the page holds nothing that stays; the same
    // page again would do the same, so it is kept and the block goes on in the next.
    FlowRun run;
    // The column break comes first in the block, so nothing of the block precedes it in the first
    // region.
    const fnd::Content body = fnd::content_sequence(
        {fnd::content_new<ColbreakElem>({}), model::content_par(fnd::content_text(fnd::Str("x")))});
    // The last region repeats without end, so the number of regions does not stop the flow; it has
    // to finish by making progress itself.
    auto fragment = run.run(content_block(BlockBody{body}), regions(100, 100, {}, 100.0, true));
    ASSERT_TRUE(fragment.has_value()) << fragment.error().front().message.view();
    EXPECT_EQ(fragment->frames.size(), 2u);
}

TEST(LayoutFlow, AStickyBlockMovesOnWithWhatFollows)
{
    for (bool sticky : {true, false}) {
        FlowRun run;
        fnd::Content block = content_block(BlockBody{fnd::content_empty()});
        auto& fields = fnd::content_fields_mut<BlockElem>(block);
        // The block is built with a body and then stripped of it, which leaves a box with nothing
        // but its set height.
        fields.body = std::optional<BlockBody>();
        fields.height = Sizing{Rel{Ratio{}, Length::from_pt(30)}};
        // Unbreakable, so the block stands whole in one of the two frames and its group can be
        // counted there.
        fields.breakable = false;
        fields.sticky = sticky;
        // With a line of about 7 pt the block ends at about 50 pt and would fit into the 60 pt
        // region; the last line would start at about 63 pt. Only stickiness can therefore take the
        // block out of the first frame.
        const fnd::Content body = fnd::content_sequence({paragraphs(1), block, paragraphs(1)});
        const std::vector<AbsLength> backlog{pt(100)};
        // A line, 13.2 pt, the 30 pt block, 13.2 pt: the last line no longer fits into 60 pt.
        auto fragment = run.run(body, regions(100, 60, backlog));
        ASSERT_TRUE(fragment.has_value());
        ASSERT_EQ(fragment->frames.size(), 2u);
        // The block is the one group (a hard frame) among the lines and tags.
        const auto groups = [](const Frame& frame) {
            return std::count_if(frame.entries().begin(), frame.entries().end(),
                                 [](const FrameEntry& e) { return e.item.as_group() != nullptr; });
        };
        // The two expectations mirror each other, so a block that is lost or laid out twice fails
        // as well as one in the wrong region.
        EXPECT_EQ(groups(fragment->frames[0]), sticky ? 0 : 1) << sticky;
        EXPECT_EQ(groups(fragment->frames[1]), sticky ? 1 : 0) << sticky;
    }
}

TEST(LayoutFlow, UnboundedExpansionIsRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    FlowRun run;
    LayoutRegions wide = regions(inf, 100);
    // The flag of the regions helper is what asks for expansion in height further down; expansion
    // in width is set on the regions directly.
    wide.expand.x = true;
    auto refused = run.run(paragraphs(1), wide);
    // The error may only be read once it is certain that there is no value.
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().front().message.view(), "cannot expand into infinite width");
    LayoutRegions tall = regions(100, inf, {}, std::nullopt, true);
    auto refused_y = run.run(paragraphs(1), tall);
    ASSERT_FALSE(refused_y.has_value());
    EXPECT_EQ(refused_y.error().front().message.view(), "cannot expand into infinite height");
}

TEST(LayoutFlow, SingleFrameOverflows)
{
    FlowRun run;
    introspection::LocationSplitter locator(introspection::LocationSource{});
    // A single region with no backlog: four paragraphs need about 68 pt and get 20 pt. Expansion
    // is off on both axes, so the height of 20 pt below does not come from stretching a shorter
    // frame.
    auto frame = layout_single_frame(run.engine, paragraphs(4), locator, fnd::StyleChain(run.none),
                                     Region{Size{pt(100), pt(20)}, fnd::Axes<bool>{false, false}});
    ASSERT_TRUE(frame.has_value());
    // One frame of the region's height; what does not fit overflows it.
    EXPECT_EQ(frame->size().y.to_pt(), 20);
}

namespace {

// A floating place element around a block of the given height, 30 pt wide.
struct Floats {
    // The chains of the placed items are built on these styles, so the struct has to outlive the
    // items it hands out.
    fnd::Styles none;
    // A deque, because add returns references into it: appending to a deque leaves references to
    // earlier elements valid, while a vector could move them.
    std::deque<PlacedItem> placed;

    // Without a side the vertical position is automatic, and the Start alignment is only a filler.
    // The id becomes the element's location and part of its location source, so floats used
    // together need different ids to be told apart.
    const PlacedItem& add(double height, std::optional<FixedAlignment> side, std::uint64_t id)
    {
        fnd::Content block = content_block(BlockBody{fnd::content_empty()});
        auto& b = fnd::content_fields_mut<BlockElem>(block);
        b.body = std::optional<BlockBody>();
        b.width = fnd::Smart<Rel>(Rel{Ratio{}, Length::from_pt(30)});
        b.height = Sizing{Rel{Ratio{}, Length::from_pt(height)}};
        fnd::Content element = fnd::content_new<PlaceElem>({.float_ = true, .body = block});
        fnd::content_set_location(element, fnd::Location{id, id});
        PlacedItem item{element, fnd::StyleChain(none), introspection::LocationSource{{id, 0}, nullptr}};
        // Space between the float and what comes next to it: a 20 pt float at the top pushes the
        // following content to 25 pt.
        item.clearance = pt(5);
        item.floating = true;
        item.vertical = side ? PlacedItem::Vertical::Fixed : PlacedItem::Vertical::Auto;
        item.y_align = side.value_or(FixedAlignment::Start);
        placed.push_back(std::move(item));
        return placed.back();
    }
};

// Keeps only a pointer, so the placed item must stay where it is for as long as the flow item is
// used.
FlowItem placed_item(const PlacedItem& placed) { return FlowItem{.kind = FlowItemKind::Placed, .placed = &placed}; }

} // namespace

TEST(LayoutFlow, FloatsRestartTheColumnOnce)
{
    FlowRun run;
    Floats floats;
    // The float stands between the two lines, so the first line is already in the column when the
    // float is met.
    Items items = Items().line(10);
    items.items.push_back(placed_item(floats.add(20, FixedAlignment::Start, 1)));
    items.line(10);
    FlowWork work;
    work.remaining = items.items;
    FlowConfig config;
    introspection::LocationSplitter locator(introspection::LocationSource{});
    auto frame = compose_flow(run.engine, work, config, locator, regions(100, 100));
    ASSERT_TRUE(frame.has_value());
    // The float on top with its clearance, the lines below it, each once.
    EXPECT_EQ(layout_of(*frame), "0@20 25@10 35@10");
    EXPECT_TRUE(work.done());
    // The placed float is noted here, which keeps it from being placed again when its item is met
    // a second time.
    EXPECT_EQ(work.skipped.size(), 1u);
}

TEST(LayoutFlow, FloatsThatDoNotFitWaitInOrder)
{
    FlowRun run;
    Floats floats;
    // The line leaves 10 pt of the region. The first float needs 20 pt and cannot go there; the
    // second needs 2 pt and its 5 pt clearance, which would fit, but it may not overtake the
    // first.
    Items items = Items().line(90);
    items.items.push_back(placed_item(floats.add(20, FixedAlignment::Start, 1)));
    items.items.push_back(placed_item(floats.add(2, FixedAlignment::Start, 2)));  // would fit, but waits
    const std::vector<AbsLength> backlog{pt(100)};
    LayoutRegions r = regions(100, 100, backlog);
    FlowWork work;
    work.remaining = items.items;
    FlowConfig config;
    introspection::LocationSplitter locator(introspection::LocationSource{});
    auto first = compose_flow(run.engine, work, config, locator, r);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(layout_of(*first), "0@90");
    EXPECT_EQ(work.pending_floats.size(), 2u);
    // Without this step the second call would fill the first region again. The work state stays
    // the same object, as it carries the two waiting floats over.
    regions_next(r);
    auto second = compose_flow(run.engine, work, config, locator, r);
    ASSERT_TRUE(second.has_value());
    // The waiting floats come out in their original order, the second after the first one's 20 pt
    // and the 5 pt clearance.
    EXPECT_EQ(layout_of(*second), "0@20 25@2");
    EXPECT_TRUE(work.done());
}

TEST(LayoutFlow, FootnotesGoBelowTheirColumnOnce)
{
    // A line whose frame holds a footnote's marker (its start tag), in a page flow and in
    // a block flow.
    for (FlowKind kind : {FlowKind::Page, FlowKind::BlockFragment}) {
        FlowRun run;
        // Laying out the entry realizes the note's content, which needs the rules of the model
        // elements.
        run.routines.native_rules = fnd::native_rules_new();
        model::native_rules_register(run.routines.native_rules);
        fnd::Content note = model::content_footnote(model::FootnoteSource{fnd::content_text(fnd::Str("note"))});
        // A fixed location makes it possible to check below which note was marked as placed.
        fnd::content_set_location(note, fnd::Location{21, 21});
        Items items = Items().line(10).line(10);
        // The tag goes into the frame of the second line itself, before the work state is given
        // the items. At 4 pt within that line it stands at 14 pt in the column.
        Frame& marked = items.lines->back().frame;
        frame_push(marked, Point{AbsLength(), pt(4)}, FrameItem::tag(introspection::Tag::start(note, true)));
        FlowWork work;
        work.remaining = items.items;
        // The configuration is built for the kind under test, and the kind is the only thing in it
        // that differs between the two passes.
        FlowConfig config = flow_config(fnd::StyleChain(run.none), regions(100, 100), 1, Ratio{}, AbsLength(), kind);
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto frame = compose_flow(run.engine, work, config, locator, regions(100, 100));
        ASSERT_TRUE(frame.has_value());
        EXPECT_TRUE(work.done());
        if (kind == FlowKind::Page) {
            // Placed once: its location is skipped from now on.
            ASSERT_EQ(work.skipped.size(), 1u);
            EXPECT_EQ(work.skipped.front(), (fnd::Location{21, 21}));
            // Below the two lines: the clearance, the separator, the gap and the entry.
            EXPECT_GT(frame->size().y.to_pt(), 20 + config.footnote_clearance.to_pt() + config.footnote_gap.to_pt());
        } else {
            // Only a page flow places footnotes; a nested flow leaves them in its frames.
            EXPECT_TRUE(work.skipped.empty());
            // Exactly the two lines of 10 pt: neither an entry nor room for one has been added.
            EXPECT_EQ(frame->size().y.to_pt(), 20);
        }
    }
}

TEST(LayoutFlow, PlacementIsChecked)
{
    using A = fnd::Smart<Alignment>;
    struct Case {
        const char* name;
        // An unset alignment and an automatic one are different cases here: std::nullopt leaves
        // the field at its default, while A() sets it to automatic. The default is refused for a
        // float and accepted for overlaid content; automatic is the other way round.
        fnd::Settable<A> alignment;
        bool floating;
        const char* error;  // empty: laid out
    };
    const Case cases[] = {
        {"a float with the default alignment", std::nullopt, true,
         "vertical floating placement must be `auto`, `top`, or `bottom`"},
        {"a float aligned horizon", A(Alignment::vertical(VAlignment::Horizon)), true,
         "vertical floating placement must be `auto`, `top`, or `bottom`"},
        {"an automatic float", A(), true, ""},
        {"a float at the bottom", A(Alignment::vertical(VAlignment::Bottom)), true, ""},
        {"automatic and not floating", A(), false, "automatic positioning is only available for floating placement"},
        {"overlaid at the start", std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        FlowRun run;
        const fnd::Content element = fnd::content_new<PlaceElem>(
            {.alignment = c.alignment, .float_ = c.floating, .body = fnd::content_empty()});
        auto fragment = run.run(fnd::content_sequence({element, paragraphs(1)}), regions(100, 100));
        // An empty message stands for a case that must be laid out, so its first character decides
        // which way the result is checked.
        if (*c.error == 0) {
            EXPECT_TRUE(fragment.has_value()) << c.name;
        } else {
            ASSERT_FALSE(fragment.has_value()) << c.name;
            EXPECT_EQ(fragment.error().front().message.view(), c.error) << c.name;
        }
    }
}

TEST(LayoutFlow, ColumnsAreOrderedByDirection)
{
    Engine engine;
    // Three lines of 80 pt, parted by column breaks. The region is 500 pt high, so it is the
    // breaks and not a lack of room that lead into the next column.
    Items items = Items().line(10, -1, FixedAlignment::Start, 80).brk(false).line(10, -1, FixedAlignment::Start, 80)
                      .brk(false).line(10, -1, FixedAlignment::Start, 80);
    for (Direction dir : {Direction::Ltr, Direction::Rtl}) {
        FlowWork work;
        work.remaining = items.items;
        FlowConfig config;
        // Three columns of 80 pt and two gutters of 30 pt fill the region's 300 pt exactly, so the
        // first column of a right-to-left flow starts at 300 - 80 = 220 pt.
        config.column_count = 3;
        config.column_width = pt(80);
        config.gutter = pt(30);
        config.direction = dir;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        LayoutRegions r = regions(300, 500);
        auto frame = compose_flow(engine.context, work, config, locator, r);
        ASSERT_TRUE(frame.has_value());
        // The entries are in the order in which the columns were filled, not from left to right,
        // which is why the expected list runs backwards for right-to-left.
        std::vector<double> xs;
        for (const FrameEntry& entry : frame->entries())
            xs.push_back(entry.position.x.to_pt());
        // Column i starts at i × 110 pt from its start side.
        if (dir == Direction::Ltr)
            EXPECT_EQ(xs, (std::vector<double>{0, 110, 220}));
        else
            EXPECT_EQ(xs, (std::vector<double>{220, 110, 0}));
        EXPECT_TRUE(work.done());
    }
}

namespace {

// The link items and the other non-tag, non-group items in the frame and its groups.
void count_items(const Frame& frame, std::vector<Size>& links, std::size_t& shown)
{
    // A group counts for what it holds and not as an item itself. The results are added to what
    // the caller passes in, so both have to start empty.
    for (const FrameEntry& entry : frame.entries()) {
        if (const GroupItem* group = entry.item.as_group())
            count_items(group->frame, links, shown);
        else if (const LinkItem* link = entry.item.as<LinkItem>())
            links.push_back(link->size);
        else if (entry.item.kind() != FrameItemKind::Tag)
            ++shown;
    }
}

} // namespace

TEST(LayoutFlow, LinkedTextReachesHalfTheLeadingAboveAndBelow)
{
    const double line = line_height();
    // The destination is set as a style on plain text, with no link element around it, so the link
    // item comes from the text layout reading that style.
    const auto linked = fnd::content_styled(
        fnd::content_text(fnd::Str("line")),
        fnd::StyleProperty::make(model::LinkElem::table, model::LinkElem::current_destination_field,
                                 std::optional<model::LinkDestination>(model::LinkDestination{fnd::Str("https://a")})));
    const auto hidden = fnd::content_styled(fnd::content_text(fnd::Str("line")),
                                            fnd::StyleProperty::make(HideElem::table, HideElem::hidden_field, true));
    struct Case {
        const char* name;
        fnd::Content text;
        std::size_t links;
        std::size_t shown;
    };
    // Hidden text must leave neither a link nor a visible item, but its line still has to take up
    // room.
    const Case cases[] = {
        {"linked text", linked, 1, 1},
        {"hidden text keeps its line", hidden, 0, 0},
    };
    for (const Case& c : cases) {
        FlowRun run;
        auto fragment = run.run(model::content_par(c.text), regions(100, 500));
        ASSERT_TRUE(fragment.has_value()) << c.name;
        std::vector<Size> links;
        std::size_t shown = 0;
        count_items(fragment->frames.front(), links, shown);
        ASSERT_EQ(links.size(), c.links) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        // The frame stays as high as a plain line in both cases: the link's area sticks out above
        // and below without enlarging it, and hiding the text does not collapse the line.
        EXPECT_NEAR(fragment->frames.front().size().y.to_pt(), line, 1e-6) << c.name;
        // 0.65em of 11 pt, half above and half below.
        for (const Size& size : links)
            EXPECT_NEAR(size.y.to_pt(), line + 7.15, 1e-6) << c.name;
    }
}

TEST(LayoutFlow, InlineContentLinesAreLedLikeParagraphLines)
{
    // Inline content realization leaves unwrapped (a block's bare text) breaks into lines
    // as far apart as a paragraph's: line height plus the 0.65em leading.
    FlowRun run;
    // Ten words do not fit into the width of 60 pt used below, so both forms must break into
    // several lines.
    const fnd::Content words = fnd::content_text(fnd::Str("one two three four five six seven eight nine ten"));
    for (const fnd::Content& content : {words, model::content_par(words)}) {
        auto fragment = run.run(content, regions(60, 500));
        ASSERT_TRUE(fragment.has_value());
        std::vector<double> ys;
        for (const FrameEntry& entry : fragment->frames.front().entries())
            if (entry.item.kind() != FrameItemKind::Tag)
                ys.push_back(entry.position.y.to_pt());
        // The first two positions are read next, so at least two lines must exist.
        ASSERT_GE(ys.size(), 2u);
        // A distance from one line's top to the next, so it holds a whole line height besides the
        // leading of 7.15 pt. The value printed on failure is true for the paragraph and false for
        // the bare text.
        EXPECT_NEAR(ys[1] - ys[0], line_height() + 0.65 * 11, 1e-6) << content.is(model::ParElem::table);
    }
}
