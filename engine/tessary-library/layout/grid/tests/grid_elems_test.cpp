// The grid's elements as markup calls them: the casts of their fields and the sorting of
// their children, with each error at its argument; the fields read back.
#include "grid_outcomes.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <gtest/gtest.h>

namespace {

using tessary::library::testing::value_outcome;

// Rows of markup are evaluated through value_outcome, which gives the value's repr or the whole
// error text, and the result must match the expected string exactly. Two tables of such rows cover
// the casts of fields and the sorting of children. The remaining tests skip the tables and work on
// the C++ side, setting track lists on an element taken from an evaluated module and building a
// bare cell. Error positions are part of the expected text, so a changed argument order or a
// longer expression moves them.
struct GridElemsCase {
    std::string_view expression;
    std::string_view expected;
};

// Reading a field back shows the form it was cast to, not the form it was written in: the count 3
// becomes three auto tracks, a single size becomes a list of one, and 2pt becomes the relative
// length 0% + 2pt.
TEST(GridElems, CastsAndReadsBackTheirFields)
{
    // Columns in the errors count nine characters before the expression, so a fault of the whole
    // call is at 1:10, and the 0 in grid(columns: 0), its fifteenth character, is at 1:24. An
    // error inside an array points at the whole argument. The bounds are tried from both sides
    // where they matter: level 4294967295 is kept and 4294967296 refused. The gutter is a
    // shorthand and not a field: with gutter 4pt and row-gutter 1pt the columns get 4pt, the rows
    // 1pt, and has("gutter") is false.
    const GridElemsCase cases[] = {
        {"grid(columns: 3).columns", "(auto, auto, auto)"},
        {"grid(columns: 1fr).columns", "(1fr,)"},
        {"grid(columns: (1fr, 2pt, 10%)).columns", "(1fr, 0% + 2pt, 10% + 0pt)"},
        {"grid(columns: ()).columns", "()"},
        {"grid(columns: 0)", "1:24: number must be positive\n"},
        {"grid(columns: -2)", "1:24: number must be positive\n"},
        {"grid(columns: 65537)", "1:24: number too large\n"},
        {"grid(columns: none)", "1:24: expected auto, relative length, fraction, integer, or array, found none\n"},
        {"grid(columns: (1fr, \"a\"))", "1:24: expected auto, relative length, or fraction, found string\n"},
        {"grid(gutter: 4pt).column-gutter", "(0% + 4pt,)"},
        {"grid(gutter: 4pt, row-gutter: 1pt).fields()",
         "(\n  column-gutter: (0% + 4pt,),\n  row-gutter: (0% + 1pt,),\n  children: (),\n)"},
        {"grid(gutter: 4pt).has(\"gutter\")", "false"},
        // The gutter is read after the rows and before either gutter of its own.
        {"grid(columns: \"x\", gutter: \"y\")",
         "1:24: expected auto, relative length, fraction, integer, or array, found string\n"},
        {"grid(row-gutter: \"z\", gutter: \"y\")",
         "1:40: expected auto, relative length, fraction, integer, or array, found string\n"},
        {"grid(inset: none)", "1:22: expected relative length, dictionary, array, or function, found none\n"},
        {"grid(inset: (left: 2pt)).inset", "(left: 0% + 2pt)"},
        {"grid(fill: (red, none)).fill", "(rgb(\"#ff4136\"), none)"},
        {"grid(fill: (red, 5pt))", "1:21: expected color, gradient, tiling, or none, found length\n"},
        {"grid(align: (left, auto)).align", "(left, auto)"},
        {"grid(stroke: (left: none)).stroke", "(left: none)"},
        {"grid.cell(x: -1)[a]", "1:23: number must be at least zero\n"},
        {"grid.cell(colspan: 0)[a]", "1:29: number must be positive\n"},
        {"grid.cell(colspan: 1, rowspan: 3)[a].rowspan", "3"},
        {"grid.cell(x: 1)", "1:10: missing argument: body\n"},
        {"grid.cell(body: [a])", "1:20: the argument `body` is positional\n  hint: try removing `body:`\n"},
        {"grid.cell(none).body", "[]"},
        {"grid.cell(inset: none)[a]", "1:27: expected relative length, dictionary, or auto, found none\n"},
        {"grid.cell(fill: none)[a].fill", "none"},
        {"grid.header(level: 0)", "1:29: number must be positive\n"},
        {"grid.header(level: 4294967296)", "1:29: number too large\n"},
        {"grid.header(level: 4294967295).level", "4294967295"},
        {"grid.hline(y: -1)", "1:24: number must be at least zero\n"},
        {"grid.hline(end: 0)", "1:26: number must be positive\n"},
        {"grid.hline(position: horizon)", "1:31: expected `top` or `bottom`, found horizon\n"},
        {"grid.hline(position: left)", "1:31: expected `top` or `bottom`, found left\n"},
        {"grid.vline(position: center)", "1:31: expected `start`, `left`, `right`, or `end`, found center\n"},
        {"grid.hline().fields()", "(:)"},
        {"(grid.header().children, grid.footer().children)", "((), ())"},
    };
    // EXPECT rather than ASSERT lets the later rows run after a mismatch, and the streamed
    // expression tells which row failed.
    for (const GridElemsCase& c : cases)
        EXPECT_EQ(value_outcome(c.expression), c.expected) << c.expression;
}

// Loose content, strings and none are wrapped into cells, while lines, headers and footers stay
// what they are and keep their order among the children. An integer or an array is refused, even
// an array that holds content.
TEST(GridElems, SortsChildrenAndRefusesMisplacedOnes)
{
    // Nesting is judged before the kind of element: a table header inside a grid header is told
    // that it cannot be placed there, not that it should be a grid header. In a plain grid the
    // same table header gets the hint instead. In table(1, grid.cell[a], 2) the three errors stand
    // at 1:16, 1:19 and 1:33, in the order of the arguments.
    const GridElemsCase cases[] = {
        {"grid(\"s\", none, [c]).children.map(c => c.body)", "([s], [], [c])"},
        {"grid(1)", "1:15: expected content, found integer\n"},
        {"grid(([a],))", "1:15: expected content, found array\n"},
        {"grid.header(grid.footer())", "1:22: cannot place a grid footer within another footer or header\n"},
        {"grid.footer(grid.header())", "1:22: cannot place a grid header within another header or footer\n"},
        {"grid.header(grid.header())", "1:22: cannot place a grid header within another header or footer\n"},
        {"grid(grid.footer(), grid.hline(), [a], grid.header()).children.map(c => c.func())",
         "(footer, hline, cell, header)"},
        {"grid(table.cell[a])", "1:15: cannot use `table.cell` as a grid cell\n  hint: use `grid.cell` instead\n"},
        {"table(grid.cell[a])", "1:16: cannot use `grid.cell` as a table cell\n  hint: use `table.cell` instead\n"},
        {"grid(table.header())", "1:15: cannot use `table.header` as a grid header\n  hint: use `grid.header` instead\n"},
        {"table(grid.footer())", "1:16: cannot use `grid.footer` as a table footer\n  hint: use `table.footer` instead\n"},
        {"grid(table.hline())", "1:15: cannot use `table.hline` as a grid line\n  hint: use `grid.hline` instead\n"},
        {"table(grid.vline())", "1:16: cannot use `grid.vline` as a table line\n  hint: use `table.vline` instead\n"},
        {"grid(grid.header(table.header()))",
         "1:27: cannot place a table header within another header or footer\n"},
        {"table(table.footer(grid.header()))",
         "1:29: cannot place a grid header within another header or footer\n"},
        {"table(\"s\", table.hline(), table.footer()).children.map(c => c.func())", "(cell, hline, footer)"},
        // A grid and its header and footer report the first failing child; a table and
        // its header and footer report every one, each at its argument.
        {"grid(1, table.cell[a], 2)", "1:15: expected content, found integer\n"},
        {"grid.header([a], table.cell[b], 1)",
         "1:27: cannot use `table.cell` as a grid cell\n  hint: use `grid.cell` instead\n"},
        {"grid.footer(grid.header(), 1)", "1:22: cannot place a grid header within another header or footer\n"},
        {"table(1, grid.cell[a], 2)",
         "1:16: expected content, found integer\n"
         "1:19: cannot use `grid.cell` as a table cell\n  hint: use `table.cell` instead\n"
         "1:33: expected content, found integer\n"},
        {"table.header([a], grid.cell[b], 1)",
         "1:28: cannot use `grid.cell` as a table cell\n  hint: use `table.cell` instead\n"
         "1:42: expected content, found integer\n"},
        {"table.footer(table.header(), 1)",
         "1:23: cannot place a table header within another header or footer\n"
         "1:39: expected content, found integer\n"},
    };
    for (const GridElemsCase& c : cases)
        EXPECT_EQ(value_outcome(c.expression), c.expected) << c.expression;
}

namespace fnd = tessary::foundations;
namespace layout = tessary::layout;

// A field that was never set gives "unset", which keeps it apart from one set to an empty list,
// printed as "()".
std::string tracks_text(const fnd::Settable<layout::TrackSizings>& tracks)
{
    return tracks ? fnd::value_repr(fnd::FieldTraits<layout::TrackSizings>::to_value(*tracks)) : "unset";
}

// Layouts that build their own grids set its track lists; whoever else holds the element
// keeps the lists it had.
TEST(GridElems, TrackListSettersReplaceTheFieldOfTheirOwnCopy)
{
    // The one gutter of 1pt fills both the column and the row gutter of g, so a later change to
    // one of them can be told from the other. The table t is given no track lists at all.
    auto run = tessary::eval::testing::run_files_with(
        tessary::library::testing::global_library(),
        "#let g = grid(columns: 3, gutter: 1pt, [a])\n#let t = table([a])");
    ASSERT_TRUE(run->module) << run->errors_text();
    // This second holder of the element is what the setters must leave alone; without it the test
    // could not see a change leaking into a share.
    const fnd::Content original = run->module->scope().get("g")->value.as_content();
    const layout::TrackSizings two_fr{{layout::Sizing{layout::Fr{2.0}}}};
    // An empty list is still a value: setting it must replace the 1pt gutter with no tracks, not
    // return the field to its unset state.
    const layout::TrackSizings none;

    fnd::Content grid = original;
    layout::set_columns<layout::GridElem>(grid, two_fr);
    layout::set_column_gutter<layout::GridElem>(grid, none);
    // The fields are read after both setters have run, so the two new lists and the untouched row
    // gutter are seen together in the final element.
    const auto& set = fnd::content_fields<layout::GridElem>(grid);
    EXPECT_EQ(tracks_text(set.columns), "(2fr,)");
    EXPECT_EQ(tracks_text(set.column_gutter), "()");
    EXPECT_EQ(tracks_text(set.row_gutter), "(0% + 1pt,)");
    // The first holder must still show what the markup gave it: three auto columns and a 1pt
    // column gutter.
    const auto& kept = fnd::content_fields<layout::GridElem>(original);
    EXPECT_EQ(tracks_text(kept.columns), "(auto, auto, auto)");
    EXPECT_EQ(tracks_text(kept.column_gutter), "(0% + 1pt,)");

    fnd::Content table = run->module->scope().get("t")->value.as_content();
    // The same setters serve the table element. Setting its row gutter must not mark its columns
    // as set, which "unset" would no longer show if it did.
    layout::set_row_gutter<tessary::model::TableElem>(table, two_fr);
    EXPECT_EQ(tracks_text(fnd::content_fields<tessary::model::TableElem>(table).row_gutter), "(2fr,)");
    EXPECT_EQ(tracks_text(fnd::content_fields<tessary::model::TableElem>(table).columns), "unset");
}

// A cell made from a body alone covers one slot, has no fill and no strokes, may break, and marks
// none of its sides as overridden by a stroke of its own.
TEST(GridElems, ABuiltCellIsPlain)
{
    const fnd::Content body = fnd::content_empty();
    const layout::Cell cell = layout::cell_new(body);
    EXPECT_TRUE(fnd::content_equal(cell.body, body));
    EXPECT_FALSE(cell.fill);
    EXPECT_EQ(cell.colspan, 1u);
    EXPECT_EQ(cell.rowspan, 1u);
    // The comparison covers all four sides at once, by the strokes they hold.
    EXPECT_TRUE(layout::drawn_sides_equal(cell.stroke, layout::DrawnSides{}));
    EXPECT_EQ(cell.stroke_overridden, (layout::Sides<bool>{false, false, false, false}));
    EXPECT_TRUE(cell.breakable);
}

} // namespace
