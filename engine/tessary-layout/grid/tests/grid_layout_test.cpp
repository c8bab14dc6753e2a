/*
 * Lays out small grids in regions of known size and checks the resulting frames against sizes
 * worked out by hand. Most tests loop over a local table of cases: each plan goes through
 * make_grid, GridRun lays the grid out, and the outcome is compared as short strings of track
 * sizes, placed rows or drawn items. The other tests call the layout functions directly, because
 * they need their own styles, regions or a single cell. Plans are moved into make_grid, so any
 * change to a case's cells has to come before its loop. A result is asserted to hold a value
 * before its frames are read.
 */
#include "grid_fixture.hpp"

#include "tessary/introspection/tag.hpp"
#include "tessary/layout/grid/cell.hpp"
#include "tessary/layout/grid/entries.hpp"
#include "tessary/layout/grid/lines.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/visualize/shape.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace grid_fixture;

namespace {

// The row range is half open: header(0, 1) covers row 0 only, and header(1, 2) only row 1.
Repeatable<Header> header(std::uint64_t start, std::uint64_t end, bool repeat = true, std::uint32_t level = 1)
{
    return Repeatable<Header>{Header{start, end, level, false}, repeat};
}

// Makes one block cell per height, all of the same width. Cells fill a plan row by row, so in a
// single column grid the nth height belongs to row n, while with several columns the list runs
// across the row first.
std::vector<CellEntry> column_of(std::vector<double> heights, double width = 10)
{
    std::vector<CellEntry> cells;
    for (double h : heights)
        cells.push_back(block_cell(width, h));
    return cells;
}

} // namespace

// Column widths are resolved in order of kind: relative ones first, then automatic ones from what
// is left, then fractions. For 20, 1fr and 3fr in 100 pt, 80 pt remain and split into 20 and 60.
// For automatic columns wanting 30 and 200, the even share is 50; the first needs less and keeps
// 30, so the second gets 70. In the last case the spanning cell wants 50, the first column already
// gives 20, and the last one grows from 10 to 30.
TEST(GridColumns, SizesTracksAgainstTheRegion)
{
    struct Case {
        const char* name;
        GridPlan plan;
        double width;
        std::string widths;
        // Checked apart from the widths because the two can differ: columns of 80 and 80 add up to
        // 160, yet the frame stays at the region's 100. In the unbounded case there is no region
        // width to take, and the frame is as wide as its columns, 10.
        double frame_width;
    };
    const double inf = std::numeric_limits<double>::infinity();
    Case cases[] = {
        {"relative columns wider than the region leave nothing to the others",
         {{rel(80), rel(80), automatic(), fr(1)}, {rel(10)}, column_of({5, 5, 5, 5})}, 100, "80,80,0,0", 100},
        {"two auto columns of 30 and 200 in 100 pt",
         {{automatic(), automatic()}, {automatic()}, {block_cell(30, 5), block_cell(200, 5)}}, 100, "30,70", 100},
        {"fractions share what is left",
         {{rel(20), fr(1), fr(3)}, {rel(10)}, column_of({5, 5, 5})}, 100, "20,20,60", 100},
        {"fractions in an unbounded width get nothing",
         {{fr(1), rel(10)}, {rel(10)}, column_of({5, 5}, 5)}, inf, "0,10", 10},
        {"a cell over the auto column and every fraction does not widen it",
         {{automatic(), fr(1)}, {automatic(), automatic()},
          {block_cell(20, 5), block_cell(5, 5), block_cell(300, 5, 2), merged(2)}}, 100, "20,80", 100},
        {"a spanning cell widens only the last auto column it spans",
         {{automatic(), automatic()}, {automatic(), automatic()},
          {block_cell(20, 5), block_cell(10, 5), block_cell(50, 5, 2), merged(2)}}, 100, "20,30", 50},
    };
    for (Case& c : cases) {
        // Moves the plan out of the case. The name and the expected values are separate fields and
        // stay readable for the checks below.
        const CellGrid grid = make_grid(std::move(c.plan));
        GridRun run(grid, c.width, 100);
        ASSERT_TRUE(run.result.has_value()) << c.name;
        EXPECT_EQ(run.widths(), c.widths) << c.name;
        // An ASSERT rather than an EXPECT, since front() on the next line needs at least one
        // frame.
        ASSERT_EQ(run.result->frames.size(), 1u) << c.name;
        EXPECT_EQ(run.result->frames.front().size().x.to_pt(), c.frame_width) << c.name;
    }
}

// A default grid has no tracks at all, but its layout still succeeds and gives one frame instead
// of an empty list.
TEST(GridColumns, AGridWithoutColumnsIsZeroWide)
{
    CellGrid grid;
    GridRun run(grid, 100, 100);
    ASSERT_TRUE(run.result.has_value());
    ASSERT_EQ(run.result->frames.size(), 1u);
    EXPECT_EQ(run.result->frames.front().size().x.to_pt(), 0);
}

