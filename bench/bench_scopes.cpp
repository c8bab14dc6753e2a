// Costs of name lookup: one probe per scope whatever its size, the library's large scopes
// last, and binding the built-in symbol tables.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_scopes && build/bench/bench/bench_scopes
//
// The lookups should cost about the same for 16 and for 4096 names; a rising line means
// the scope scans instead of probing.
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/scope_stack.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/foundations/values/symbol_table.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tessary::foundations;

std::string name_of(std::int64_t i) { return "name-" + std::to_string(i); }

Scope scope_of(std::int64_t size)
{
    Scope scope;
    for (std::int64_t i = 0; i < size; ++i)
        scope.define(Str(name_of(i)), Value(i));
    return scope;
}

void scope_get(benchmark::State& state)
{
    Scope scope = scope_of(state.range(0));
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        names.push_back(name_of(i));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scope.get(names[i]));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(scope_get)->Arg(4)->Arg(16)->Arg(256)->Arg(4096);

// A name found in the library's global scope under three levels of local scopes.
void stack_get_library_name(benchmark::State& state)
{
    StandardLibrary library = standard_library_new(module_new("global", scope_of(state.range(0))),
                                                   module_new("math", Scope()));
    ScopeStack stack(&library);
    for (int level = 0; level < 3; ++level) {
        stack.top().define(Str("local"), Value(level));
        stack.enter();
    }
    std::string wanted = name_of(state.range(0) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(stack.get(wanted));
}
BENCHMARK(stack_get_library_name)->Arg(16)->Arg(1024);

void bind_symbol_tables(benchmark::State& state)
{
    for (auto _ : state) {
        Scope global;
        symbols_to_scope(global, symbol_root_table());
        benchmark::DoNotOptimize(global);
    }
}
BENCHMARK(bind_symbol_tables);

} // namespace
