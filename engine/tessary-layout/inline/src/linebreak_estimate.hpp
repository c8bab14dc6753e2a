// linebreak_estimate.hpp - the running totals that the total-fit breaker's approximate pass
// rates its lines from: what a paragraph's glyphs, spaces and frames add up to before each
// break opportunity.
#pragma once

#include "tessary/layout/inline/break_opportunities.hpp"
#include "tessary/layout/inline/linebreak.hpp"
#include "tessary/layout/inline/prepare.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessary::layout::inline_ {

// What the glyphs, spaces and frames before a byte offset add up to, in raw units.
struct EstimateSums {
    double width = 0, stretch = 0, shrink = 0;
    std::size_t justifiable = 0;
};

// The totals at the two places each opportunity's lines are rated to.
struct EstimatePoints {
    std::vector<std::size_t> trimmed;          // per opportunity: its offset, white space before it trimmed
    std::vector<EstimateSums> before_trimmed;  // per opportunity: the totals before `trimmed`
    std::vector<EstimateSums> before_end;      // per opportunity: the totals before its offset
    // Whether no width or stretch is negative: then a line that starts later and ends at
    // the same point is never wider and never stretches more.
    bool growing = true;
    // Whether every total is known to be finite (the walk in text order finds that; the
    // table does not tell).
    bool finite = false;
    // Per opportunity, from the walk in text order: whether the first glyph that starts at
    // its offset starts there and may be cut before, as glyph_index_at_offset finds a cut
    // (all false from the table); `cuts_known` false where a glyph lies off the text, so that
    // a piece's glyphs may not be in text order for the search.
    std::vector<std::uint8_t> safe_cut;
    bool cuts_known = true;
};

// How the totals are summed: in one walk over the contributions where they come in text
// order (else as by the table), or in a table of one entry per byte of the text. Both give
// the same totals to the last bit; the choice is for tests.
enum class EstimateWalk : std::uint8_t { InTextOrder, ByteTable };

// The totals for the opportunities (ascending). Each glyph adds its advance, stretch and
// shrink (a product that is not finite counts as 0) and, where it expands on justifying,
// one justifiable glyph to what lies after the byte its cluster starts at; a fixed space
// or a frame adds its width after its piece's first byte; each running sum that comes out
// NaN is 0.
[[nodiscard]] EstimatePoints estimate_points(const InlineSetup& setup, std::span<const BreakOpportunity> opportunities,
                                             EstimateWalk walk = EstimateWalk::InTextOrder);

// linebreak_optimized_approximate with its totals summed as `walk` says; the totals are
// moved to `totals` when given.
[[nodiscard]] double approximate_with(const InlineSetup& setup, std::span<const BreakOpportunity> opportunities,
                                      AbsLength width, const LineCostSettings& settings, EstimateWalk walk,
                                      std::vector<EstimatedLine>* built = nullptr, EstimatePoints* totals = nullptr);

// linebreak_optimized_bounded with the approximate pass's totals, when given: a line that
// they prove too short to be chosen is then not measured (see the exact pass).
[[nodiscard]] std::vector<ParagraphLine> bounded_with(const InlineSetup& setup,
                                                      std::span<const BreakOpportunity> opportunities,
                                                      AbsLength width, const LineCostSettings& settings,
                                                      double upper_bound, std::span<EstimatedLine> built,
                                                      const EstimatePoints* totals);

} // namespace tessary::layout::inline_