// Rows are placed until the next one no longer fits, then layout goes on in the next region. With
// rows of 40 in 100 pt, two make 80 and a third would make 120, so it opens the second region.
// Where a plan gives fewer row sizes than it has rows, the last size is used again: one rel(40)
// with three cells gives three rows of 40.
TEST(GridRows, BreakAcrossRegions)
{
    struct Case {
        const char* name;
        GridPlan plan;
        double height;
        // Heights of the regions that follow the first one, used in order.
        std::vector<double> backlog;
        // Height of the further regions available once the backlog is used up. When it is empty,
        // the final backlog entry, or the first region if there is none, is the last one, and what
        // does not fit there has to stay.
        std::optional<double> last;
        std::string heights;
        // Row indices are separated by spaces and regions by a bar. Gutter rows are counted too,
        // so with a gutter the content rows have the even indices: "0 1 2|4" means that gutter row
        // 3 was placed in neither region.
        std::string rows;
    };
    Case cases[] = {
        {"fixed rows fill a region, then the next",
         {{automatic()}, {rel(40), rel(40), rel(40)}, column_of({5, 5, 5})}, 100, {100}, {}, "80,40", "0 1|2"},
        {"a relative row taller than the region moves on",
         {{automatic()}, {rel(50), rel(80)}, column_of({5, 5})}, 100, {100}, {}, "50,80", "0|1"},
        {"in the last region it stays and overflows",
         {{automatic()}, {rel(50), rel(80)}, column_of({5, 5})}, 100, {}, {}, "100", "0 1"},
        {"a gutter row at a region's bottom is dropped, not carried",
         {{automatic()}, {rel(40)}, column_of({5, 5, 5}), {rel(10)}}, 95, {100}, {}, "90,40", "0 1 2|4"},
        {"a gutter row at a region's top is dropped",
         {{automatic()}, {rel(45)}, column_of({5, 5}), {rel(10)}}, 45, {100}, {}, "45,45", "0|2"},
        {"an auto row breaks over three regions",
         {{automatic()}, {automatic()}, column_of({250})}, 100, {100, 100}, {}, "100,100,50", "0|0|0"},
        {"an auto row that only starts in the next region moves whole",
         {{automatic()}, {rel(95), automatic()}, {block_cell(5, 5), cell_new(sized_block(5, 20, false, true))}}, 100,
         {100}, {},
         "95,20", "0|1"},
        {"an unbreakable rowspan keeps its rows together",
         {{automatic(), automatic()}, {rel(30), rel(30), rel(30)},
          {block_cell(5, 5), block_cell(5, 5), block_cell(5, 5), merged(0 + 3), block_cell(5, 5), block_cell(5, 5)}},
         50, {100}, {}, "30,60", "0|1 2"},
        {"a footer that does not repeat is kept with its rows",
         {{automatic()}, {rel(30), rel(30), rel(30)}, column_of({5, 5, 5}), {}, {},
          Repeatable<Footer>{Footer{1, 3, 1}, false}},
         70, {100}, {}, "30,60", "0|1 2"},
        {"a group taller than every region is placed, not moved for ever",
         {{automatic()}, {rel(30), rel(30)}, {block_cell(5, 5, 1, 2), merged(0)}}, 50, {}, 50.0, "50", "0 1"},
        {"fractional rows share the rest of their region",
         {{automatic()}, {rel(20), fr(1), fr(3)}, column_of({5, 5, 5})}, 100, {}, {}, "100", "0 1 2"},
    };
    // The unbreakable rowspan: cell 2 spans two rows and is not breakable.
    std::get<Cell>(cases[7].plan.cells[2]).rowspan = 2;
    // The cases are picked by their position in the table, so adding or moving one above them
    // means changing these indices. In case 7, cell 2 is the first cell of row 1. Its rows 1 and 2
    // need 60 pt together, but only 20 of the first 50 are left after row 0, so both go to the
    // second region.
    std::get<Cell>(cases[7].plan.cells[2]).breakable = false;
    // With two columns, slot 3 is the second cell of row 1 and slot 4 the first cell of row 2.
    // Slot 4 lies under the spanning cell and therefore has to name cell 2 as its owner.
    cases[7].plan.cells[3] = block_cell(5, 5);
    cases[7].plan.cells[4] = merged(2);
    // Binds the two rows of 30 into one group of 60, which is more than the 50 pt of any region
    // here. Moving on would not gain any room, so the group is placed in the first region and the
    // frame stays 50 high.
    std::get<Cell>(cases[9].plan.cells[0]).breakable = false;
    for (Case& c : cases) {
        const CellGrid grid = make_grid(std::move(c.plan));
        GridRun run(grid, 100, c.height, c.backlog, c.last);
        ASSERT_TRUE(run.result.has_value()) << c.name;
        EXPECT_EQ(run.heights(), c.heights) << c.name;
        EXPECT_EQ(run.rows(), c.rows) << c.name;
    }
}

