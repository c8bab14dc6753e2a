// The resolution of grids written in markup: placement, spans, default cells, headers,
// footers and lines, and every placement error with its hint.
#include "grid_outcomes.hpp"

#include "tessary/geometry/size.hpp"

#include <gtest/gtest.h>

namespace {

using tessary::layout::testing::resolve_markup;

// Markup is resolved through resolve_markup, and the outcome is compared as text: the one-line
// form of the cell grid, or the errors. The placement tables go through run_cases, which also
// rewrites each call for a table and expects the same outcome. Properties, line strokes and
// queries need more than that line shows, so their tests read the resolved grid itself. The last
// tests compare the addresses of stroke records, because equal text cannot show whether a record
// is shared.
struct Case {
    std::string_view call;
    std::string_view expected;
};

// The message without its position, which moves with the longer names of the table.
std::string unplaced(std::string text)
{
    // The check for "1:" matters because a resolved grid also contains ": ", as in "cols 3 rows 2:
    // a b", and would lose its sizes if it were cut there. An error such as "1:27: cell position
    // too large" loses only its leading position.
    if (const auto colon = text.find(": "); colon != std::string::npos && text.starts_with("1:"))
        return text.substr(colon + 2);
    return text;
}

std::string as_table(std::string_view call)
{
    std::string out(call);
    // The search goes on five characters later, past the "table" just written. Each occurrence of
    // the word is replaced, so a case must not use it in a cell's text or anywhere it should stay.
    for (std::size_t at = out.find("grid"); at != std::string::npos; at = out.find("grid", at + 5))
        out.replace(at, 4, "table");
    return out;
}

// Each case for the grid, then for its twin, the table.
void run_cases(std::span<const Case> cases)
{
    // The grid must match exactly, position included. Its twin is compared without the position,
    // since each replaced word before the fault moves it by one column: 1:27 for a cell inside the
    // grid becomes 1:28 inside the table.
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_markup(c.call).text, c.expected) << c.call;
        const std::string table = as_table(c.call);
        EXPECT_EQ(unplaced(resolve_markup(table).text), unplaced(std::string(c.expected))) << table;
    }
}

