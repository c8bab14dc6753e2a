// The numbers of numbered lines beside their column: which markers get one, on which
// side, how they align in their band, and the counter reset of a page.
#include "flow_run.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/native_rules.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/flow/line_numbers.hpp"
#include "tessary/introspection/numbering_pattern.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/text_elements/glyph_run.hpp"

#include <functional>

#include <gtest/gtest.h>

using namespace flow_fixture;

namespace {

// Only the offset, the distance of the line from the column's top in points, has to be given; the
// other settings have defaults that a case overrides where it tests them.
struct Marker {
    double offset;
    const char* pattern = "1";
    fnd::Smart<HAlignment> align = {};
    HAlignment margin = HAlignment::Start;
    fnd::Smart<Length> clearance = {};
};

fnd::Content marker_element(const Marker& m)
{
    // The parsed pattern is dereferenced unchecked, so a case must give a pattern that parses.
    model::ParLineMarkerElem::Fields fields{
        .numbering = model::NumberingSetting{model::Numbering(*model::parse_numbering_pattern(m.pattern))},
        .number_align = m.align,
        .number_margin = fnd::OuterHAlignment{m.margin},
        .number_clearance = m.clearance};
    return fnd::content_new<model::ParLineMarkerElem>(std::move(fields));
}

// A 100 × 100 column whose lines carry the markers' start tags.
Frame column_with(const std::vector<Marker>& markers)
{
    Frame column = frame_new(Size{pt(100), pt(100)});
    for (const Marker& m : markers) {
        Frame line = frame_new(Size{pt(100), pt(10)});
        // The tag sits at the line's origin, so a marker's height in the column is simply its
        // offset. Without markers the column stays empty.
        frame_push(line, Point{}, FrameItem::tag(introspection::Tag::start(marker_element(m), true)));
        frame_push_frame(column, Point{AbsLength(), pt(m.offset)}, std::move(line));
    }
    return column;
}

// The numbers placed beside the column, in order: the glyph runs after its lines, with
// their baseline positions and widths in points.
struct Placed {
    // The position is the left end of the run, so x + width is its right end; the cases check
    // whichever end the alignment fixes.
    double x, y, width;
};
void runs_of(const Frame& frame, Point origin, std::vector<Placed>& out)
{
    for (const FrameEntry& entry : frame.entries()) {
        // Positions within a group are relative to it, so the origins are added up on the way
        // down: a run at 5 in a group at 10 is reported at 15.
        const Point at{origin.x + entry.position.x, origin.y + entry.position.y};
        if (const GroupItem* group = entry.item.as_group())
            runs_of(group->frame, at, out);
        else if (const auto* run = entry.item.as<text::GlyphRun>())
            out.push_back({at.x.to_pt(), at.y.to_pt(), text::glyph_run_width(*run).to_pt()});
    }
}
// Relies on the numbers being appended after the entries that were there before. The count must
// therefore be taken before numbering, and it counts entries, not markers.
std::vector<Placed> numbers_of(const Frame& column, std::size_t lines)
{
    Frame after = frame_new(column.size());
    for (std::size_t i = lines; i < column.entries().size(); ++i)
        frame_push(after, column.entries()[i].position, column.entries()[i].item);
    std::vector<Placed> out;
    runs_of(after, Point{}, out);
    return out;
}

// The numbers are content that has to be realized, and the introspection rules are registered for
// that. The model rules are not needed here.
struct NumberRun : FlowRun {
    NumberRun()
    {
        routines.native_rules = fnd::native_rules_new();
        introspection::native_rules_register(routines.native_rules);
    }
    FlowConfig config(std::uint64_t columns, LineNumberScope scope)
    {
        FlowConfig c = flow_config(fnd::StyleChain(none), regions(100, 100), columns, Ratio{}, AbsLength(),
                                   FlowKind::Page);
        c.line_number_scope = scope;
        // This clearance is where the expected positions come from: -10 to the left of the column
        // and 100 + 10 = 110 to the right of it.
        c.line_number_clearance = pt(10);
        return c;
    }
};

} // namespace

