// The grid's elements as markup calls them: the casts of their fields and the sorting of
// their children, with each error at its argument; the fields read back.
#include "grid_outcomes.hpp"

#include <gtest/gtest.h>

namespace {

using tessary::library::testing::value_outcome;

struct Case {
    std::string_view expression;
    std::string_view expected;
};

TEST(GridElems, CastsAndReadsBackTheirFields)
{
    const Case cases[] = {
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
    for (const Case& c : cases)
        EXPECT_EQ(value_outcome(c.expression), c.expected) << c.expression;
}

TEST(GridElems, SortsChildrenAndRefusesMisplacedOnes)
{
    const Case cases[] = {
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(value_outcome(c.expression), c.expected) << c.expression;
}

} // namespace
