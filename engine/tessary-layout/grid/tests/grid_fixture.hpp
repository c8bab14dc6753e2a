// grid_fixture.hpp - cell grids built by hand from blocks of known sizes.
#pragma once

#include "tessary/layout/flow/testing/test_engine.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/grid/layouter.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/realize/realize.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grid_fixture {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

inline AbsLength pt(double v) { return AbsLength::pt(v); }
// The ratio part is left at its default, so the track has the same size whatever the region.
inline Sizing rel(double v) { return Sizing{Rel{Ratio{}, Length::from_pt(v)}}; }
inline Sizing automatic() { return Sizing{SizingAuto{}}; }
inline Sizing fr(double v) { return Sizing{Fr{v}}; }

using Engine = tessary::layout::flow::testing::TestEngine;

// A block of the given size; breakable blocks of a fixed height break across regions.
inline fnd::Content sized_block(double width, double height, bool breakable = true, bool filled = false)
{
    fnd::Content block = content_block(BlockBody{fnd::content_empty()});
    auto& fields = fnd::content_fields_mut<BlockElem>(block);
    // The body is cleared so that the block's size comes from the width and height set below.
    fields.body = std::optional<BlockBody>();
    fields.width = fnd::Smart<Rel>(Rel{Ratio{}, Length::from_pt(width)});
    fields.height = Sizing{Rel{Ratio{}, Length::from_pt(height)}};
    fields.breakable = breakable;
    if (filled)
        fields.fill = std::optional<visualize::Paint>(visualize::Color::luma(0.5F, 1.0F));
    return block;
}

// Yields a single entry even when it spans; the other positions it covers need entries of their
// own, such as those from `merged`. The block is breakable and unfilled.
inline CellEntry block_cell(double width, double height, std::uint64_t colspan = 1, std::uint64_t rowspan = 1)
{
    Cell cell = cell_new(sized_block(width, height));
    cell.colspan = colspan;
    cell.rowspan = rowspan;
    return cell;
}

// A cell whose body is a grid cell element, as resolved grids hold them.
inline CellEntry element_cell(double width, double height)
{
    return cell_new(grid_family().new_cell(sized_block(width, height)));
}

inline CellEntry merged(std::uint64_t parent) { return Merged{parent}; }

// Members are in the order tests initialise them, with the optional parts last so that a plan may
// stop after `cells`.
struct GridPlan {
    std::vector<Sizing> columns;
    std::vector<Sizing> rows;
    std::vector<CellEntry> cells;
    std::vector<Sizing> row_gutter{};
    std::vector<Repeatable<Header>> headers{};
    std::optional<Repeatable<Footer>> footer{};
};

// Takes the plan by value so its cells, headers and footer can be moved into the grid. Column
// gutter is left empty; only row gutter can be set.
inline CellGrid make_grid(GridPlan plan)
{
    return build_cell_grid(CellGridTracks{plan.columns, plan.rows, {}, plan.row_gutter}, std::move(plan.cells), {}, {},
                           std::move(plan.headers), std::move(plan.footer));
}

// One layout of a grid, with the state kept for inspection.
struct GridRun {
    Engine engine;
    fnd::Styles none;
    fnd::StyleChain styles{none};
    introspection::LocationSplitter locator{introspection::LocationSource{}};
    grid::GridLayoutState state;
    // Held as a member so that the heights last as long as the state whose regions are built from
    // them.
    std::vector<AbsLength> backlog;
    diag::SourceResult<Fragment> result = Fragment{};

    // Runs the layout at once. `height` is the first region, `more` the ones after it, and `last`
    // the height repeated from then on: 100, {50, 60} and 40 give 100, 50, 60, 40, 40 and so on.
    // Without `last`, the regions end with `more`.
    GridRun(const CellGrid& grid, double width, double height, std::vector<double> more = {},
        std::optional<double> last = std::nullopt)
    {
        for (double h : more)
            backlog.push_back(pt(h));
        // The first height also serves as the full height, so relative rows resolve against an
        // untouched region. Expansion is off, so frames are not stretched to the region.
        LayoutRegions regions{Size{pt(width), pt(height)}, backlog,
                              last ? std::optional<AbsLength>(pt(*last)) : std::nullopt, pt(height),
                              fnd::Axes<bool>{false, false}};
        grid::grid_layout_state_init(state, grid, regions, locator, styles, syntax::Span::detached());
        result = grid::layout_grid_rows(state, engine.context);
    }

    // "h,h,h" of the frames, in points.
    [[nodiscard]] std::string heights() const
    {
        // Needs a successful run, because `result` is read without a check. Adding 0.5 before the
        // cast rounds to whole points, so 79.6 gives 80.
        std::string out;
        for (const Frame& frame : result->frames)
            out += (out.empty() ? "" : ",") + std::to_string(static_cast<int>(frame.size().y.to_pt() + 0.5));
        return out;
    }
    // "0 1 2|0 3" the rows placed per region.
    [[nodiscard]] std::string rows() const
    {
        // Reads the state rather than `result`. A row broken across regions can appear on both
        // sides of a bar, and repeated header rows show up again under their own index.
        std::string out;
        for (std::size_t i = 0; i < state.finished_rows.size(); ++i) {
            out += i == 0 ? "" : "|";
            for (std::size_t j = 0; j < state.finished_rows[i].size(); ++j)
                out += (j == 0 ? "" : " ") + std::to_string(state.finished_rows[i][j].y);
        }
        return out;
    }
    [[nodiscard]] std::string widths() const
    {
        // Gives the resolved column widths, rounded as in `heights`, so a test can check column
        // sizing apart from the frames.
        std::string out;
        for (AbsLength w : state.column_widths)
            out += (out.empty() ? "" : ",") + std::to_string(static_cast<int>(w.to_pt() + 0.5));
        return out;
    }
};

} // namespace grid_fixture