// Cells with no position take the next free slots, cells with one coordinate look for a free slot
// along it, and cells with both must find theirs free. Rows grow as needed, and slots left over
// are filled with empty default cells, shown as "_".
TEST(GridResolve, PlacesCellsSpansAndDefaultCells)
{
    // In the case with [a], x: 0 and y: 0, a takes the first slot, b finds column 0 free only in
    // row 1, and c takes the next free column of row 0, giving "a c _ b _ _". A column gutter
    // alone brings gutter tracks on both axes: three columns and two rows of cells are told as 5
    // and 3. A cell whose own slot is taken gets the error about a second cell; one whose slot is
    // free but whose span meets another gets the error about spanning.
    const Case cases[] = {
        {"grid(columns: 3, [a], [b], [c], [d], [e])", "cols 3 rows 2: a b c d e _"},
        {"grid(columns: 2, rows: (auto, auto, auto), [a], [b])", "cols 2 rows 3: a b _ _ _ _"},
        {"grid(columns: 2, rows: 1cm, [a], [b], [c], [d], [e])", "cols 2 rows 3: a b c d e _"},
        {"grid()", "cols 1 rows 0:"},
        {"grid(rows: 1cm)", "cols 1 rows 1: _"},
        {"grid(columns: 3, column-gutter: 5pt, ..range(6).map(i => str(i)))", "cols 5 rows 3: 0 1 2 3 4 5"},
        {"grid(columns: 2, grid.cell(colspan: 2, rowspan: 2)[a], [b])", "cols 2 rows 3: a+c2+r2 ^0 ^0 ^0 b _"},
        {"grid(columns: 3, [a], grid.cell(x: 0)[b], grid.cell(y: 0)[c])", "cols 3 rows 2: a c _ b _ _"},
        {"grid(columns: 2, grid.cell(y: 0)[a], grid.cell(y: 0)[b])", "cols 2 rows 1: a b"},
        {"grid(columns: 2, grid.cell(x: 1, y: 2)[a])", "cols 2 rows 3: _ _ _ _ _ a"},
        {"grid(columns: 3, grid.cell(colspan: 2, x: 2)[a])",
         "1:27: cell's colspan would cause it to exceed the available column(s)\n"
         "  hint: try placing the cell in another position or reducing its colspan\n"},
        {"grid(columns: 3, grid.cell(x: 3)[a])", "1:27: cell could not be placed at invalid column 3\n"},
        {"grid(columns: 1, [a], grid.cell(y: 0)[b])",
         "1:32: cell could not be placed in row 0 because it was full\n"
         "  hint: try specifying your cells in a different order\n"},
        {"grid(columns: 2, grid.cell(x: 1, y: 0)[a], grid.cell(x: 1, y: 0)[b])",
         "1:53: attempted to place a second cell at column 1, row 0\n"
         "  hint: try specifying your cells in a different order\n"},
        {"grid(grid.cell(rowspan: 2, x: 0, y: 0)[a], grid.cell(x: 0, y: 1)[b])",
         "1:53: attempted to place a second cell at column 0, row 1\n"
         "  hint: try specifying your cells in a different order\n"},
        {"grid(grid.cell(x: 0, y: 1)[b], grid.cell(rowspan: 2, x: 0, y: 0)[a])",
         "1:41: cell would span a previously placed cell at column 0, row 1\n"
         "  hint: try specifying your cells in a different order or reducing the cell's rowspan or colspan\n"},
        {"grid(columns: 4, grid.cell(y: 4611686018427387904)[a])", "1:27: cell position too large\n"},
        {"grid(columns: 4, grid.cell(rowspan: 4611686018427387905)[a])",
         "1:27: cell would span an exceedingly large position\n"
         "  hint: try reducing the cell's rowspan or colspan\n"},
        {"grid(columns: 4, grid.cell(rowspan: 4611686018427387904)[a])", "1:27: cell position too large\n"},
        {"grid(columns: 4, grid.cell(y: 1000000000)[a])", "1:27: cell position too large\n"},
        {"grid(columns: 65536, rows: 65536)", "1:10: too many rows were specified\n"},
        {"grid(columns: 1000000000, [a])", "1:24: number too large\n"},
    };
    // The huge values sit at the edge of 64-bit arithmetic. With four columns, row
    // 4611686018427387904 would start at slot 2 to the power 64, which does not fit. A rowspan of
    // that size ends within range, four slots short of it, and one row more does not, which is why
    // the two spans give different errors.
    run_cases(cases);
}

// A header or footer owns its rows entirely, even where its cells leave slots open, so another
// cell may not enter them and a header may not claim a row that already holds one. An empty header
// still takes one row.
TEST(GridResolve, HeadersAndFootersTakeWholeRows)
{
    // Ranges count tracks, gutters included. With a row gutter, five rows of cells make nine
    // tracks: the header's two rows and the gutter after them are [0,4), and the footer with the
    // gutter before it is [7,9). A header is marked short-lived when nothing but a footer follows
    // it, or when a level 1 header comes right after one of level 2; the reverse order marks
    // neither. A footer with only a header above it is not repeated, while one below an ordinary
    // cell is.
    const Case cases[] = {
        {"grid(columns: 2, grid.header([h], [i]), [a], [b])", "cols 2 rows 2: h i a b H[0,1)1r"},
        {"grid(columns: 2, [a], [b], [c], [d], grid.header(grid.cell(y: 3)[h]), [e])",
         "cols 2 rows 4: a b c d e _ h _ H[3,4)1sr"},
        {"grid(grid.header([h]), grid.cell(y: 0)[a])",
         "1:33: cell would conflict with header also spanning row 0\n  hint: try moving the cell or the header\n"},
        {"grid(columns: 2, [a], grid.header(grid.cell(x: 1, y: 0)[h]))",
         "1:44: cell would cause header to expand to non-empty row 0\n  hint: try moving its cells to available rows\n"},
        {"grid(grid.header(), [a])", "cols 1 rows 2: _ a H[0,1)1r"},
        {"grid(grid.footer([f]), grid.footer([g]))", "1:33: cannot have more than one footer\n"},
        {"grid(grid.footer([f]), grid.cell(y: 1)[a])", "1:15: footer must end at the last row\n"},
        {"grid(grid.header([h]), grid.footer([f]))", "cols 1 rows 2: h f H[0,1)1sr F[1,2)"},
        {"grid([a], grid.footer([f]))", "cols 1 rows 2: a f F[1,2)r"},
        {"grid([a], grid.header([h]))", "cols 1 rows 2: a h H[1,2)1sr"},
        {"grid(grid.header(level: 1, [h]), grid.header(level: 2, [i]), [a])",
         "cols 1 rows 3: h i a H[0,1)1r H[1,2)2r"},
        {"grid(grid.header(level: 2, [h]), grid.header(level: 1, [i]), [a])",
         "cols 1 rows 3: h i a H[0,1)2sr H[1,2)1r"},
        {"grid(row-gutter: 1pt, grid.header([a], [b]), [c], [d], grid.footer([e]))",
         "cols 1 rows 9: a b c d e H[0,4)1r F[7,9)r"},
        {"grid(grid.footer([f]), [a])", "1:15: footer must end at the last row\n"},
    };
    run_cases(cases);
}

