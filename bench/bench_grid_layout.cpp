// bench_grid_layout.cpp - a long table laid out by the grid layouter across pages: 2000
// rows of three fixed-size cells under a repeated header, with fills and lines, into
// regions of 700 pt. Reports the rows laid out per second.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_grid_layout &&
//      build/bench/bench/bench_grid_layout
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/grid/layouter.hpp"
#include "tessary/realize/realize.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tessary;
using namespace tessary::layout;
namespace fnd = tessary::foundations;

constexpr std::uint64_t rows = 2000;
constexpr std::uint64_t columns = 3;

// The ratio part of both sizes is zero, so a block measures the same whatever region it is laid
// into.
fnd::Content sized_block(double width, double height)
{
    fnd::Content block = content_block(BlockBody{fnd::content_empty()});
    auto& fields = fnd::content_fields_mut<BlockElem>(block);
    // content_block is given an empty body, which is taken out again here; the block then has
    // nothing but its width and height.
    fields.body = std::optional<BlockBody>();
    fields.width = fnd::Smart<Rel>(Rel{Ratio{}, Length::from_pt(width)});
    fields.height = Sizing{Rel{Ratio{}, Length::from_pt(height)}};
    return block;
}

CellGrid long_table()
{
    const SharedStroke stroke = SharedStroke::make(visualize::FixedStroke{});
    std::vector<CellEntry> cells;
    cells.reserve(rows * columns);
    for (std::uint64_t i = 0; i < rows * columns; ++i) {
        Cell cell = cell_new(sized_block(40, 12));
        cell.stroke = DrawnSides::splat(stroke);
        // The cells run row by row, so i / columns is the row: cells 3 to 5 are row 1 and filled,
        // cells 6 to 8 are row 2 and not.
        if ((i / columns) % 2 == 1)
            cell.fill = visualize::Paint(visualize::Color::luma(0.9F, 1.0F));
        cells.push_back(std::move(cell));
    }
    // The outer columns fit their 40 pt cells and the middle one takes the rest, 370 of the
    // region's 450 pt.
    const Sizing tracks[] = {Sizing{SizingAuto{}}, Sizing{Fr{1}}, Sizing{SizingAuto{}}};
    return build_cell_grid(CellGridTracks{tracks, {}, {}, {}}, std::move(cells), {}, {},
                           {Repeatable<Header>{Header{0, 1, 1, false}, true}}, std::nullopt);
}

void BM_LayOutALongTable(benchmark::State& state)
{
    const CellGrid grid = long_table();
    // Both installs fill this table before the loop, outside the timing. The engine keeps a
    // pointer to it, so the table is declared first and outlives the engine.
    fnd::Routines routines;
    realize::realize_install(routines);
    flow::install_flow_layout(routines);
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    engine.routines = &routines;
    fnd::Styles none;
    const fnd::StyleChain styles(none);
    const AbsLength page = AbsLength::pt(700);
    for (auto _ : state) {
        introspection::LocationSplitter locator{introspection::LocationSource{}};
        // At 12 pt a row, at most 58 rows fit into 700 pt, so the 2000 rows need at least 35
        // regions and the breaks between them are part of the time.
        const LayoutRegions regions{Size{AbsLength::pt(450), page}, {}, page, page, fnd::Axes<bool>{false, false}};
        auto fragment = grid::layout_cell_grid(grid, engine, locator, styles, regions, syntax::Span::detached());
        if (!fragment) {
            state.SkipWithError("the table does not lay out");
            return;
        }
        benchmark::DoNotOptimize(fragment->frames.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
    // A rate counter is divided by the measured time: 50 iterations are 100000 rows, which over 2
    // s give 50000 a second.
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rows), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LayOutALongTable)->Unit(benchmark::kMillisecond);

} // namespace
