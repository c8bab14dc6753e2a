// Costs of the value core: copying values, pushing to arrays and looking up dictionaries.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_values && build/bench/bench/bench_values
#include "tessary/foundations/value.hpp"

#include <benchmark/benchmark.h>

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