// A line without an index lands after the cells placed so far, and an index may equal the number
// of rows or columns, which is the far border. Nothing lies beyond that border, so a position
// after it is refused.
TEST(GridResolve, LinesGoAfterTheCellsBeforeThem)
{
    // Three cells in two columns reach into the second row, so the line after them is h2, the same
    // as after four. A first cell with rowspan 3 pushes the line to h3. Without a gutter, the
    // bottom of row 1 is the top of row 2 and is stored as h2 before. With a gutter those are two
    // different places, so the line stays at h1 after; its index counts rows of cells, not tracks.
    // A start equal to the end is accepted, and only an end before the start is an error.
    const Case cases[] = {
        {"grid(columns: 2, [a], [b], [c], grid.hline())", "cols 2 rows 2: a b c _ h2:0-B"},
        {"grid(columns: 2, [a], [b], [c], [d], grid.hline())", "cols 2 rows 2: a b c d h2:0-B"},
        {"grid(grid.hline(), grid.vline(), [a])", "cols 1 rows 1: a h0:0-B v0:0-B"},
        {"grid(columns: 3, [a], grid.vline())", "cols 3 rows 1: a _ _ v1:0-B"},
        {"grid(grid.cell(rowspan: 3)[a], grid.hline(), [b])", "cols 1 rows 4: a+r3 ^0 ^0 b h3:0-B"},
        {"grid(grid.hline(start: 2, end: 1))", "1:15: line cannot end before it starts\n"},
        {"grid(grid.hline(start: 2, end: 2))", "cols 1 rows 0: h0:2-2B"},
        {"grid(rows: 3, grid.hline(y: 3))", "cols 1 rows 3: _ _ _ h3:0-B"},
        {"grid(rows: 3, grid.hline(y: 4))", "1:24: cannot place horizontal line at invalid row 4\n"},
        {"grid(rows: 3, grid.hline(y: 3, position: bottom))",
         "1:24: cannot place horizontal line at the 'bottom' position of the bottom border (y = 3)\n"
         "  hint: set the line's position to 'top' or place it at a smaller 'y' index\n"},
        {"grid(rows: 3, grid.hline(y: 1, position: bottom))", "cols 1 rows 3: _ _ _ h2:0-B"},
        {"grid(rows: 3, gutter: 1pt, grid.hline(y: 1, position: bottom))", "cols 1 rows 5: _ _ _ h1:0-A"},
        {"grid(columns: 2, grid.vline(x: 3))", "1:27: cannot place vertical line at invalid column 3\n"},
        {"grid(columns: 2, grid.vline(x: 2, position: end))",
         "1:27: cannot place vertical line at the 'end' position of the end border (x = 2)\n"
         "  hint: set the line's position to 'start' or place it at a smaller 'x' index\n"},
        {"grid(columns: 2, grid.vline(x: 0, position: right))", "cols 2 rows 0: v1:0-B"},
        {"grid(rows: 2, grid.hline(y: 1, stroke: red), grid.hline(y: 1, stroke: none))",
         "cols 1 rows 2: _ _ h1:0-B h1:0-Bx"},
        {"grid(columns: 2, [a], [b], grid.header(grid.hline(), [h]))", "cols 2 rows 2: a b h _ H[1,2)1sr h1:0-B"},
    };
    run_cases(cases);
}

} // namespace

