// bench_grid.cpp - resolving a table of 1000 rows and 4 columns (998 of data), with a
// header, a footer and a fill given as a function of the cell's position, into its cell grid.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_grid && build/bench/bench/bench_grid
#include "tessary/eval/eval.hpp"

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/loading/memory_world.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tessary;

constexpr const char* source =
    "#let g = table(columns: 4, fill: (x, y) => if calc.odd(y) { luma(230) } else { none },\n"
    "  table.header([A], [B], [C], [D]),\n"
    "  ..range(3992).map(i => [#i]),\n"
    "  table.footer([a], [b], [c], [d]))\n";

void BM_ResolveThousandRows(benchmark::State& state)
{
    static const foundations::StandardLibrary library = library::build_global_module(library::library_builder_new(eval::eval_routines()));
    const syntax::FileId id = *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/main.tsr"));
    loading::MemoryWorld world;
    world.add_file("/main.tsr", source);
    foundations::Sink sink;
    diag::RecursionTrack route;
    auto module = eval::eval(eval::eval_routines(), world, library, sink, route, *world.source(id));
    if (!module) {
        state.SkipWithError("the table does not evaluate");
        return;
    }
    const foundations::Content grid = module->scope().get("g")->value.as_content();
    foundations::EngineContext engine{sink, route, &world, &eval::eval_routines()};
    engine.library = &library;
    const foundations::StyleChain styles;
    const auto* completion = foundations::element_capability<foundations::FieldCompletion>(grid.element());
    for (auto _ : state) {
        foundations::Content copy = grid;
        auto done = completion->complete(copy, engine, styles);
        if (!done) {
            state.SkipWithError("the table does not resolve");
            return;
        }
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ResolveThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