// An infinite track is reported as an error value with a message and not as an exception, so the
// result is tested for having no value.
TEST(GridRows, InfiniteSizesAreErrors)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        GridPlan plan;
        double width;
        const char* message;
    };
    Case cases[] = {
        {"an unbounded relative column", {{rel(inf)}, {rel(10)}, column_of({5})}, 100,
         "cannot create grid with infinite width"},
    };
    for (Case& c : cases) {
        const CellGrid grid = make_grid(std::move(c.plan));
        GridRun run(grid, c.width, 100);
        ASSERT_FALSE(run.result.has_value()) << c.name;
        // Only the first error of the list is compared, by its exact text.
        EXPECT_EQ(std::string(run.result.error().front().message.view()), c.message) << c.name;
    }
}

// The repeated header and footer take 30 pt each, so a region needs more than 60 to hold a content
// row as well. The first region takes 30 + 40 + 30 = 100. The second has only 50 and is left empty
// with height 0, and row 2 waits for the third.
TEST(GridHeaders, EmptyRegionsUntilTheRepeatsFit)
{
    GridPlan plan{{automatic()}, {rel(30), rel(40), rel(40), rel(30)}, column_of({5, 5, 5, 5}), {}, {header(0, 1)},
                  Repeatable<Footer>{Footer{3, 4, 1}, true}};
    const CellGrid grid = make_grid(std::move(plan));
    GridRun run(grid, 100, 100, {50, 100});
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(run.heights(), "100,0,100");
    // The two adjacent bars stand for the empty middle region: it still yields a frame, but with
    // no header or footer in it.
    EXPECT_EQ(run.rows(), "0 1 3||0 2 3");
}

// Space for repeated rows counts against each region. With a header of 20 and rows of 30 in 100
// pt, 20 + 30 + 30 = 80 fits and another row would make 110, so each region takes two content
// rows. Without repeating, the second region has room for three rows, 90 pt. In the footer case,
// 30 + 30 + 20 = 80 fits in 85, because the footer's 20 is set aside before a third row is tried.
TEST(GridHeaders, RepeatAndMoveWithTheirRows)
{
    struct Case {
        const char* name;
        GridPlan plan;
        double height;
        // Decides whether a header may move. With a further region of 100, a header of 20 followed
        // by a row of 60 leaves the 60 pt region and both are placed there, 80 high. With no value
        // there is nowhere to go, so header and row stay and overflow.
        std::optional<double> last;
        std::string heights;
        std::string rows;
    };
    // One header row of 20 and then five content rows of 30, shared by the first two cases so that
    // they differ only in whether the header repeats.
    const std::vector<Sizing> five{rel(20), rel(30), rel(30), rel(30), rel(30), rel(30)};
    Case cases[] = {
        {"a repeated header tops every region",
         {{automatic()}, five, column_of({5, 5, 5, 5, 5, 5}), {}, {header(0, 1)}}, 100, 100.0, "80,80,50",
         "0 1 2|0 3 4|0 5"},
        {"a header that does not repeat is placed once",
         {{automatic()}, five, column_of({5, 5, 5, 5, 5, 5}), {}, {header(0, 1, false)}}, 100, 100.0, "80,90",
         "0 1 2|3 4 5"},
        {"a header with nothing after it moves to the next region",
         {{automatic()}, {rel(30), rel(20), rel(60)}, column_of({5, 5, 5}), {}, {header(1, 2)}}, 60, 100.0,
         "30,80", "0|1 2"},
        {"in the last region it stays",
         {{automatic()}, {rel(30), rel(20), rel(60)}, column_of({5, 5, 5}), {}, {header(1, 2)}}, 60, {}, "60",
         "0 1 2"},
        {"a level 1 header stops the repeating level 2 header",
         {{automatic()},
          {rel(10), rel(10), rel(40), rel(40), rel(10), rel(40)},
          column_of({5, 5, 5, 5, 5, 5}),
          {},
          {header(0, 1, true, 1), header(1, 2, true, 2), header(4, 5, true, 1)}},
         65, 65.0, "60,60,50", "0 1 2|0 1 3|4 5"},
        {"a header that does not repeat, cut off, is placed once more",
         {{automatic()}, {rel(30), rel(20), rel(60), rel(30)}, column_of({5, 5, 5, 5}), {}, {header(1, 2, false)}}, 60,
         100.0, "30,80,30", "0|1 2|3"},
        {"a header taller than every region does not loop",
         {{automatic()}, {rel(80), rel(10)}, column_of({5, 5}), {}, {header(0, 1)}}, 50, 50.0, "50,50", "0|0 1"},
        {"a repeated footer closes every region",
         {{automatic()}, {rel(30), rel(30), rel(30), rel(20)}, column_of({5, 5, 5, 5}), {}, {},
          Repeatable<Footer>{Footer{3, 4, 1}, true}},
         85, 85.0, "80,50", "0 1 3|2 3"},
    };
    for (Case& c : cases) {
        const CellGrid grid = make_grid(std::move(c.plan));
        // No backlog is passed: regions after the first exist only if the case gives a last
        // height.
        GridRun run(grid, 100, c.height, {}, c.last);
        ASSERT_TRUE(run.result.has_value()) << c.name;
        EXPECT_EQ(run.heights(), c.heights) << c.name;
        EXPECT_EQ(run.rows(), c.rows) << c.name;
    }
}

