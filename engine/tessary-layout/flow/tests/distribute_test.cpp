#include "flow_fixture.hpp"

#include <gtest/gtest.h>

using namespace flow_fixture;

namespace {

struct Outcome {
    std::string layout;     // the child frames of the region frame, "y@height"
    std::size_t left = 0;   // items still to distribute
    double height = 0;      // of the region frame, in points
};

Outcome distribute(Items& items, const LayoutRegions& regions)
{
    Engine engine;
    FlowWork work;
    work.remaining = items.items;
    FlowConfig config;
    FlowComposer composer{engine.context, work, config, {}, {}, 0, regions.size};
    auto frame = distribute_flow(composer, regions);
    EXPECT_TRUE(frame.has_value());
    if (!frame)
        return {};
    return {layout_of(*frame), work.remaining.size(), frame->size().y.to_pt()};
}

} // namespace

TEST(Distribute, WeakSpacingCollapses)
{
    struct Case {
        const char* name;
        Items items;
        const char* layout;
    };
    std::vector<Case> cases;
    cases.push_back({"weak spacing at the start is dropped", Items().spacing(5, 4).line(10), "0@10"});
    cases.push_back({"equal weakness keeps the larger", Items().line(10).spacing(6, 4).spacing(10, 4).line(10), "0@10 20@10"});
    cases.push_back({"a weaker one after a stronger one is dropped", Items().line(10).spacing(6, 4).spacing(10, 5).line(10), "0@10 16@10"});
    cases.push_back({"a stronger one replaces a weaker one", Items().line(10).spacing(10, 5).spacing(6, 4).line(10), "0@10 16@10"});
    cases.push_back({"strong spacing never collapses", Items().spacing(5, 0).line(10).spacing(3, 0).spacing(4, 0).line(10), "5@10 22@10"});
    cases.push_back({"trailing weak spacing is trimmed", Items().line(10).spacing(7, 4), "0@10"});
    for (Case& c : cases) {
        const Outcome out = distribute(c.items, regions(100, 200));
        EXPECT_EQ(out.layout, c.layout) << c.name;
    }
    // The region is as tall as what stays in it.
    Items trimmed = Items().line(10).spacing(7, 4);
    EXPECT_EQ(distribute(trimmed, regions(100, 200)).height, 10);
}

TEST(Distribute, LinesMoveOnOnlyWhereALaterRegionHelps)
{
    const std::vector<AbsLength> backlog{pt(100)};
    struct Case {
        const char* name;
        Items items;
        std::optional<double> last;
        bool with_backlog;
        const char* layout;
        std::size_t left;
    };
    std::vector<Case> cases;
    cases.push_back({"a line that does not fit moves on", Items().line(30).line(30), std::nullopt, true, "0@30", 1});
    cases.push_back({"in the last region it overflows", Items().line(30).line(30), std::nullopt, false, "0@30 30@30", 0});
    cases.push_back({"an orphan need that fits the next region ends this one", Items().line(20).line(5, 45),
                     std::nullopt, true, "0@20", 1});
    cases.push_back({"a need too big for the next region too is ignored", Items().line(20).line(5, 150),
                     std::nullopt, true, "0@20 20@5", 0});
    for (Case& c : cases) {
        const auto r = regions(100, 40, c.with_backlog ? std::span<const AbsLength>(backlog) : std::span<const AbsLength>(), c.last);
        const Outcome out = distribute(c.items, r);
        EXPECT_EQ(out.layout, c.layout) << c.name;
        EXPECT_EQ(out.left, c.left) << c.name;
    }
}

TEST(Distribute, VerticalAlignmentShiftsTheRestOfTheRegion)
{
    // 100 pt high, 60 pt used: 40 pt free.
    Items items = Items()
                      .line(20, -1, FixedAlignment::Start)
                      .line(20, -1, FixedAlignment::Center)
                      .line(10, -1, FixedAlignment::Start)
                      .line(10, -1, FixedAlignment::End);
    const Outcome out = distribute(items, regions(100, 100, {}, std::nullopt, true));
    // Offsets 0, 20, 40, 50: the centred line and the one after it move by 20 pt, the
    // end-aligned one by 40 pt.
    EXPECT_EQ(out.layout, "0@20 40@20 60@10 90@10");
}

