// bench_pages.cpp - page runs laid out on the data-parallel pool: the time per page run,
// with one thread and with one a core, so the pool's gain reads off the two rows.
//
//   cmake --preset bench && cmake --build --preset bench --target bench_pages
//   build/bench/bench/bench_pages
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/pages/layout_pages.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/realize/realize.hpp"

#include "platform/runtime/data_parallel_pool.hpp"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <thread>

namespace {

using namespace tessary;
namespace fnd = tessary::foundations;

constexpr int runs = 64;            // page runs in the document
constexpr int paragraphs_per_run = 40;

void page_runs(benchmark::State& state)
{
    const unsigned threads = static_cast<unsigned>(state.range(0));
    platform::runtime::DataParallelPool pool({.threads = threads});
    fnd::Routines routines;
    realize::realize_install(routines);
    layout::flow::install_flow_layout(routines);
    fnd::Styles none;
    std::deque<fnd::Content> contents;
    std::vector<realize::RealizedItem> items;
    for (int run = 0; run < runs; ++run) {
        for (int par = 0; par < paragraphs_per_run; ++par) {
            contents.push_back(model::content_par(fnd::content_text(fnd::Str("paragraph " + std::to_string(par)))));
            items.push_back(realize::RealizedItem{&contents.back(), fnd::StyleChain(none)});
        }
        contents.push_back(fnd::content_new<layout::PagebreakElem>({.weak = false}));
        items.push_back(realize::RealizedItem{&contents.back(), fnd::StyleChain(none)});
    }
    for (auto _ : state) {
        // No host: nothing is memoized, every iteration lays every run out.
        fnd::Sink sink;
        diag::RecursionTrack route;
        fnd::EngineContext engine{sink, route};
        engine.routines = &routines;
        std::vector<realize::RealizedItem> copy = items;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        auto pages = layout::pages::layout_pages(engine, copy, locator, fnd::StyleChain(none), pool);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["per_run"] =
        benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    state.counters["threads"] = pool.concurrency();
}

BENCHMARK(page_runs)->Arg(1)->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
