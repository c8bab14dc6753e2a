// Costs of reuse and of deep calls: a cache hit that checks eight recorded reads and
// replays two sink calls, a miss that stores, the stack check made before every call,
// and one call on a fresh segment.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_memo && build/bench/bench/bench_memo
#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/runtime/stack_growth.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace platform::memo;

struct Table {
    std::array<std::uint64_t, 8> slots{1, 2, 3, 4, 5, 6, 7, 8};
};
struct TableRead {
    std::uint32_t slot;
};
// Ties a read of Table to its hash. A replayed read gives the same Hash128 as the one sum_all
// records, slot value first and zero second; if the two forms differed, a stored entry would no
// longer match an unchanged table.
struct TableTracking {
    using Input = Table;
    using Call = TableRead;
    static Hash128 replay(const Table& t, const TableRead& c) { return Hash128{t.slots[c.slot], 0}; }
};

struct Lines {
    std::vector<std::string> lines;
};
struct Line {
    std::string text;
};
struct LinesTracking {
    using Input = Lines;
    using Call = Line;
    // Repeats one recorded push, so that a hit leaves the same two lines in the sink as the body
    // would.
    static void apply(Lines& l, const Line& c) { l.lines.push_back(c.text); }
};

using TableCache = Cache<HashKey, std::uint64_t, TableTracking, LinesTracking>;

// Sums the eight slots through the cache: 1 to 8 give 36. The body goes around the tracking with
// input(), so each read and each push needs its own record() beside it.
std::uint64_t sum_all(TableCache& cache, Hash128 key, Table& table, Lines& lines)
{
    return cache.call(key, Tracked<TableTracking>(table), Tracked<LinesTracking>(lines),
                      [&](Tracked<TableTracking> t, Tracked<LinesTracking> l) {
                          std::uint64_t sum = 0;
                          for (std::uint32_t i = 0; i < 8; ++i) {
                              sum += t.input().slots[i];
                              t.record({i}, Hash128{t.input().slots[i], 0});
                          }
                          for (const char* text : {"first warning", "second warning"}) {
                              l.input().lines.emplace_back(text);
                              // A push returns nothing to compare, hence the empty hash.
                              l.record({text}, empty_hash());
                          }
                          return sum;
                      });
}

void BM_CacheHit(benchmark::State& state)
{
    TableCache cache;
    Table table;
    Lines lines;
    (void)sum_all(cache, Hash128{1, 1}, table, lines);
    // The call above stored the entry for key {1, 1}, and the table never changes, so the loop
    // meets only hits.
    for (auto _ : state) {
        // Without this the sink would grow by two lines an iteration.
        lines.lines.clear();
        benchmark::DoNotOptimize(sum_all(cache, Hash128{1, 1}, table, lines));
    }
}
BENCHMARK(BM_CacheHit);

void BM_CacheMissAndStore(benchmark::State& state)
{
    TableCache cache;
    Table table;
    Lines lines;
    std::uint64_t key = 0;
    for (auto _ : state) {
        lines.lines.clear();
        // The key is raised before use and never repeats, so no earlier entry can answer.
        benchmark::DoNotOptimize(sum_all(cache, Hash128{++key, 0}, table, lines));
        // Keeps at most 4096 of these entries alive; the clearing is part of the measured time.
        if (key % 4096 == 0)
            cache.clear();
    }
}
BENCHMARK(BM_CacheMissAndStore);

void BM_StackHeadroom(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::runtime::stack_headroom());
}
BENCHMARK(BM_StackHeadroom);

void BM_CallOnFreshSegment(benchmark::State& state)
{
    int calls = 0;
    for (auto _ : state)
        platform::runtime::run_on_fresh_stack(platform::runtime::stack_segment_size, [&] { ++calls; });
    // Keeps the counter, the lambda's only effect, from being optimized away.
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_CallOnFreshSegment);

} // namespace
