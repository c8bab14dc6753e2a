// Coverage as runs: encoding code point sets and ranges, and testing code points at the
// edges of runs and at the edges of 32-bit arithmetic.
#include "tessary/text/font_coverage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessary::text;
using Counts = std::vector<std::uint32_t>;

// Copies the counts into a vector so that they can be compared with, and printed beside, a plain
// list of numbers.
Counts counts_of(const CodepointRuns& runs)
{
    return {runs.counts().begin(), runs.counts().end()};
}

TEST(CodepointRuns, EncodesCodePointSets)
{
    struct Case {
        const char* name;
        std::u32string points;
        Counts expected;
    };
    // The counts alternate gap and run, gap first. {65, 3, 29, 1} skips 0 to 64, covers 65 to 67,
    // skips the 29 code points 68 to 96 and covers 97. A set that starts at code point zero
    // therefore needs a leading gap of 0. That point is built with an explicit length, because a
    // literal read as a C string would end at its zero.
    const Case cases[] = {
        {"empty set", U"", {}},
        {"code point zero", std::u32string(1, U'\0'), {0, 1}},
        {"a run and a lone point", U"ABCa", {65, 3, 29, 1}},
        {"any order, duplicates dropped", U"aCBAaB", {65, 3, 29, 1}},
        {"zero then a gap", std::u32string{U'\0', U'\2'}, {0, 1, 1, 1}},
        {"the last code point", U"\U0010FFFF", {0x10FFFF, 1}},
        {"across the surrogate gap", U"\uD7FF\uE000", {0xD7FF, 1, 0x800, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(counts_of(codepoint_runs_from(c.points)), c.expected);
    }
}

TEST(CodepointRuns, EncodesRangesAsTheirCodePoints)
{
    struct Case {
        const char* name;
        std::vector<CodepointRange> ranges;
        Counts expected;
    };
    // Ranges include both ends, so {0, 9} is a run of 10. For the two lists end to end, the order
    // by first point is 0-4, 10-19, 30-35, 40-49, 45-50. The last two join into 40-50, the run of
    // 11 that follows the gap of 4 from 36 to 39.
    const Case cases[] = {
        {"none", {}, {}},
        {"one range from zero", {{0, 9}}, {0, 10}},
        {"touching ranges join", {{10, 19}, {20, 29}}, {10, 20}},
        {"overlapping ranges join", {{10, 25}, {20, 29}}, {10, 20}},
        {"a range inside another", {{10, 29}, {12, 13}}, {10, 20}},
        {"out of order", {{40, 40}, {10, 19}}, {10, 10, 20, 1}},
        {"two ordered lists end to end", {{10, 19}, {40, 49}, {0, 4}, {30, 35}, {45, 50}}, {0, 5, 5, 10, 10, 6, 4, 11}},
        {"every range out of order",
         {{90, 90}, {80, 80}, {70, 70}, {60, 60}, {50, 50}, {40, 40}, {30, 30}, {20, 20}, {10, 10}, {0, 0}},
         {0, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1}},
        {"the whole repertoire", {{0, 0x10FFFF}}, {0, 0x110000}},
        {"a reversed range covers nothing", {{20, 10}, {30, 30}}, {30, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(counts_of(codepoint_runs_from_ranges(c.ranges)), c.expected);
    }
}

TEST(CodepointRuns, RangesAgreeWithCodePoints)
{
    const std::vector<CodepointRange> ranges = {{0x41, 0x5A}, {0x61, 0x7A}, {0x5B, 0x5B}, {0x3B1, 0x3C9}, {0x7A, 0x7A}};
    std::u32string points;
    // Yields 0x7A twice and 0x5B after the lower case letters, so the code point encoder has to
    // sort and drop duplicates where the range encoder joins ranges.
    for (const CodepointRange& range : ranges)
        for (char32_t c = range.first; c <= range.last; ++c)
            points += c;
    EXPECT_EQ(codepoint_runs_from_ranges(ranges), codepoint_runs_from(points));
}

TEST(CodepointRuns, ContainsExactlyTheRuns)
{
    struct Case {
        const char* name;
        Counts counts;
        char32_t c;
        bool expected;
    };
    // {5, 0xFFFFFFFF} shows the harm of wrapping: the run's end, 5 + 0xFFFFFFFF, is 4 in 32 bits,
    // and 0x10FFFF would then seem to lie past it.
    const Case cases[] = {
        // {65, 66, 67, 97}
        {"before the first run", {65, 3, 29, 1}, 64, false},
        {"first of a run", {65, 3, 29, 1}, 65, true},
        {"last of a run", {65, 3, 29, 1}, 67, true},
        {"just past a run", {65, 3, 29, 1}, 68, false},
        {"last of a gap", {65, 3, 29, 1}, 96, false},
        {"a run of one", {65, 3, 29, 1}, 97, true},
        {"beyond the last run", {65, 3, 29, 1}, 98, false},
        {"zero in a first run", {0, 1}, 0, true},
        {"one past a first run", {0, 1}, 1, false},
        {"nothing covers nothing", {}, 65, false},
        {"a trailing gap covers nothing", {65, 3, 100}, 100, false},
        {"empty runs in between", {10, 0, 0, 5}, 10, true},
        {"the last code point", {0x10FFFF, 1}, 0x10FFFF, true},
        // Counts that no face yields: the sums must not wrap around 2^32.
        {"a gap reaching past 2^32", {0xFFFFFFFF, 5}, 0x41, false},
        {"a run reaching past 2^32", {5, 0xFFFFFFFF}, 0x10FFFF, true},
        {"runs summing past 2^32", {0x80000000, 0x80000000, 0x80000000, 1}, 0x41, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built from the raw counts and not through an encoder, so that a case can hold empty runs
        // or a trailing gap.
        EXPECT_EQ(CodepointRuns(c.counts).contains(c.c), c.expected);
    }
}

} // namespace
