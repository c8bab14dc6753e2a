// bench_breaks.cpp - break-opportunity throughput over generated paragraphs.
//
// Prints bytes and opportunities per second for Latin with hyphenation, right-to-left text,
// Chinese and Thai. The pattern sets and segmenters are built before timing starts.
#include "tessary/layout/inline/break_opportunities.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace tessary::layout::inline_;
using tessary::text::Lang;

// About 4 KiB of words drawn from `words` with a fixed seed, joined by `separator`.
std::string paragraph(const std::vector<std::string>& words, const std::string& separator)
{
    // The seed fixes the generator's numbers, but the standard leaves the distribution's mapping
    // to the library, so figures compare only between builds on the same standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string out;
    // The size is tested before a word is added, so the text ends on a whole word and can pass
    // 4096 bytes by one separator and word. An empty `words` would wrap the upper bound above.
    while (out.size() < 4096) {
        if (!out.empty())
            out += separator;
        out += words[pick(random)];
    }
    return out;
}

void run(benchmark::State& state, const std::string& text, const char* code, HyphenateMode hyphenate)
{
    const Utf16Text units(text);
    // Built outside the timed loop, so the figures leave out the cost of making `units`.
    const BreakParagraph p{text, units, Lang::from_code(code), hyphenate, true, {}};
    std::size_t count = 0;
    auto consume = [&](BreakOpportunity) { ++count; };
    if (!enumerate_break_opportunities(p, consume))  // builds what the first use builds
        state.SkipWithError("the segmenter cannot be built");
    // Drops the untimed pass's count, so that the rate covers timed iterations alone.
    count = 0;
    for (auto _ : state) {
        auto done = enumerate_break_opportunities(p, consume);
        benchmark::DoNotOptimize(done);
    }
    // Bytes of UTF-8, so a Thai letter counts three times as much as a Latin one.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // `count` sums over the iterations and kIsRate divides it by the elapsed time: 500
    // opportunities a pass, 1,000 passes in 2 s, print as 250,000 per second.
    state.counters["opportunities"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}

void latin_hyphenated(benchmark::State& state)
{
    // Static because the library may call the function several times while it settles the
    // iteration count; the text is made once.
    static const std::string text = paragraph(
        {"hyphenation", "typesetting", "manuscript", "paragraph", "extraordinary", "a", "of", "the", "writer's",
         "https://example.org/chapter/one", "well-known", "international", "responsibility"},
        " ");
    run(state, text, "en", HyphenateMode::On);
}

void right_to_left(benchmark::State& state)
{
    static const std::string text = paragraph(
        {"\u05E9\u05DC\u05D5\u05DD", "\u05E2\u05D5\u05DC\u05DD", "\u0645\u0631\u062D\u0628\u0627",
         "\u0628\u0627\u0644\u0639\u0627\u0644\u0645", "\u0643\u062A\u0627\u0628", "2026", "(\u05D0)"},
        " ");
    run(state, text, "he", HyphenateMode::Off);
}

void chinese(benchmark::State& state)
{
    static const std::string text =
        paragraph({"\u6211\u4EEC", "\u5199\u4E66", "\u201C\u6392\u7248\u201D", "\u3002", "\uFF0C", "\u6BB5\u843D",
                   "\u7B2C\u4E00\u7AE0"},
                  "");
    run(state, text, "zh", HyphenateMode::Off);
}

void thai(benchmark::State& state)
{
    // Joined with nothing between, so no space marks where a word ends.
    static const std::string text = paragraph(
        {"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", "\u0E04\u0E23\u0E31\u0E1A", "\u0E2B\u0E19\u0E31\u0E07\u0E2A\u0E37\u0E2D",
         "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"},
        "");
    run(state, text, "th", HyphenateMode::Off);
}

BENCHMARK(latin_hyphenated);
BENCHMARK(right_to_left);
BENCHMARK(chinese);
BENCHMARK(thai);

} // namespace