namespace {

namespace fnd = tessary::foundations;
namespace layout = tessary::layout;

// A drawn stroke as its thickness, paint and dash lengths, or none.
std::string drawn_text(const layout::DrawnStroke& stroke)
{
    // An absent stroke is told apart before anything is read through it.
    if (!stroke)
        return "none";
    std::string out =
        layout::abs_length_debug((*stroke)->thickness) + " " + tessary::visualize::repr_paint((*stroke)->paint);
    // Each dash length gets a "~", so a dash cannot be mistaken for the thickness in the expected
    // text.
    if (const auto& dash = (*stroke)->dash)
        for (const layout::AbsLength length : dash->array)
            out += " ~" + layout::abs_length_debug(length);
    return out;
}

// Each resolved cell's fill, breakability and top and left strokes, row by row.
std::string cell_properties(const layout::CellGrid& g)
{
    std::string out;
    for (const layout::CellEntry& e : g.entries) {
        // Slots merged into a spanning cell hold no cell of their own and are left out, so the
        // expected text has one item for each cell, not for each slot.
        const auto* c = std::get_if<layout::Cell>(&e);
        if (!c)
            continue;
        out += out.empty() ? "" : " | ";
        out += c->fill ? fnd::value_repr(fnd::FieldTraits<tessary::visualize::Paint>::to_value(*c->fill)) : "none";
        out += c->breakable ? " b" : " -";
        // Right and bottom are not printed, so a case that changes only those sides would not show
        // up here.
        for (const auto* side : {&c->stroke.top, &c->stroke.left})
            out += " " + drawn_text(*side);
        if (c->stroke_overridden.top)
            out += " own-top";
    }
    return out;
}

// The rule is the text of a set rule put in force for the resolution, and an empty one means no
// rule. It is evaluated as a source of its own, so it does not shift the error positions of the
// call.
struct PropertyCase {
    std::string_view rule;
    std::string_view call;
    std::string_view expected;
};

// A cell's own value comes first, then the set rule for cells, then the grid's value. A fill of
// auto passes on to the grid's, while none is a value in itself and keeps the cell unfilled.
TEST(GridResolve, ResolvesEachCellsPropertiesFromTheGridAndTheCell)
{
    // A cell breaks by default only if it covers an auto track, shown as "b". With 1cm rows it
    // does not, but one spanning two such rows across an auto gutter does, and an explicit
    // breakable wins over the rows. A fill function gets the cell's column and row: with
    // calc.odd(y), a in row 0 is red and b in row 1 has none. Folding goes side by side, so a top
    // of 2pt over a red grid stroke is 2pt red, and the left stays at the default 1pt.
    const PropertyCase cases[] = {
        {"", "grid(columns: 2, fill: (red, blue), [a], [b])", "rgb(\"#ff4136\") b none none | rgb(\"#0074d9\") b none none"},
        {"", "grid(fill: (x, y) => if calc.odd(y) { none } else { red }, [a], [b])",
         "rgb(\"#ff4136\") b none none | none b none none"},
        {"", "grid(fill: red, grid.cell(fill: none)[a], grid.cell(fill: auto)[b])",
         "none b none none | rgb(\"#ff4136\") b none none"},
        {"", "grid(rows: (1cm, 1cm), [a], [b])", "none - none none | none - none none"},
        {"", "grid(rows: (1cm, auto), [a], [b])", "none - none none | none b none none"},
        {"", "grid(rows: (1cm, 1cm), row-gutter: (auto,), grid.cell(rowspan: 2)[a], [b])", "none b none none | none - none none"},
        {"", "grid(rows: (1cm, 1cm), grid.cell(breakable: true)[a], [b])", "none b none none | none - none none"},
        {"grid.cell(stroke: red)", "grid(grid.cell(stroke: (top: 2pt))[a])",
         "none b 2pt rgb(\"#ff4136\") 1pt rgb(\"#ff4136\") own-top"},
        // What the cell's own stroke leaves open comes from the grid's before the defaults.
        {"", "grid(stroke: red, grid.cell(stroke: (top: 2pt))[a])",
         "none b 2pt rgb(\"#ff4136\") 1pt rgb(\"#ff4136\") own-top"},
        // A dot of the grid's dash takes the thickness the fold gives the cell's side.
        {"", "grid(stroke: (dash: \"dotted\"), grid.cell(stroke: (left: 3pt))[a])",
         "none b 1pt luma(0%) ~1pt ~2pt 3pt luma(0%) ~3pt ~2pt"},
        // A list of strokes goes by column, the default cell too; an empty one strokes nothing.
        {"", "grid(columns: 2, stroke: (red, (top: blue)), [a], [b], [c])",
         "none b 1pt rgb(\"#ff4136\") 1pt rgb(\"#ff4136\") | none b 1pt rgb(\"#0074d9\") none | "
         "none b 1pt rgb(\"#ff4136\") 1pt rgb(\"#ff4136\") | none b 1pt rgb(\"#0074d9\") none"},
        {"", "grid(stroke: (), [a])", "none b none none"},
        // A side the cell sets to none is not its own stroke.
        {"grid.cell(stroke: red)", "grid(grid.cell(stroke: none)[a])", "none b none none"},
        {"", "grid(stroke: red, grid.cell(stroke: (top: none))[a])", "none b none 1pt rgb(\"#ff4136\")"},
        // Em lengths are made absolute at the text size: the grid's, a function's and the cell's.
        {"text(size: 20pt)", "grid(stroke: 0.5em + red, [a])", "none b 10pt rgb(\"#ff4136\") 10pt rgb(\"#ff4136\")"},
        {"text(size: 10pt)", "grid(stroke: (x, y) => (top: 1em + 1pt), [a])", "none b 11pt luma(0%) none"},
        {"text(size: 10pt)", "grid(stroke: (left: 1pt), grid.cell(stroke: (top: 2em, left: blue))[a])",
         "none b 20pt luma(0%) 1pt rgb(\"#0074d9\") own-top"},
        {"grid(stroke: red)", "grid(stroke: (left: none), [a])", "none b 1pt rgb(\"#ff4136\") none"},
        {"grid(stroke: red)", "grid(stroke: (left: 2pt), [a])", "none b 1pt rgb(\"#ff4136\") 2pt rgb(\"#ff4136\")"},
        {"", "grid(stroke: blue, grid.cell(stroke: (top: red))[a])",
         "none b 1pt rgb(\"#ff4136\") 1pt rgb(\"#0074d9\") own-top"},
        {"", "grid(fill: (x, y) => 5, [a])",
         "1:21: expected color, gradient, tiling, or none, found integer\n"},
    };
    for (const PropertyCase& c : cases) {
        auto r = resolve_markup(c.call, c.rule);
        // A failed resolution leaves no grid, and then the errors are compared instead. That is
        // how the last case expects the complaint about a function returning 5, placed at the fill
        // argument.
        const std::string got =
            r.grid ? cell_properties(tessary::layout::testing::resolved_grid(*r.grid)) : r.text;
        EXPECT_EQ(got, c.expected) << c.rule << " / " << c.call;
    }
}

// The first line's stroke, its lengths made absolute at the text size in force.
TEST(GridResolve, LineStrokesResolveAgainstTheStyles)
{
    // Lengths in em are multiplied by the text size: 2em at 10pt is 20pt, and the lengths of a
    // dash are treated alike, so 1em becomes 10pt there. The 6.5pt comes from 0.5em at a text size
    // of 11pt, plus 1pt. A line's own stroke is folded over the set rule, so a bare length keeps
    // the rule's blue, but none removes the rule's stroke altogether.
    const PropertyCase cases[] = {
        {"text(size: 10pt)", "grid(grid.hline(stroke: 2em))", "FixedStroke(luma(0%), 20pt, butt, miter, solid, 4)"},
        {"grid.hline(stroke: blue)", "grid(grid.hline(stroke: 0.5em + 1pt))",
         "FixedStroke(rgb(\"#0074d9\"), 6.5pt, butt, miter, solid, 4)"},
        {"text(size: 10pt)", "grid(grid.vline(stroke: (thickness: 1em, dash: (1em, 2pt))))",
         "FixedStroke(luma(0%), 10pt, butt, miter, dash([10pt, 2pt], 0pt), 4)"},
        {"grid.vline(stroke: red)", "grid(grid.vline(stroke: none))", "none"},
        {"text(size: 10pt)", "table(table.hline(stroke: 1em + red))",
         "FixedStroke(rgb(\"#ff4136\"), 10pt, butt, miter, solid, 4)"},
    };
    for (const PropertyCase& c : cases) {
        auto r = resolve_markup(c.call, c.rule);
        // No case here expects an error, so a missing grid ends the test before it is read.
        ASSERT_TRUE(r.grid) << r.text;
        const layout::CellGrid& g = tessary::layout::testing::resolved_grid(*r.grid);
        const layout::Line* first = nullptr;
        // The lists are indexed by row or column and may have empty places before the line. Each
        // case draws a single line, so the first one found on either axis is the one meant.
        for (const auto* axis : {&g.hlines, &g.vlines})
            for (const auto& at : *axis)
                if (!first && !at.empty())
                    first = &at.front();
        // The pointer is read next, so a grid without lines has to stop the test here.
        ASSERT_NE(first, nullptr) << c.call;
        EXPECT_EQ(first->stroke ? tessary::visualize::debug_fixed_stroke(**first->stroke) : "none", c.expected)
            << c.rule << " / " << c.call;
    }
}

TEST(GridResolve, AFailingFunctionDefinedElsewhereGetsTheGridTraceEntry)
{
    // The function is defined before the grid call, inside the same block. With the nine
    // characters of "#let g = " in front, panic stands at 1:30 and the grid call at 1:44, and the
    // trace must name the latter. The block gives an array, and at(0) takes the grid out of it.
    auto r = resolve_markup("{ let f = (x, y) => panic(\"no\"); (grid(fill: f, [a]),) }.at(0)");
    // The failing call lies outside the grid's own source range.
    EXPECT_EQ(r.text, "1:30: panicked with: \"no\"\n  trace: 1:44\n");
}

} // namespace

