// font_coverage.hpp - CodepointRuns: the code points a face covers, as alternating run
// lengths.
//
// The counts alternate gap, run, gap, run ... from code point 0: a gap counts the code
// points skipped since the end of the previous run, a run counts consecutive covered
// code points. {65, 66, 67, 97} is [65, 3, 29, 1]; the empty set is [].
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tessary::text {

class CodepointRuns {
public:
    CodepointRuns() = default;
    // Takes the counts as they are; they need not come from a real face.
    explicit CodepointRuns(std::vector<std::uint32_t> counts) : m_counts(std::move(counts)) {}

    [[nodiscard]] std::span<const std::uint32_t> counts() const noexcept { return m_counts; }

    // Whether `c` falls into a run rather than a gap. Adding up the counts from 0 in
    // 32-bit unsigned arithmetic; a code point beyond the last count is not covered.
    [[nodiscard]] bool contains(char32_t c) const noexcept;

    friend bool operator==(const CodepointRuns&, const CodepointRuns&) = default;

private:
    std::vector<std::uint32_t> m_counts;
};

// The runs of a list of code points in any order, duplicates allowed.
[[nodiscard]] CodepointRuns codepoint_runs_from(std::span<const char32_t> codepoints);

// One closed range of covered code points, first <= last.
struct CodepointRange {
    char32_t first = 0;
    char32_t last = 0;
};

// The runs of a list of closed ranges in any order, which may overlap or touch: what a
// character map yields, without spelling out every code point of a long range.
[[nodiscard]] CodepointRuns codepoint_runs_from_ranges(std::vector<CodepointRange> ranges);

} // namespace tessary::text
