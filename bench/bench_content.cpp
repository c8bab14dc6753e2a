// Costs of the content core: cloning a content record, hashing its fields, looking up a
// style property through a chain, and calling a native function directly and through
// applied layers.
// Run: cmake --preset bench && cmake --build --preset bench --target bench_content && build/bench/bench/bench_content
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/int.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/style_entry.hpp"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace {

using namespace tessary::foundations;

// An element with three named fields, for style lists to name.
struct BenchElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        static constexpr auto members = std::tuple{};
    };
    static constexpr std::string_view debug_name = "BenchElem";
    static const ElementTable table;
};
constexpr FieldTableEntry bench_fields[] = {{"size"}, {"lang"}, {"dir"}};
const ElementTable BenchElem::table = element_table<BenchElem>("bench", "Bench", "", bench_fields);

// A sequence of `n` texts.
Content paragraph(int n)
{
    std::vector<Content> words;
    for (int i = 0; i < n; ++i)
        words.push_back(content_text(Str("word")));
    return content_new<SequenceElem>({.children = std::move(words)});
}

// Copying the handle (one count) and copying a shared record for a change (the element's
// clone entry: the header and each field one level deep).
void content_handle_copy(benchmark::State& state)
{
    const Content c = paragraph(10);
    for (auto _ : state) {
        Content copy = c;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(content_handle_copy);

void content_record_clone(benchmark::State& state)
{
    const Content c = paragraph(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Content copy = c;
        benchmark::DoNotOptimize(&content_make_unique(copy));
    }
}
BENCHMARK(content_record_clone)->Arg(1)->Arg(10)->Arg(100);

// The field hash of a sequence whose children's hashes are cached, computed afresh on
// every iteration; and the cached read.
void content_field_hash_fresh(benchmark::State& state)
{
    Content c = paragraph(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        content_make_unique(c).hash.clear();
        benchmark::DoNotOptimize(content_field_hash(c));
    }
}
BENCHMARK(content_field_hash_fresh)->Arg(1)->Arg(10)->Arg(100);

void content_field_hash_cached(benchmark::State& state)
{
    const Content c = paragraph(10);
    (void)content_field_hash(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(content_field_hash(c));
}
BENCHMARK(content_field_hash_cached);

// The lookup of a property set in the outermost of `links` lists of eight entries each,
// the others naming other fields: the longest scan a read makes through that chain.
void style_lookup(benchmark::State& state)
{
    const auto links = static_cast<std::size_t>(state.range(0));
    std::deque<Styles> lists;
    std::deque<StyleChain> chain;
    for (std::size_t l = 0; l < links; ++l) {
        Styles s;
        for (int e = 0; e < 8; ++e)
            s.push(StyleProperty::make(BenchElem::table, l == 0 && e == 0 ? 0 : 1 + e % 2, std::int64_t{e}));
        lists.push_back(std::move(s));
        if (chain.empty())
            chain.emplace_back(lists.back());
        else
            chain.push_back(chain.back().chain(lists.back()));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(style_chain_find_property(chain.back(), BenchElem::table, 0));
}
BENCHMARK(style_lookup)->Arg(1)->Arg(4)->Arg(16);

// `int(i)` through func_call, and the same through `layers` applied layers that each
// hold nothing (the list is joined once, in a loop).
void func_call_native(benchmark::State& state)
{
    tessary::foundations::Sink sink;
    tessary::diag::RecursionTrack route;
    EngineContext engine{sink, route};
    Func func(int_constructor);
    for (std::int64_t l = 0; l < state.range(0); ++l)
        func = Func::applied(std::move(func), Arguments());
    std::int64_t i = 0;
    for (auto _ : state) {
        Arguments args;
        args.push_positional(Value(i++));
        auto result = func_call(func, engine, std::move(args));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(func_call_native)->Arg(0)->Arg(3);

} // namespace