namespace {

std::string position(std::optional<tessary::layout::TrackPosition> p)
{
    return p ? std::to_string(p->x) + "," + std::to_string(p->y) : "none";
}

// Queries take track positions, where a column of cells is twice its number and the odd tracks are
// gutters. An ordinary parent query answers for a slot, and the covering one also answers for a
// gutter that a span runs across.
TEST(CellGridQueries, TakeTrackPositionsAndAnswerNoneOutside)
{
    // The cell a covers columns 0 and 1, which are tracks 0 to 2 with the gutter between them. The
    // cell b is at track 4, and c, d and e fill the second row, at track 2.
    auto spanned = resolve_markup("grid(columns: 3, gutter: 1pt, grid.cell(colspan: 2)[a], [b], [c], [d], [e])");
    ASSERT_TRUE(spanned.grid) << spanned.text;
    const auto& g = tessary::layout::testing::resolved_grid(*spanned.grid);
    EXPECT_EQ(g.cols.size(), 5u);
    EXPECT_EQ(g.rows.size(), 3u);
    EXPECT_EQ(g.entry_at(1, 0), nullptr);       // a gutter column
    EXPECT_NE(g.cell_at(0, 0), nullptr);
    EXPECT_EQ(g.cell_at(2, 0), nullptr);        // merged into the cell at (0, 0)
    EXPECT_EQ(position(g.parent_position(2, 0)), "0,0");
    EXPECT_EQ(position(g.covering_parent_position(1, 0)), "0,0");  // the span crosses the gutter
    EXPECT_EQ(position(g.covering_parent_position(3, 0)), "none"); // two separate cells
    // The cell a spans columns but only one row, so the gutter below it is not covered, even where
    // it crosses the column gutter inside its span.
    EXPECT_EQ(position(g.covering_parent_position(1, 1)), "none");
    // Outside the grid every query answers none.
    EXPECT_EQ(g.entry_at(5, 0), nullptr);
    EXPECT_EQ(g.entry_at(0, 3), nullptr);
    // Indexes far past both ends must give none too, not only those one step outside.
    EXPECT_EQ(position(g.parent_position(99, 99)), "none");
    EXPECT_EQ(position(g.covering_parent_position(5, 3)), "none");

    // The parent comes back as a track position as well: b starts in column 1, so the answer for
    // track 4 is track 2.
    auto merged = resolve_markup("grid(columns: 3, gutter: 1pt, [a], grid.cell(colspan: 2)[b])");
    ASSERT_TRUE(merged.grid) << merged.text;
    EXPECT_EQ(position(tessary::layout::testing::resolved_grid(*merged.grid).parent_position(4, 0)), "2,0");
}

} // namespace