TEST(LineNumbers, MarkersSidesAndBands)
{
    struct Case {
        const char* name;
        std::vector<Marker> markers;
        std::uint64_t columns;
        // Counted from zero, so column 1 is the last of two.
        std::uint64_t column;
        Direction dir;
        // Expected: how many numbers, and a check of their positions.
        std::size_t count;
        // May be empty for a case that has no numbers to check.
        std::function<void(const std::vector<Placed>&)> check;
    };
    const auto left_of_column = [](const std::vector<Placed>& placed) {
        // Right-aligned in the band: every number ends at -clearance.
        for (const Placed& p : placed)
            EXPECT_NEAR(p.x + p.width, -10, 1e-6);
    };
    // With markers at 10, 11 and 40 the second is only 1 pt below the first, less than a number's
    // height, and is left out; the third has room again, so two numbers remain. The cases with "1"
    // and "(1.1.1)" use very different widths, so that alignment to the start and to the end of
    // the band give different positions.
    const Case cases[] = {
        {"no marker, no number", {}, 1, 0, Direction::Ltr, 0, nullptr},
        {"a marker closer than the number's height gets none", {{10}, {11}, {40}}, 1, 0, Direction::Ltr, 2,
         [](const std::vector<Placed>& placed) {
             // The baseline lies at the marker's own height, and the skipped marker does not shift
             // the number that follows.
             EXPECT_NEAR(placed[0].y, 10, 1e-6);
             EXPECT_NEAR(placed[1].y, 40, 1e-6);
         }},
        {"widths differ, start margin: all end at -clearance", {{10, "1"}, {40, "(1.1.1)"}}, 1, 0, Direction::Ltr, 2,
         left_of_column},
        {"aligned to the start, they begin at -band - clearance",
         {{10, "1", fnd::Smart<HAlignment>(HAlignment::Start)}, {40, "(1.1.1)", fnd::Smart<HAlignment>(HAlignment::Start)}},
         1, 0, Direction::Ltr, 2,
         [](const std::vector<Placed>& placed) {
             // The band is as wide as the widest number. Both numbers start at its left edge, so
             // the narrow one ends well before the clearance begins.
             const double band = std::max(placed[0].width, placed[1].width);
             for (const Placed& p : placed)
                 EXPECT_NEAR(p.x, -band - 10, 1e-6);
         }},
        {"the first of two columns follows the margin", {{10}, {40}}, 2, 0, Direction::Ltr, 2, left_of_column},
        {"the last of two columns: always right of it, aligned to the start",
         {{10, "1"}, {40, "(1.1.1)"}}, 2, 1, Direction::Ltr, 2,
         [](const std::vector<Placed>& placed) {
             for (const Placed& p : placed)
                 EXPECT_NEAR(p.x, 110, 1e-6);
         }},
        {"right to left, a start margin is the right edge", {{10}}, 1, 0, Direction::Rtl, 1,
         [](const std::vector<Placed>& placed) { EXPECT_NEAR(placed[0].x, 110, 1e-6); }},
        {"right to left, the last of two columns still has them on its right", {{10, "1", {}, HAlignment::Left}}, 2,
         1, Direction::Rtl, 1, [](const std::vector<Placed>& placed) { EXPECT_NEAR(placed[0].x, 110, 1e-6); }},
        {"an own clearance", {{10, "1", {}, HAlignment::Left, fnd::Smart<Length>(Length::from_pt(3))}}, 1, 0,
         Direction::Ltr, 1,
         [](const std::vector<Placed>& placed) { EXPECT_NEAR(placed[0].x + placed[0].width, -3, 1e-6); }},
        {"the end margin of a single column", {{10, "1", {}, HAlignment::End}}, 1, 0, Direction::Ltr, 1,
         [](const std::vector<Placed>& placed) { EXPECT_NEAR(placed[0].x, 110, 1e-6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumberRun run;
        FlowConfig config = run.config(c.columns, LineNumberScope::Document);
        // Set after the configuration is built, since the helper has no direction among its
        // arguments.
        config.direction = c.dir;
        Frame column = column_with(c.markers);
        // Taken before numbering, which adds its entries to this same column.
        const std::size_t lines = column.entries().size();
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto numbered = number_column_lines(run.engine, config, locator, c.column, column);
        ASSERT_TRUE(numbered.has_value()) << numbered.error().front().message.view();
        // The numbers stand outside the column's bounds and must not widen it.
        EXPECT_EQ(column.size(), (Size{pt(100), pt(100)}));
        const std::vector<Placed> placed = numbers_of(column, lines);
        // The checks index the numbers directly, so a wrong count has to end the test before they
        // run.
        ASSERT_EQ(placed.size(), c.count);
        for (const Placed& p : placed)
            EXPECT_GT(p.width, 0);
        // Calling an empty std::function throws, so the case without numbers is left out.
        if (c.check)
            c.check(placed);
    }
}

TEST(LineNumbers, PageScopeResetsOncePerPage)
{
    // Only the first column of a page with page scope sets the counter to 0.
    struct Case {
        LineNumberScope scope;
        std::uint64_t column;
        bool reset;
    };
    const Case cases[] = {
        {LineNumberScope::Page, 0, true},
        {LineNumberScope::Page, 1, false},
        {LineNumberScope::Document, 0, false},
    };
    for (const Case& c : cases) {
        NumberRun run;
        // Two columns in each case, so that the column's index and the scope are the only things
        // that vary.
        const FlowConfig config = run.config(2, c.scope);
        // A column without any lines: the reset must come from the scope and the column's index
        // and not from a marker.
        Frame column = column_with({});
        introspection::LocationSplitter locator(introspection::LocationSource{});
        ASSERT_TRUE(number_column_lines(run.engine, config, locator, c.column, column).has_value());
        std::vector<std::pair<AbsLength, fnd::Content>> updates;
        // The reset is found as a counter update among the elements tagged in the column, so it
        // has to be part of the frame itself to be counted.
        collect_tagged_elements(column, introspection::CounterUpdateElem::table, AbsLength(), updates);
        // The scope is printed as a number, followed by the column's index.
        EXPECT_EQ(updates.size(), c.reset ? 1u : 0u) << static_cast<int>(c.scope) << " " << c.column;
    }
}