namespace {

// Sets only the thickness; the paint and the other properties keep their defaults.
SharedStroke stroke_of(double thickness)
{
    visualize::FixedStroke stroke;
    stroke.thickness = pt(thickness);
    return SharedStroke::make(stroke);
}

// A 2 × 2 grid of 50 × 20 pt cells, filled, each side drawn with `grid_stroke`.
GridPlan stroked_grid(const SharedStroke& grid_stroke)
{
    // The columns add up to 100 and the rows to 40, which gives the outer lines in the expected
    // drawings their places at x = 100 and y = 40.
    GridPlan plan{{rel(50), rel(50)}, {rel(20), rel(20)}, column_of({5, 5, 5, 5})};
    for (CellEntry& entry : plan.cells) {
        // std::get throws for a merged slot, so the fill and stroke are set while each entry is
        // still a cell. Tests that need a merged slot replace an entry afterwards.
        Cell& cell = std::get<Cell>(entry);
        cell.fill = visualize::Paint(visualize::Color::luma(0.9F, 1.0F));
        cell.stroke = DrawnSides::splat(grid_stroke);
    }
    return plan;
}

// "F x,y w×h" for fills, "V x,y l" and "H x,y l" for lines (thickness after "/"),
// "C" for anything else, in drawing order.
std::string drawing(const Frame& frame)
{
    std::string out;
    // The cast cuts towards zero, so half a point is added with the sign of the value to round to
    // the nearest whole point. A 1 pt line that sticks out by half its thickness starts at -0.5
    // and is written as -1; its length of 40 + 0.5 + 0.5 is written as 41.
    const auto num = [](AbsLength v) { return std::to_string(static_cast<int>(v.to_pt() + (v.to_raw() < 0 ? -0.5 : 0.5))); };
    for (const FrameEntry& entry : frame.entries()) {
        out += out.empty() ? "" : " ";
        // Cell bodies are not plain shapes in the frame, so they come out as "C". That is enough
        // to show how many there are and that they follow the fills and lines.
        const auto* shape = entry.item.as<visualize::Shape>();
        if (shape == nullptr) {
            out += "C";
            continue;
        }
        const std::string at = num(entry.position.x) + "," + num(entry.position.y);
        if (const auto* rect = std::get_if<visualize::RectGeometry>(&shape->geometry)) {
            out += "F" + at + " " + num(rect->size.x) + "x" + num(rect->size.y);
        } else if (const auto* line = std::get_if<visualize::LineGeometry>(&shape->geometry)) {
            // A line's geometry holds its end point relative to its start, so no horizontal extent
            // means a vertical line, and the other coordinate is its length.
            const bool vertical = line->to.x == AbsLength();
            out += (vertical ? "V" : "H") + at + " " + num(vertical ? line->to.y : line->to.x);
            // The usual 1 pt is left out to keep the expected strings short. A line needs a stroke
            // here, as its thickness is read without a check.
            if (!(shape->stroke->thickness == pt(1)))
                out += "/" + num(shape->stroke->thickness);
        }
    }
    return out;
}

} // namespace

// The order in the strings is part of what is checked: fills column by column, then vertical
// lines, then horizontal ones with the thicker on top, then the cells. Neighbouring pieces with
// the same stroke are joined, so a uniform 2 by 2 grid has three vertical and three horizontal
// lines.
TEST(GridLines, FillsAndLinesLieBeneathTheCells)
{
    const SharedStroke thin = stroke_of(1);
    struct Case {
        const char* name;
        GridPlan plan;
        std::string drawing;
    };
    Case cases[] = {
        {"a uniform grid needs one piece per line position", stroked_grid(thin),
         "F0,0 50x20 F0,20 50x20 F50,0 50x20 F50,20 50x20 "
         "V0,-1 41 V50,-1 41 V100,-1 41 H-1,0 101 H-1,20 101 H-1,40 101 C C C C"},
        {"a cell over both columns interrupts the middle line along its row", stroked_grid(thin),
         "F0,0 100x20 F0,20 50x20 F50,20 50x20 "
         "V0,-1 41 V50,20 21 V100,-1 41 H-1,0 101 H-1,20 101 H-1,40 101 C C C"},
        {"a thicker cell-level stroke is drawn on top", stroked_grid(thin),
         "F0,0 50x20 F0,20 50x20 F50,0 50x20 F50,20 50x20 "
         "V0,-1 41 V50,-1 41 V100,-1 41 H-1,0 101 H50,20 51 H-1,40 101 H-1,20 52/2 C C C C"},
    };
    {
        // Cell 0 now covers the whole first row, so slot 1 has to point to it. The line at x = 50
        // is left with row 1 alone, where it has 21 pt instead of 41.
        auto& cells = cases[1].plan.cells;
        std::get<Cell>(cells[0]).colspan = 2;
        cells[1] = merged(0);
    }
    {
        // The line at y = 20 is shared by cell 0 and the cell below it, which still asks for 1 pt
        // there. The 2 pt stroke wins over the first column, and the thin piece remains only over
        // the second.
        Cell& cell = std::get<Cell>(cases[2].plan.cells[0]);
        cell.stroke.bottom = stroke_of(2);
        // Whether a side's stroke was set at cell level is kept apart from the stroke itself, so
        // both fields are set.
        cell.stroke_overridden.bottom = true;
    }
    for (Case& c : cases) {
        const CellGrid grid = make_grid(std::move(c.plan));
        GridRun run(grid, 100, 100);
        ASSERT_TRUE(run.result.has_value()) << c.name;
        EXPECT_EQ(drawing(run.result->frames.front()), c.drawing) << c.name;
    }
}