namespace {

TEST(GridResolve, LeftAndRightLinesFollowTheTextDirection)
{
    // Both lines name column 0. From left to right, left and start are the same edge, so both are
    // v0. From right to left, left is the end of the column and becomes v1, while start remains
    // v0. The text lists lines by index, so the v0 in the second result is the line written
    // second.
    const char* left = "grid(columns: 2, grid.vline(x: 0, position: left), grid.vline(x: 0, position: start))";
    EXPECT_EQ(resolve_markup(left).text, "cols 2 rows 0: v0:0-B v0:0-B");
    EXPECT_EQ(resolve_markup(left, "text(dir: rtl)").text, "cols 2 rows 0: v0:0-B v1:0-B");
}

} // namespace

namespace {

namespace layout = tessary::layout;
namespace visualize = tessary::visualize;
using OpenRc = tessary::utils::Rc<tessary::text::ResolvedStroke>;

// The inner stroke wins wherever it has a value and the outer one fills what is open. Whether the
// result may reuse the inner record depends on who else holds it, since writing into a shared one
// would change the stroke of the other holder.
TEST(SharedStrokeFold, TakesOverWhatNobodyElseHoldsAndNeverChangesAShare)
{
    tessary::text::ResolvedStroke red;
    red.paint = visualize::Paint(visualize::Color::rgb(1.0F, 0.0F, 0.0F, 1.0F));
    red.thickness = layout::AbsLength::pt(1.0);
    tessary::text::ResolvedStroke thick;
    thick.thickness = layout::AbsLength::pt(3.0);

    // The first round leaves the inner record with a single holder, and the second adds another
    // before the fold.
    for (const bool inner_shared : {false, true}) {
        SCOPED_TRACE(inner_shared);
        OpenRc inner = OpenRc::make(thick);
        const OpenRc outer = OpenRc::make(red);
        const OpenRc other_holder = inner_shared ? inner : OpenRc();
        // The plain pointer adds no holder and serves only to compare addresses after inner has
        // been moved away.
        const auto* inner_record = inner.get();
        // Moving inner gives up this function's hold on it; passing a copy would leave two
        // holders, and the record could not be taken over even in the first round.
        const OpenRc folded = layout::shared_stroke_fold(std::move(inner), outer);
        EXPECT_EQ(folded->paint, red.paint);
        EXPECT_EQ(folded->thickness, thick.thickness);
        // The address must be the same exactly when nobody else held the record: taken over in the
        // first round, newly made in the second.
        EXPECT_EQ(folded.get() == inner_record, !inner_shared);
        EXPECT_EQ(*outer, red);
        // The other holder must still see a stroke of 3pt with no paint, although the folded one
        // has gained red.
        if (inner_shared)
            EXPECT_EQ(*other_holder, thick);
    }
}

// Cells that leave a side to the grid draw the grid's one record; a side a cell folds its
// own stroke into gets a record of its own.
TEST(GridResolve, CellsShareTheGridsDrawnStrokes)
{
    // With two columns, a and b fill the first row and c begins the second. Only the top of b has
    // a stroke of its own, and its remaining sides are left to the grid.
    auto r = resolve_markup("grid(columns: 2, stroke: red, [a], grid.cell(stroke: (top: 2pt))[b], [c])");
    ASSERT_TRUE(r.grid) << r.text;
    const layout::CellGrid& g = layout::testing::resolved_grid(*r.grid);
    const layout::Cell& a = *g.cell_at(0, 0);
    const layout::Cell& b = *g.cell_at(1, 0);
    const layout::Cell& c = *g.cell_at(0, 1);
    // The sides are read through below, so an absent one has to end the test here.
    ASSERT_TRUE(a.stroke.top && b.stroke.top && c.stroke.top && b.stroke.left);
    // Addresses are compared because separate records with equal strokes would pass a comparison
    // by value. One record serves different cells, different sides of one cell, and also the sides
    // that b leaves open.
    EXPECT_EQ(a.stroke.top->get(), c.stroke.top->get());
    EXPECT_EQ(a.stroke.top->get(), a.stroke.left->get());
    EXPECT_EQ(a.stroke.top->get(), b.stroke.left->get());
    EXPECT_NE(a.stroke.top->get(), b.stroke.top->get());
    EXPECT_EQ((*b.stroke.top)->thickness, layout::AbsLength::pt(2.0));
    // The new record of b still takes its red from the grid, since the cell gave only a thickness
    // of 2pt.
    EXPECT_EQ((*b.stroke.top)->paint, (*a.stroke.top)->paint);
}

} // namespace
