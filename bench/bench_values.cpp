// Costs of the value core: copying a value of every kind, calling a native function,
// pushing to and sorting arrays, looking up dictionaries, binding an argument sink.

// pushing to and sorting arrays, looking up dictionaries, the operators.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_values && build/bench/bench/bench_values
//
// The copies report the allocations they made per copy (the counter "allocs"): every
// one of them should show 0.
#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/values/array_sort.hpp"
#include "tessary/foundations/values/calc.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/int.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/values/value.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <random>
#include <string>

namespace {
std::atomic<std::size_t> allocations{0};
} // namespace

// Counts every allocation of the program, so that a benchmark can show its own.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace tessary::foundations;
namespace layout = tessary::layout;

// An element with one settable field, for a style list to name.
struct BenchElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        static constexpr auto members = std::tuple{};
    };
    static constexpr std::string_view debug_name = "BenchElem";
    static const ElementTable table;
};
const ElementTable BenchElem::table = element_table<BenchElem>("bench", "Bench", "", {});

void copy_value(benchmark::State& state, Value value)
{
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        Value copy = value;
        benchmark::DoNotOptimize(copy);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

Array filled_array()
{
    Array a;
    for (int i = 0; i < 100; ++i)
        a.push(Value(i));
    return a;
}

Dictionary filled_dict()
{
    Dictionary d;
    d.insert(Str("key"), Value(1));
    return d;
}

Arguments filled_args()
{
    Arguments args;
    args.push_positional(Value(1));
    return args;
}

constexpr SymbolVariant arrows[] = {{"", "\u2192", std::nullopt}, {"long", "\u27F6", std::nullopt}};

BENCHMARK_CAPTURE(copy_value, none, Value());
BENCHMARK_CAPTURE(copy_value, auto, Value::auto_());
BENCHMARK_CAPTURE(copy_value, bool, Value(true));
BENCHMARK_CAPTURE(copy_value, int, Value(42));
BENCHMARK_CAPTURE(copy_value, float, Value(2.5));
BENCHMARK_CAPTURE(copy_value, length, Value(layout::Length{layout::AbsLength::pt(2.0), layout::Em(0.5)}));
BENCHMARK_CAPTURE(copy_value, angle, Value(layout::Angle{1.0}));
BENCHMARK_CAPTURE(copy_value, ratio, Value(layout::Ratio{0.5}));
BENCHMARK_CAPTURE(copy_value, relative, Value(layout::Rel{{0.5}, {}}));
BENCHMARK_CAPTURE(copy_value, fraction, Value(layout::Fr{2.0}));
BENCHMARK_CAPTURE(copy_value, builtin_symbol, Value(Symbol::builtin(arrows)));
BENCHMARK_CAPTURE(copy_value, modified_symbol, Value(Symbol::builtin(arrows).apply("long")->symbol));
BENCHMARK_CAPTURE(copy_value, version, Value(Version(tessary::utils::EcoVec<std::uint32_t>{1, 2, 3})));
BENCHMARK_CAPTURE(copy_value, inline_str, Value("short text"));
BENCHMARK_CAPTURE(copy_value, heap_str, Value("a text longer than fifteen bytes"));
BENCHMARK_CAPTURE(copy_value, bytes, Value(Bytes::from_vector({1, 2, 3})));
BENCHMARK_CAPTURE(copy_value, label, Value(*label_new("intro")));
BENCHMARK_CAPTURE(copy_value, datetime, Value(Datetime::of_date({2024, 60})));
BENCHMARK_CAPTURE(copy_value, decimal, Value(Decimal::from_int(12)));
BENCHMARK_CAPTURE(copy_value, duration, Value(Duration{}));
BENCHMARK_CAPTURE(copy_value, content, Value(content_text(Str("text"))));
BENCHMARK_CAPTURE(copy_value, styles,
                  Value(styles_from_entry(StyleProperty::make(BenchElem::table, 0, std::int64_t{1}))));
BENCHMARK_CAPTURE(copy_value, array, Value(filled_array()));
BENCHMARK_CAPTURE(copy_value, dictionary, Value(filled_dict()));
BENCHMARK_CAPTURE(copy_value, native_function, Value(Func(int_constructor)));
BENCHMARK_CAPTURE(copy_value, applied_function, Value(Func::applied(Func(int_constructor), filled_args())));
BENCHMARK_CAPTURE(copy_value, arguments, Value(filled_args()));
BENCHMARK_CAPTURE(copy_value, type, Value(Type{&kind_type(ValueKind::Int)}));
BENCHMARK_CAPTURE(copy_value, module, Value(module_new("m", Scope())));
BENCHMARK_CAPTURE(copy_value, alignment, alignment_value(layout::Alignment::horizontal(layout::HAlignment::Left)));
BENCHMARK_CAPTURE(copy_value, direction, direction_value(layout::Direction::Rtl));
BENCHMARK_CAPTURE(copy_value, location, location_value(Location{1, 2}));
BENCHMARK_CAPTURE(copy_value, selector, selector_value(Selector::label(*label_new("intro"))));
BENCHMARK_CAPTURE(copy_value, regex, regex_value(*Regex::compile("a+")));

// A call of `int(i)` through the call path, arguments included, with timing off.
void func_call_native(benchmark::State& state)
{
    tessary::foundations::Sink sink;
    tessary::diag::RecursionTrack route;
    EngineContext engine{sink, route};
    const Func func(int_constructor);
    std::int64_t i = 0;
    for (auto _ : state) {
        Arguments args;
        args.push_positional(Value(i++));
        auto result = func_call(func, engine, std::move(args));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(func_call_native);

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
    tessary::foundations::Sink sink;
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

// One call of calc.pow through the function-call path: integer powers by squaring, the
// float power, and the exact decimal power.
void calc_pow(benchmark::State& state, Value base, Value exponent)
{
    Func pow = calc_module().scope().get("pow")->value.as_func();
    tessary::foundations::Sink sink;
    tessary::diag::RecursionTrack route;
    EngineContext engine{sink, route};
    for (auto _ : state) {
        Arguments args;
        args.push_positional(base);
        args.push_positional(exponent);
        auto result = func_call(pow, engine, std::move(args));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK_CAPTURE(calc_pow, int, Value(3), Value(39));
BENCHMARK_CAPTURE(calc_pow, float, Value(1.5), Value(0.5));
BENCHMARK_CAPTURE(calc_pow, decimal, Value(*Decimal::parse("1.05")), Value(30));

// A sink fed `..range(n)` behind a named argument: it takes every positional argument
// at once. The time per item should stay flat as n grows.
void sink_take_positional(benchmark::State& state)
{
    const auto n = state.range(0);
    Arguments spread;
    spread.push_named(Str("key"), Value(0));
    for (std::int64_t i = 0; i < n; ++i)
        spread.push_positional(Value(i));
    for (auto _ : state) {
        Arguments args = spread;  // shared, as a spread value is
        auto taken = args_take_positional(args, static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(taken);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(sink_take_positional)->Arg(1000)->Arg(100000);

// One integer `+`, as the evaluator calls it: both operands by value, checked.
void ops_add_int(benchmark::State& state)
{
    std::int64_t i = 0;
    for (auto _ : state) {
        auto sum = ops_add(Value(i), Value(std::int64_t{7}));
        benchmark::DoNotOptimize(sum);
        ++i;
    }
}
BENCHMARK(ops_add_int);

// A loop that joins its strings or contents: the accumulated value is held once, so each
// step appends in place. The time per item must stay flat from 10 000 to 1 000 000 items.
// The allocator keeps freed memory for these runs: otherwise each run's buffers go back
// to the system and the first writes to fresh pages, slow on virtual machines, swamp
// what is measured.
const bool keep_freed_memory = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

void join_strings(benchmark::State& state)
{
    const auto n = state.range(0);
    for (auto _ : state) {
        Value acc;
        for (std::int64_t i = 0; i < n; ++i)
            acc = *ops_join(std::move(acc), Value("piece "));
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(join_strings)->Arg(10000)->Arg(100000)->Arg(1000000);

void join_contents(benchmark::State& state)
{
    const auto n = state.range(0);
    const Value piece(content_text(Str("piece")));
    for (auto _ : state) {
        Value acc;
        for (std::int64_t i = 0; i < n; ++i)
            acc = *ops_join(std::move(acc), piece);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(join_contents)->Arg(10000)->Arg(100000)->Arg(1000000);

} // namespace