TEST(GridLines, ExplicitLinesAndContinuations)
{
    const SharedStroke thin = stroke_of(1);
    // An hline with stroke none under row 0 removes the cells' line there.
    GridPlan removed = stroked_grid(thin);
    CellGrid grid = make_grid(std::move(removed));
    // The outer list is indexed by line position, so it needs two entries before the one between
    // rows 0 and 1, index 1, can be filled. Index 0 stays empty, and the top border still comes
    // from the cells.
    grid.hlines.resize(2);
    // An explicit line without a stroke is not the same as no line: it takes precedence over the
    // strokes of the cells on both sides, and the expected drawing has no piece at y = 20.
    grid.hlines[1].push_back(Line{1, 0, std::nullopt, std::nullopt, LinePosition::Before});
    GridRun run(grid, 100, 100);
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(drawing(run.result->frames.front()),
              "F0,0 50x20 F0,20 50x20 F50,0 50x20 F50,20 50x20 V0,-1 41 V50,-1 41 V100,-1 41 H-1,0 101 H-1,40 101 "
              "C C C C");

    // Right to left, the columns run from the right edge.
    GridPlan plan{{rel(30), rel(70)}, {rel(20)}, column_of({5, 5})};
    // Only the first cell is filled, so the one rectangle in the drawing shows where column 0
    // went: its 30 pt end at the right edge, at x = 100 - 30 = 70.
    std::get<Cell>(plan.cells[0]).fill = visualize::Paint(visualize::Color::luma(0.9F, 1.0F));
    const CellGrid rtl_grid = make_grid(std::move(plan));
    // Layout is called directly here because the text direction has to reach it through the
    // styles.
    Engine engine;
    fnd::Styles rtl;
    rtl.push(fnd::StyleProperty::make(fnd::TextElem::table, fnd::text_dir_field,
                                      text::TextDir{fnd::Smart<Direction>(Direction::Rtl)}));
    fnd::StyleChain styles(rtl);
    introspection::LocationSplitter locator{introspection::LocationSource{}};
    LayoutRegions regions{Size{pt(100), pt(100)}, {}, std::nullopt, pt(100), fnd::Axes<bool>{false, false}};
    auto fragment = grid::layout_cell_grid(rtl_grid, engine.context, locator, styles, regions, syntax::Span::detached());
    ASSERT_TRUE(fragment.has_value());
    EXPECT_EQ(drawing(fragment->frames.front()), "F70,0 30x20 C C");
}

// A cell built from a cell element is enclosed by a start and an end tag with the same location,
// so that it can be found in the output. The body is 100 high: with one region of 50 it stays in a
// single frame, and with three of 40 it breaks into three.
TEST(GridCells, TagsBracketTheCellElement)
{
    struct Case {
        const char* name;
        double height;
        std::vector<double> backlog;
        std::size_t frames;
    };
    const Case cases[] = {{"one frame", 50, {}, 1}, {"three frames", 40, {40, 40}, 3}};
    for (const Case& c : cases) {
        Engine engine;
        fnd::Styles none;
        fnd::StyleChain styles(none);
        std::vector<AbsLength> backlog;
        for (double h : c.backlog)
            backlog.push_back(pt(h));
        // Wrapping the body in a cell element is what makes it tagged; the plain cell at the end
        // of this test has the same kind of body without one.
        const Cell cell = cell_new(grid_family().new_cell(sized_block(10, 100, true, true)));
        LayoutRegions regions{Size{pt(10), pt(c.height)}, backlog, std::nullopt, pt(c.height),
                              fnd::Axes<bool>{true, true}};
        auto fragment = grid::layout_cell(cell, engine.context, introspection::LocationSource{}, styles, regions, false);
        ASSERT_TRUE(fragment.has_value()) << c.name;
        ASSERT_EQ(fragment->frames.size(), c.frames) << c.name;
        const Frame& first = fragment->frames.front();
        // Guards the index access below: entries 0 and 1 have to exist.
        ASSERT_GE(first.entry_count(), 2u) << c.name;
        const introspection::Tag* start = first.entries()[0].item.as_tag();
        ASSERT_NE(start, nullptr) << c.name;
        EXPECT_EQ(start->kind, introspection::Tag::Kind::Start) << c.name;
        // In a single frame the end tag comes after the content, as the last entry. Over several
        // frames both tags sit in the first one ahead of the content, at indices 0 and 1.
        const std::size_t end_at = c.frames == 1 ? first.entry_count() - 1 : 1;
        const introspection::Tag* end = first.entries()[end_at].item.as_tag();
        ASSERT_NE(end, nullptr) << c.name;
        EXPECT_EQ(end->kind, introspection::Tag::Kind::End) << c.name;
        EXPECT_EQ(end->location, introspection::tag_location(*start)) << c.name;
        if (c.frames > 1)
            for (const Frame& frame : fragment->frames)
                for (const FrameEntry& entry : frame.entries()) {
                    // When a cell breaks, what is not a tag has to be a group, in each of its
                    // frames.
                    if (entry.item.as_tag() == nullptr) {
                        EXPECT_NE(entry.item.as_group(), nullptr) << c.name;
                    }
                }
    }
    // Plain bodies get no tags.
    Engine engine;
    fnd::Styles none;
    fnd::StyleChain styles(none);
    const Cell plain = std::get<Cell>(block_cell(10, 10));
    auto fragment = grid::layout_cell(plain, engine.context, introspection::LocationSource{}, styles,
                                      LayoutRegions{Size{pt(10), pt(10)}, {}, std::nullopt, pt(10), {true, true}}, false);
    ASSERT_TRUE(fragment.has_value());
    for (const FrameEntry& entry : fragment->frames.front().entries())
        EXPECT_EQ(entry.item.as_tag(), nullptr);
}

