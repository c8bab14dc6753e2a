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

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace tessary::layout::inline_ {

// What breaking one prepared paragraph finds that holds at every width, for a caller that
// breaks it at several: its break opportunities, and the natural width of each line the
// first-fit breaker tried, by its start and the opportunity that ends it, after a line that
// does not end in a hyphen-minus (only such a line before changes the line after it). It
// holds for the setup it was found with and for the settings that breaking reads, which
// break_into_lines compares each time: when they differ it starts afresh. A setup that
// changes after it was found must not be broken with it.
class KnownBreaks {
public:
    // How many line widths it holds.
    [[nodiscard]] std::size_t known_widths() const noexcept { return m_widths.size(); }

    // Whether it was found under the breaking settings of `config`; when not, it is emptied
    // and takes them.
    void hold_for(const ParagraphConfig& config);

    // The opportunities once found; empty before.
    [[nodiscard]] const std::optional<std::vector<BreakOpportunity>>& opportunities() const noexcept
    {
        return m_opportunities;
    }
    void keep_opportunities(std::vector<BreakOpportunity> opportunities) { m_opportunities = std::move(opportunities); }

    // The natural width of the line from byte `start` to the opportunity at `index`.
    [[nodiscard]] std::optional<AbsLength> width(std::size_t start, std::size_t index) const;
    void keep_width(std::size_t start, std::size_t index, AbsLength width);

private:
    struct Settings {
        model::JustificationLimits justification_limits;
        text::Costs costs;
        AbsLength font_size;
        bool justify = false;
        bool optimized_breaking = false;
        std::optional<text::Lang> lang;
        bool fallback = true;
        bool cjk_latin_spacing = true;
        HyphenateMode hyphenate = HyphenateMode::Off;
        Direction dir = Direction::Ltr;

        friend bool operator==(const Settings&, const Settings&) = default;
    };
    [[nodiscard]] static std::uint64_t width_key(std::size_t start, std::size_t index) noexcept;

    std::optional<Settings> m_settings;
    std::optional<std::vector<BreakOpportunity>> m_opportunities;
    std::unordered_map<std::uint64_t, AbsLength> m_widths;
};

// The lines of the paragraph in `width`, first line first; at least one. The breaker is
// the configuration's. Only a line segmenter that cannot be built fails, with the
// internal error. With `known`, what it holds is taken instead of being found again, and
// what is found is added to it; the lines are the same as without.
[[nodiscard]] std::expected<std::vector<ParagraphLine>, diag::HintedString> break_into_lines(
    const InlineSetup& setup, AbsLength width, KnownBreaks* known = nullptr);

// Every break opportunity of the paragraph, in text order.
[[nodiscard]] std::expected<std::vector<BreakOpportunity>, diag::HintedString> paragraph_break_opportunities(
    const InlineSetup& setup);

// The two breakers over given opportunities (ascending, the last a required one at the end
// of the text).
// The first-fit breaker takes the widths of the lines it tries from `known` where it holds
// them (building only the lines it keeps) and adds those it measures.
[[nodiscard]] std::vector<ParagraphLine> linebreak_simple(const InlineSetup& setup,
                                                          std::span<const BreakOpportunity> opportunities,
                                                          AbsLength width, KnownBreaks* known = nullptr);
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