TEST(Distribute, FractionsShareTheFreeSpace)
{
    Items items = Items().line(10).fr(1).line(10).fr(3).line(10);
    EXPECT_EQ(distribute(items, regions(100, 110)).layout, "0@10 30@10 100@10");
    // Unbounded: fractions get nothing and the frame is as tall as what it holds.
    Items unbounded = Items().line(10).fr(1).line(10);
    const Outcome out = distribute(unbounded, regions(100, std::numeric_limits<double>::infinity()));
    EXPECT_EQ(out.layout, "0@10 10@10");
    EXPECT_EQ(out.height, 20);
    // Weak spacing next to a fraction goes.
    Items weak = Items().line(10).spacing(5, 4).fr(1).spacing(5, 4).line(10);
    EXPECT_EQ(distribute(weak, regions(100, 100)).layout, "0@10 90@10");
}

// A text-only page of a book, 8 lines of 10pt at a pitch of 12pt, whose next page
// follows: the paragraphs are 2pt of weak spacing and a stretch apart. Where the widow
// rule ends the page a line early, the gaps between its paragraphs take that line, so
// its last line stands on the foot as the facing page's does.
TEST(Distribute, AStretchPutsTheLastLineOfARegionThatRunsOnAtItsFoot)
{
    const std::vector<AbsLength> backlog{pt(94)};
    const auto gap = [](Items& items) -> Items& { return items.spacing(2, 4).stretch().spacing(2, 4); };
    struct Case {
        const char* name;
        Items items;
        bool runs_on; // a next region follows
        const char* layout;
    };
    std::vector<Case> cases;
    {
        Items full;
        gap(full.paragraph(4)).paragraph(6);
        cases.push_back({"a full page: the feet are already one", std::move(full), true,
                         "0@10 12@10 24@10 36@10 48@10 60@10 72@10 84@10"});
    }
    {
        Items widow;
        gap(widow.paragraph(4)).paragraph(5, 3);
        cases.push_back({"a widow moves a line on: the gap takes its room", std::move(widow), true,
                         "0@10 12@10 24@10 36@10 60@10 72@10 84@10"});
    }
    {
        Items two;
        gap(gap(two.paragraph(2)).paragraph(2)).paragraph(5, 3);
        cases.push_back({"two gaps share it", std::move(two), true, "0@10 12@10 30@10 42@10 60@10 72@10 84@10"});
    }
    {
        Items end;
        gap(end.paragraph(4)).paragraph(2);
        cases.push_back({"the flow's last region ends where its text does", std::move(end), false,
                         "0@10 12@10 24@10 36@10 48@10 60@10"});
    }
    {
        Items broken;
        gap(broken.paragraph(4)).paragraph(2).brk(false).paragraph(1);
        cases.push_back({"a break ends a region short", std::move(broken), true, "0@10 12@10 24@10 36@10 48@10 60@10"});
    }
    {
        Items lone;
        lone.stretch().paragraph(7).stretch().paragraph(2, 0);
        cases.push_back({"a stretch before the first line or after the last takes nothing", std::move(lone), true,
                         "0@10 12@10 24@10 36@10 48@10 60@10 72@10"});
    }
    {
        Items far;
        gap(far.paragraph(5)).line(10, 46); // a line kept with the three after it
        cases.push_back({"a region left short by more than max_stretch stays short", std::move(far), true,
                         "0@10 12@10 24@10 36@10 48@10"});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = regions(100, 94, c.runs_on ? std::span<const AbsLength>(backlog) : std::span<const AbsLength>(),
                               std::nullopt, true);
        EXPECT_EQ(distribute(c.items, r).layout, c.layout);
    }
}

TEST(Distribute, Breaks)
{
    const std::vector<AbsLength> backlog{pt(100)};
    Items weak_first = Items().brk(true).line(10);
    EXPECT_EQ(distribute(weak_first, regions(100, 100, backlog)).left, 0u);
    Items strong = Items().line(10).brk(false).line(10);
    const Outcome out = distribute(strong, regions(100, 100, backlog));
    EXPECT_EQ(out.layout, "0@10");
    EXPECT_EQ(out.left, 1u);
    Items last_region = Items().line(10).brk(false).line(10);
    EXPECT_EQ(distribute(last_region, regions(100, 100)).left, 0u);
}

TEST(Distribute, AutomaticFloatSide)
{
    struct Case {
        double remaining, need;
        FixedAlignment side;
    };
    // Base 100 pt: the float's middle at (100 - remaining) + need / 2.
    const Case cases[] = {
        {100, 20, FixedAlignment::Start},
        {30, 20, FixedAlignment::End},
        {60, 20, FixedAlignment::Start},  // exactly half way: the top
        {59, 20, FixedAlignment::End},
    };
    for (const Case& c : cases)
        EXPECT_EQ(auto_float_side(pt(100), pt(c.remaining), pt(c.need)), c.side) << c.remaining;
    // A base of 0 gives no number: the bottom.
    EXPECT_EQ(auto_float_side(pt(0), pt(0), pt(0)), FixedAlignment::End);
}