// The header of 20 and one row of 50 fill 70 of the 80 pt, so the second content row opens another
// region and the header is laid out twice. The two copies must not share a location, or they could
// not be told apart.
TEST(GridCells, ARepeatedHeaderCellHasItsOwnLocation)
{
    GridPlan plan{{automatic()}, {rel(20), rel(50), rel(50)}, {element_cell(10, 5), block_cell(5, 5), block_cell(5, 5)},
                  {}, {header(0, 1)}};
    const CellGrid grid = make_grid(std::move(plan));
    GridRun run(grid, 100, 80, {}, 80.0);
    ASSERT_TRUE(run.result.has_value());
    ASSERT_EQ(run.result->frames.size(), 2u);
    std::vector<fnd::Location> locations;
    for (const Frame& frame : run.result->frames)
        for (const FrameEntry& entry : frame.entries())
            if (const introspection::Tag* tag = entry.item.as_tag(); tag && tag->kind == introspection::Tag::Kind::Start)
                locations.push_back(introspection::tag_location(*tag));
    // The count is exact because only the header cell holds an element; the two block cells add no
    // tags.
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_NE(locations[0], locations[1]);
}

// The sides are given as left, top, right and bottom. The width loses 10% of 200 and 5 pt, which
// leaves 175. Each height loses 10% of itself and 5 pt, so 100 becomes 85 for the backlog, the
// last region and the full height alike.
TEST(GridEntries, InsetsShrinkTheRegions)
{
    fnd::Styles none;
    fnd::StyleChain styles(none);
    const std::vector<AbsLength> given{pt(100)};
    LayoutRegions regions{Size{pt(200), pt(100)}, given, pt(100), pt(100), {false, false}};
    // Handed in empty to receive the reduced heights; the given list is const and keeps its 100.
    std::vector<AbsLength> backlog;
    const Sides<Rel> inset{Rel{Ratio{0.1}, Length{}}, Rel{Ratio{0.1}, Length{}}, Rel{Ratio{}, Length::from_pt(5)},
                           Rel{Ratio{}, Length::from_pt(5)}};
    grid::regions_shrink_by_inset(regions, backlog, inset, styles);
    EXPECT_NEAR(regions.size.x.to_pt(), 175, 1e-9);
    EXPECT_NEAR(regions.backlog.front().to_pt(), 85, 1e-9);
    EXPECT_NEAR(regions.last->to_pt(), 85, 1e-9);
    EXPECT_NEAR(regions.full.to_pt(), 85, 1e-9);
}

// A grid element has to have its cells resolved before layout. Breaking that order is a fault of
// the engine, so it is thrown instead of being returned as an error value.
TEST(GridEntries, AGridWithoutItsCellsIsAnEngineFault)
{
    Engine engine;
    fnd::Styles none;
    fnd::StyleChain styles(none);
    introspection::LocationSplitter locator{introspection::LocationSource{}};
    const fnd::Content element = fnd::content_new<GridElem>(GridElem::Fields{});
    LayoutRegions regions{Size{pt(100), pt(100)}, {}, std::nullopt, pt(100), {false, false}};
    EXPECT_THROW((void)grid::layout_grid(element, engine.context, locator, styles, regions), utils::InternalFault);
}

