// font_coverage.cpp - encoding code point sets as runs, and testing a code point.
#include "tessary/text/font_coverage.hpp"

#include <algorithm>

namespace tessary::text {

bool CodepointRuns::contains(char32_t c) const noexcept
{
    const auto point = static_cast<std::uint32_t>(c);
    // `start <= point` holds on every turn: a count that would carry `start` past 2^32
    // would already contain `point`, so the sum never wraps.
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        const std::uint32_t length = m_counts[i];
        if (point - start < length)
            return i % 2 == 1; // odd positions are runs, even ones gaps
        start += length;
    }
    return false;
}

CodepointRuns codepoint_runs_from(std::span<const char32_t> codepoints)
{
    std::vector<char32_t> sorted(codepoints.begin(), codepoints.end());
    std::ranges::sort(sorted);
    const auto [last, end] = std::ranges::unique(sorted);
    sorted.erase(last, end);

    std::vector<std::uint32_t> counts;
    std::uint32_t expected = 0; // the code point that would lengthen the open run
    for (char32_t c : sorted) {
        const auto point = static_cast<std::uint32_t>(c);
        if (point == expected && !counts.empty())
            ++counts.back();
        else {
            counts.push_back(point - expected);
            counts.push_back(1);
        }
        expected = point + 1;
    }
    return CodepointRuns(std::move(counts));
}

namespace {

// The ranges in the order of their first code point. Each subtable of a character map
// lists its ranges in that order, so what a face yields is a few ordered runs end to end:
// those are merged in one pass each, which matters at every listing of a fonts folder.
// A list of many runs (a map out of order) is sorted.
void order_ranges(std::vector<CodepointRange>& ranges)
{
    constexpr int most_merged_runs = 8;
    const auto before = [](const CodepointRange& a, const CodepointRange& b) { return a.first < b.first; };
    auto ordered = std::is_sorted_until(ranges.begin(), ranges.end(), before);
    for (int runs = 1; ordered != ranges.end(); ++runs) {
        if (runs == most_merged_runs) {
            std::sort(ranges.begin(), ranges.end(), before);
            return;
        }
        const auto next = std::is_sorted_until(ordered, ranges.end(), before);
        std::inplace_merge(ranges.begin(), ordered, next, before);
        ordered = next;
    }
}

} // namespace

CodepointRuns codepoint_runs_from_ranges(std::vector<CodepointRange> ranges)
{
    order_ranges(ranges);
    std::vector<std::uint32_t> counts;
    std::uint64_t expected = 0; // one past the end of the open run; 64 bits as it may reach 2^32
    for (const CodepointRange& range : ranges) {
        if (range.last < range.first)
            continue; // not a range: covers nothing
        const std::uint64_t first = range.first;
        const std::uint64_t end = static_cast<std::uint64_t>(range.last) + 1;
        if (!counts.empty() && first <= expected) {
            // Overlapping or touching the open run: lengthen it by what lies beyond it.
            if (end > expected) {
                counts.back() += static_cast<std::uint32_t>(end - expected);
                expected = end;
            }
            continue;
        }
        counts.push_back(static_cast<std::uint32_t>(first - expected));
        counts.push_back(static_cast<std::uint32_t>(end - first));
        expected = end;
    }
    return CodepointRuns(std::move(counts));
}

} // namespace tessary::text
