// linebreak.hpp - choosing where the lines of a prepared paragraph end: first fit, line by
// line, or total fit over the whole paragraph (the sum of the lines' costs made least).
//
// The total-fit breaker first solves the paragraph cheaply from running totals of widths
// and slack, measures that solution's lines exactly for an upper bound on the cost, and
// then runs the exact pass, which measures real lines (building those that are not plain
// slices of the paragraph's glyphs) and drops every candidate that cannot beat the bound.
// At an unbounded width both breakers end lines only at the mandatory breaks, without
// trying any other.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/layout/inline/break_opportunities.hpp"
#include "tessary/layout/inline/line.hpp"
#include "tessary/layout/inline/paragraph_config.hpp"
#include "tessary/layout/inline/prepare.hpp"
#include "tessary/geometry/length.hpp"

#include <expected>
#include <span>
#include <vector>

namespace tessary::layout::inline_ {

// The lines of the paragraph in `width`, first line first; at least one. The breaker is
// the configuration's. Only a line segmenter that cannot be built fails, with the
// internal error.
[[nodiscard]] std::expected<std::vector<ParagraphLine>, diag::HintedString> break_into_lines(const InlineSetup& setup,
                                                                                            AbsLength width);

// Every break opportunity of the paragraph, in text order.
[[nodiscard]] std::expected<std::vector<BreakOpportunity>, diag::HintedString> paragraph_break_opportunities(
    const InlineSetup& setup);

// The two breakers over given opportunities (ascending, the last a required one at the end
// of the text).
[[nodiscard]] std::vector<ParagraphLine> linebreak_simple(const InlineSetup& setup,
                                                          std::span<const BreakOpportunity> opportunities,
                                                          AbsLength width);
[[nodiscard]] std::vector<ParagraphLine> linebreak_optimized(const InlineSetup& setup,
                                                             std::span<const BreakOpportunity> opportunities,
                                                             AbsLength width);

// The constants of the total-fit breaker for one paragraph.
struct LineCostSettings {
    double overfull_ratio = 0;           // below it a line is overfull
    double estimate_overfull_ratio = 0;  // the same for the estimated lines
    AbsLength estimated_hyphen_width;
    double hyphenation_penalty = 135;
    double runt_penalty = 100;
};
[[nodiscard]] LineCostSettings line_cost_settings(const ParagraphConfig& config);

// How far a line of natural `line_width` must stretch (above 0) or shrink (below 0) to fill
// `available`, as a fraction of its slack; beyond its stretchability measured in half em
// per justifiable glyph. Clamped to -2..10.
[[nodiscard]] double adjustment_ratio(const ParagraphConfig& config, AbsLength available, AbsLength line_width,
                                      AbsLength stretchability, AbsLength shrinkability, std::size_t justifiable);

struct LineRating {
    double ratio = 0;
    double cost = 0;
};
// A line of the estimated solution as it was built for measuring: bytes [start,
// ending.offset) after the solution's lines before it.
struct EstimatedLine {
    std::size_t start = 0;
    BreakOpportunity ending;
    ParagraphLine line;
};

// The total-fit passes: the cost of the estimated solution's lines measured exactly (an
// upper bound; infinite when one of them is overfull), and the exact pass, which drops
// every candidate whose total exceeds the bound (and runs again unbounded when that
// leaves the end of the text unreached). The estimate hands the lines it built to
// `built` when given (up to the first overfull one); the exact pass takes those that
// begin its own solution as they are instead of building them again.
[[nodiscard]] double linebreak_optimized_approximate(const InlineSetup& setup,
                                                     std::span<const BreakOpportunity> opportunities,
                                                     AbsLength width, const LineCostSettings& settings,
                                                     std::vector<EstimatedLine>* built = nullptr);
[[nodiscard]] std::vector<ParagraphLine> linebreak_optimized_bounded(const InlineSetup& setup,
                                                                     std::span<const BreakOpportunity> opportunities,
                                                                     AbsLength width, const LineCostSettings& settings,
                                                                     double upper_bound,
                                                                     std::span<EstimatedLine> built = {});

// The ratio and cost of one candidate line, ended by `ending`, after a line that ended with
// `dash_before` (none for the first line); `single_piece` when the line starts at the
// opportunity right before its end.
[[nodiscard]] LineRating rate_line(const ParagraphConfig& config, const LineCostSettings& settings, AbsLength width,
                                   std::optional<LineEndDash> dash_before, const ParagraphLine& line,
                                   BreakOpportunity ending, bool single_piece);
// The same for a line known by its measure.
[[nodiscard]] LineRating rate_measure(const ParagraphConfig& config, const LineCostSettings& settings, AbsLength width,
                                      std::optional<LineEndDash> dash_before, const LineMeasure& line,
                                      BreakOpportunity ending, bool single_piece);

} // namespace tessary::layout::inline_