namespace {

// "x,y w×h" of every filled cell body (a group holding a rectangle), in drawing order.
std::string filled_groups(const Frame& frame)
{
    std::string out;
    // Adds half a point without looking at the sign, which is enough here because the pieces lie
    // at positions of zero or more.
    const auto num = [](AbsLength v) { return std::to_string(static_cast<int>(v.to_pt() + 0.5)); };
    for (const FrameEntry& entry : frame.entries()) {
        const GroupItem* group = entry.item.as_group();
        if (group == nullptr)
            continue;
        const auto& inner = group->frame.entries();
        // Looks only at the direct entries of the group, where a filled block leaves its
        // rectangle. Unfilled cells have none and are skipped, so a test can single out one
        // spanning cell among its neighbours.
        const bool filled = std::any_of(inner.begin(), inner.end(), [](const FrameEntry& e) {
            const auto* shape = e.item.as<visualize::Shape>();
            return shape != nullptr && std::holds_alternative<visualize::RectGeometry>(shape->geometry);
        });
        if (filled)
            out += (out.empty() ? "" : " ") + num(entry.position.x) + "," + num(entry.position.y) + " " +
                   num(group->frame.size().x) + "x" + num(group->frame.size().y);
    }
    return out;
}

} // namespace

// The regions are 50 and then 100 high. A piece is as tall as the spanned rows in its region: rows
// of 30 give 30 and then 60. With an automatic row after a fixed 30, a span of 45 makes that row
// 15 high. A span of 70 needs 40 from it, of which 20 fit in the first region and 20 go to the
// next.
TEST(GridRowspans, PiecesFollowTheirRowsAcrossRegions)
{
    struct Case {
        const char* name;
        GridPlan plan;
        std::vector<std::string> frames;  // the drawing of each region frame
    };
    // The fill is what lets filled_groups find the pieces of this cell. The slots below it still
    // have to be marked as merged by each plan.
    const auto filled_span = [](double height, std::uint64_t rowspan) {
        Cell cell = cell_new(sized_block(10, height, true, true));
        cell.rowspan = rowspan;
        return CellEntry(std::move(cell));
    };
    Case cases[] = {
        {"a span over two regions has a piece in each",
         {{rel(10), rel(10)}, {rel(30), rel(30), rel(30)},
          {filled_span(90, 3), block_cell(5, 5), merged(0), block_cell(5, 5), merged(0), block_cell(5, 5)}},
         {"0,0 10x30", "0,0 10x60"}},
        {"the continuation starts below the repeated header",
         {{rel(10), rel(10)}, {rel(10), rel(30), rel(30), rel(30)},
          {block_cell(5, 5), block_cell(5, 5), filled_span(90, 3), block_cell(5, 5), merged(2), block_cell(5, 5),
           merged(2), block_cell(5, 5)},
          {},
          {header(0, 1)}},
         {"0,10 10x30", "0,10 10x60"}},
        {"an auto row grows to fit the span",
         {{rel(10), rel(10)}, {rel(30), automatic()},
          {filled_span(45, 2), block_cell(5, 5), merged(0), block_cell(5, 5)}},
         {"0,0 10x45"}},
        {"a breakable span over an auto row breaks with it",
         {{rel(10), rel(10)}, {rel(30), automatic()},
          {filled_span(70, 2), block_cell(5, 5), merged(0), block_cell(5, 5)}},
         {"0,0 10x50", "0,0 10x20"}},
    };
    for (Case& c : cases) {
        const CellGrid grid = make_grid(std::move(c.plan));
        GridRun run(grid, 100, 50, {100});
        ASSERT_TRUE(run.result.has_value()) << c.name;
        std::vector<std::string> frames;
        // Frames are compared as a list, so a missing or extra region fails as well.
        for (const Frame& frame : run.result->frames)
            frames.push_back(filled_groups(frame));
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

// Rows 0 and 1 fill 60 of the first 70 pt and row 2 goes to the second region. The outer borders
// get thicknesses of their own, 3 at the top and 2 at the bottom, so that they can be told from
// the 1 pt lines between rows in both frames.
TEST(GridLines, AContinuationFrameRepeatsTheTopBorder)
{
    GridPlan plan{{rel(50)}, {rel(30), rel(30), rel(30)}, column_of({5, 5, 5})};
    for (CellEntry& entry : plan.cells)
        std::get<Cell>(entry).stroke = DrawnSides::splat(stroke_of(1));
    std::get<Cell>(plan.cells[0]).stroke.top = stroke_of(3);
    std::get<Cell>(plan.cells[2]).stroke.bottom = stroke_of(2);
    const CellGrid grid = make_grid(std::move(plan));
    GridRun run(grid, 100, 70, {100});
    ASSERT_TRUE(run.result.has_value());
    ASSERT_EQ(run.result->frames.size(), 2u);
    // The first frame ends with the grid's bottom border; the second starts with its top.
    EXPECT_EQ(drawing(run.result->frames[0]), "V0,-1 61 V50,-1 61 H-1,30 51 H-1,60 52/2 H-2,0 53/3 C C");
    // The top line here is the 3 pt one, although row 2 itself asks for only 1 pt. It sticks out
    // by 1.5 on each side, so it starts at -1.5, written as -2, and is 50 + 3 = 53 long.
    EXPECT_EQ(drawing(run.result->frames[1]), "V0,-1 31 V50,-1 31 H-1,30 52/2 H-2,0 53/3 C");
}

TEST(GridLines, LookupsOutsideTheGridAreEngineFaults)
{
    const CellGrid grid = make_grid(GridPlan{{rel(10), rel(10)}, {rel(10)}, column_of({5, 5})});
    const grid::PlacedRow rows[] = {{pt(10), 0}};
    EXPECT_THROW((void)grid::vertical_stroke_for_row(grid, 3, 0, std::nullopt), utils::InternalFault);
    EXPECT_THROW((void)grid::vertical_stroke_for_row(grid, 0, 1, std::nullopt), utils::InternalFault);
    EXPECT_THROW((void)grid::horizontal_stroke_for_column(grid, rows, std::nullopt, std::nullopt, true, 2, 0,
                                                          std::nullopt),
                 utils::InternalFault);
    EXPECT_THROW((void)grid::horizontal_stroke_for_column(grid, rows, std::nullopt, std::nullopt, true, 0, 2,
                                                          std::nullopt),
                 utils::InternalFault);
    // A merged slot whose owner holds no cell.
    CellGrid broken = make_grid(GridPlan{{rel(10), rel(10)}, {rel(10)}, {merged(1), merged(0)}});
    // The two slots name each other as owner, so following the reference from slot 0 leads to
    // another merged slot and not to a cell with a stroke.
    EXPECT_THROW((void)grid::vertical_stroke_for_row(broken, 0, 0, std::nullopt), utils::InternalFault);
}

// The height of the automatic row depends on whether the gutter survives. In one region the span's
// 100 pt are met by 10 of gutter, 30 of fixed row and 60 of automatic row. Over two regions the
// gutter no longer counts, so the automatic row has to supply 70 for the pieces of 70 and 30 to
// add up to 100.
TEST(GridRowspans, ASpanOverGutterRowsIsSimulatedAcrossRegions)
{
    struct Case {
        const char* name;
        double height;
        std::vector<double> backlog;
        std::string heights;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"in one region the auto row takes what the fixed rows leave", 200, {}, "100", {"0,0 10x100"}},
        // The gutter row at the first region's bottom is dropped, so the auto row gets
        // enough for the cell to fit in the space its rows give it.
        {"across two regions", 80, {200}, "70,30", {"0,0 10x70", "0,0 10x30"}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, with its rowspan set before it is copied into the plan.
        Cell span = cell_new(sized_block(10, 100, true, true));
        span.rowspan = 2;
        GridPlan plan{{rel(10), rel(10)}, {automatic(), rel(30)}, {span, block_cell(5, 5), merged(0), block_cell(5, 5)},
                      {rel(10)}};
        const CellGrid grid = make_grid(std::move(plan));
        GridRun run(grid, 100, c.height, c.backlog);
        ASSERT_TRUE(run.result.has_value()) << c.name;
        EXPECT_EQ(run.heights(), c.heights) << c.name;
        std::vector<std::string> pieces;
        for (const Frame& frame : run.result->frames)
            pieces.push_back(filled_groups(frame));
        EXPECT_EQ(pieces, c.pieces) << c.name;
    }
}

// Only the middle column, 30 wide, has a line. From the left it begins after 10 pt. From the right
// edge its far end is at 10 + 30 = 40, so it begins at x = 100 - 40 = 60. Both are 31 long, with
// half a point added at each end.
TEST(GridLines, RightToLeftPiecesRunFromTheRightEdge)
{
    struct Case {
        const char* name;
        Direction dir;
        std::string drawing;
    };
    const Case cases[] = {
        {"left to right, the piece starts at its offset", Direction::Ltr, "H10,0 31 C C C"},
        {"right to left, it ends there", Direction::Rtl, "H60,0 31 C C C"},
    };
    for (const Case& c : cases) {
        GridPlan plan{{rel(10), rel(30), rel(60)}, {rel(20)}, column_of({5, 5, 5})};
        // Only this side has a stroke, so the drawing holds a single line and three cell bodies.
        std::get<Cell>(plan.cells[1]).stroke.top = stroke_of(1);
        const CellGrid grid = make_grid(std::move(plan));
        Engine engine;
        fnd::Styles dir;
        dir.push(fnd::StyleProperty::make(fnd::TextElem::table, fnd::text_dir_field,
                                          text::TextDir{fnd::Smart<Direction>(c.dir)}));
        fnd::StyleChain styles(dir);
        introspection::LocationSplitter locator{introspection::LocationSource{}};
        LayoutRegions regions{Size{pt(100), pt(100)}, {}, std::nullopt, pt(100), fnd::Axes<bool>{false, false}};
        auto fragment = grid::layout_cell_grid(grid, engine.context, locator, styles, regions, syntax::Span::detached());
        ASSERT_TRUE(fragment.has_value()) << c.name;
        EXPECT_EQ(drawing(fragment->frames.front()), c.drawing) << c.name;
    }
}
