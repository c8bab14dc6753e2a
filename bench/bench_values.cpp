// Costs of the value core: copying values, pushing to and sorting arrays, looking up dictionaries.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_values && build/bench/bench/bench_values
#include "tessary/foundations/array_sort.hpp"
#include "tessary/foundations/value.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace tessary::foundations;

void copy_value(benchmark::State& state, Value value)
{
    for (auto _ : state) {
        Value copy = value;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK_CAPTURE(copy_value, int, Value(42));
BENCHMARK_CAPTURE(copy_value, inline_str, Value("short text"));
BENCHMARK_CAPTURE(copy_value, heap_str, Value("a text longer than fifteen bytes"));
BENCHMARK_CAPTURE(copy_value, array, Value([] {
                      Array a;
                      for (int i = 0; i < 100; ++i)
                          a.push(Value(i));
                      return a;
                  }()));

void array_push(benchmark::State& state)
{
    const auto n = state.range(0);
    for (auto _ : state) {
        Array a;
        for (std::int64_t i = 0; i < n; ++i)
            a.push(Value(i));
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(array_push)->Arg(16)->Arg(1024);

// Sorting integers without `key` or `by`: the merge sort and ops_compare per question.
void array_sort(benchmark::State& state)
{
    const auto n = state.range(0);
    std::minstd_rand random(1);
    Array input;
    for (std::int64_t i = 0; i < n; ++i)
        input.push(Value(static_cast<std::int64_t>(random() % 1000)));
    tessary::diag::Sink sink;
    tessary::diag::RecursionTrack route;
    EngineContext engine{sink, route};
    for (auto _ : state) {
        auto sorted = array_sorted(input, engine, tessary::syntax::Span::detached(), std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(array_sort)->Arg(16)->Arg(1024);

void dict_lookup(benchmark::State& state)
{
    const auto n = state.range(0);
    Dictionary d;
    std::vector<std::string> keys;
    for (std::int64_t i = 0; i < n; ++i) {
        keys.push_back("key-" + std::to_string(i));
        d.insert(Str(keys.back()), Value(i));
    }
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.get(keys[k]));
        k = k + 1 == keys.size() ? 0 : k + 1;
    }
}
BENCHMARK(dict_lookup)->Arg(8)->Arg(1024);

} // namespace
