// Costs of reading settable fields and of hashing style lists: a typed getter that finds
// its property (a hit) and one that falls back to the shared default (a miss) behind a
// chain of style lists, and a 1000-entry style list hashed the first time (every entry
// hashed) and again (the entries' cached hashes only).
// Run: cmake --preset bench && cmake --build --preset bench --target bench_fields && build/bench/bench/bench_fields
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/style_entry.hpp"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace {

using namespace tessary::foundations;

std::int64_t level_default() { return 1; }
Str caption_default() { return Str("a caption long enough to live on the heap"); }

// An element with a plain settable field and one whose default is a heap text.
struct GetterElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Settable<std::int64_t> level;
        Settable<Str> caption;
        static constexpr auto members =
            std::tuple{FieldMember{"level", &Fields::level}, FieldMember{"caption", &Fields::caption}};
    };
    static constexpr std::string_view debug_name = "GetterElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};
constexpr FieldTableEntry GetterElem::fields[] = {
    settable_field<GetterElem, &GetterElem::Fields::level, "level", &level_default>(""),
    settable_field<GetterElem, &GetterElem::Fields::caption, "caption", &caption_default>(""),
};
const ElementTable GetterElem::table = element_table<GetterElem>("getter", "Getter", "", GetterElem::fields);

// Eight nested lists of four entries each, none of them for the caption; the level is
// set in the outermost list, so a hit walks the whole chain as far as a miss does.
struct Chain {
    Chain()
    {
        for (int list = 0; list < 8; ++list) {
            Styles styles;
            if (list == 0)
                set_field<GetterElem, "level">(styles, std::int64_t{3});
            while (styles.size() < 4)
                styles.push(StyleProperty::make(content_text(Str("")).element(), 0, Str("x")));
            lists.push_back(std::move(styles));
            links.push_back(links.empty() ? StyleChain(lists.back()) : links.back().chain(lists.back()));
        }
    }
    std::deque<Styles> lists;
    std::deque<StyleChain> links;
};

void BM_GetterHit(benchmark::State& state)
{
    Chain chain;
    const Content c = content_new<GetterElem>({});
    for (auto _ : state)
        benchmark::DoNotOptimize(get_field<GetterElem, "level">(c, chain.links.back()));
}
BENCHMARK(BM_GetterHit);

void BM_GetterMissByReference(benchmark::State& state)
{
    Chain chain;
    const Content c = content_new<GetterElem>({});
    for (auto _ : state)
        benchmark::DoNotOptimize(&get_field_ref<GetterElem, "caption">(c, chain.links.back()));
}
BENCHMARK(BM_GetterMissByReference);

void BM_GetterMissByValue(benchmark::State& state)
{
    Chain chain;
    const Content c = content_new<GetterElem>({});
    for (auto _ : state)
        benchmark::DoNotOptimize(get_field<GetterElem, "caption">(c, chain.links.back()));
}
BENCHMARK(BM_GetterMissByValue);

Styles thousand_entries()
{
    Styles styles;
    for (std::int64_t i = 0; i < 1000; ++i)
        set_field<GetterElem, "level">(styles, i);
    return styles;
}

// The first hash of a fresh list (each entry hashed and cached) followed by a second one.
void BM_HashStyleListTwice(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Styles styles = thousand_entries();
        state.ResumeTiming();
        benchmark::DoNotOptimize(styles.hash128());
        benchmark::DoNotOptimize(styles.hash128());
    }
}
BENCHMARK(BM_HashStyleListTwice);

// A list hashed before: the cost of every hash after the first.
void BM_HashStyleListAgain(benchmark::State& state)
{
    const Styles styles = thousand_entries();
    (void)styles.hash128();
    for (auto _ : state)
        benchmark::DoNotOptimize(styles.hash128());
}
BENCHMARK(BM_HashStyleListAgain);

} // namespace
