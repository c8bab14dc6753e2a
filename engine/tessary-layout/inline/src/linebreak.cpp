// linebreak.cpp - the first-fit and the total-fit line breakers.
//
// Notes on the total-fit breaker: both passes keep a table of entries, one per break
// opportunity that some line can reach, each with its best predecessor and the total cost
// up to it. The active start is the first entry a new line may start from: entries whose
// line to the current opportunity came out overfull, and all entries before a forced
// break, drop behind it. A tie between two predecessors goes to the later one (the shorter
// line). Widths are compared in raw units of 1/127 pt.
#include "tessary/layout/inline/linebreak.hpp"

#include "linebreak_estimate.hpp"

#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/inline/utf16_text.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

constexpr double overfull_base = 1'000'001.0;  // the overfull badness 1,000,000 plus 1
constexpr double badness_factor = 100.0;
constexpr double min_ratio = -2.0;
constexpr double max_ratio = 10.0;
constexpr std::uint8_t hyphen_edge_limit = 5;  // characters
constexpr double hyphen_edge_step = 0.15;      // of the hyphenation penalty per missing character
constexpr double bound_tolerance = 0.001;
constexpr double zero_tolerance = 0.0001;  // raw units

constexpr double infinity = std::numeric_limits<double>::infinity();

double nan_to_zero(double v) noexcept { return std::isnan(v) ? 0.0 : v; }
double linebreak_finite_or_zero(double v) noexcept { return std::isfinite(v) ? v : 0.0; }

double ratio_or_full(const std::optional<Ratio>& ratio) noexcept { return ratio ? ratio->value : 1.0; }

// The badness of a line set at adjustment ratio r, plus one. The cube is multiplied out:
// the general power function costs more than the rest of a candidate's rating.
double line_badness(double r) noexcept
{
    const double a = std::abs(r);
    return badness_factor * (a * a * a) + 1;
}

double hyphenation_term(const LineCostSettings& settings, BreakOpportunity ending) noexcept
{
    const int before = hyphen_edge_limit - ending.chars_before;
    const int after = hyphen_edge_limit - ending.chars_after;
    const double missing = std::max(0, before) + std::max(0, after);
    return (1.0 + hyphen_edge_step * missing) * settings.hyphenation_penalty;
}

// adjustment_ratio in raw units, for the passes' inner loops, with half an em as
// half_em_of gives it. `plain` where the line's width is not NaN, the available width is
// finite and half an em above 0 and finite: then neither the difference nor the ratio can
// come out NaN, and those tests are left out.
template <bool plain = false>
inline double raw_adjustment_ratio(double half_em, double available, double line_width, double stretchability,
                                   double shrinkability, std::size_t justifiable) noexcept
{
    double d = plain ? available - line_width : nan_to_zero(available - nan_to_zero(line_width));
    if (std::abs(d) < zero_tolerance)
        d = 0;
    const double a = d >= 0 ? stretchability : shrinkability;
    double r = d / std::max(a, 0.0);
    if (std::isnan(r))
        r = 0;
    if (r > 1) {
        const double x = nan_to_zero((d - a) / static_cast<double>(std::max<std::size_t>(justifiable, 1)));
        r = 1 + x / half_em;
    }
    return std::clamp(plain ? r : nan_to_zero(r), min_ratio, max_ratio);
}

double half_em_of(double font_size) noexcept { return nan_to_zero(font_size * 0.5); }

// A line that ends at a mandatory break.
std::vector<ParagraphLine> lines_at_mandatory_breaks(const InlineSetup& setup,
                                                     std::span<const BreakOpportunity> opportunities)
{
    std::vector<ParagraphLine> lines;
    std::size_t start = 0;
    for (const BreakOpportunity& o : opportunities) {
        if (o.kind != BreakKind::Required)
            continue;
        lines.push_back(build_line(setup, start, o.offset, o, lines.empty() ? nullptr : &lines.back()));
        start = o.offset;
    }
    return lines;
}

// --- the approximate pass ---

// The glyphs, spaces and frames of the paragraph as `sink.add(byte, width, stretch, shrink,
// justifiable, safe)` takes them: each with the byte its contribution goes after, in piece and
// glyph order, and for a glyph whether a cut before it is safe (`sink.off_text()` for a glyph
// whose cluster starts past the text, which adds nothing). `checked` takes a glyph's product that is not finite as 0; unchecked, the
// products are taken as they are (the sink tells whether all were finite). False where the
// sink stops the walk (then `growing` is not told).
template <bool checked, typename Sink>
bool add_estimate_parts(const InlineSetup& setup, Sink& sink, bool& growing)
{
    const std::size_t n = setup.text.size();
    auto finite = [](double v) { return checked ? linebreak_finite_or_zero(v) : v; };
    auto add_width = [&](std::size_t at, double value) {
        if (at >= n)
            return true;
        const double part = linebreak_finite_or_zero(value);
        growing = growing && part >= 0;
        return sink.add(at, part, 0, 0, 0, false);
    };
    for (const SetupPiece& piece : setup.pieces) {
        if (const auto* run = std::get_if<TextRun>(&piece.piece)) {
            // The least width or stretch of the run's glyphs, 0 at most.
            double least = 0;
            for (const PositionedGlyph& g : run->shaped.glyphs.visible()) {
                if (g.cluster_start >= n) {
                    sink.off_text();
                    continue;
                }
                const double scale = g.draw_size * AbsLength::units_per_pt;
                const double width = finite(g.advance * scale);
                const double stretch = finite((g.slack.stretch_left + g.slack.stretch_right) * scale);
                const double shrink = finite((g.slack.shrink_left + g.slack.shrink_right) * scale);
                least = std::min(least, std::min(width, stretch));
                if (!sink.add(g.cluster_start, width, stretch, shrink, g.expands_on_justify ? 1 : 0,
                              g.break_safe_before))
                    return false;
            }
            growing = growing && least >= 0;
        } else if (const auto* space = std::get_if<FixedSpace>(&piece.piece)) {
            if (!add_width(piece.start, space->amount.to_raw()))
                return false;
        } else if (const auto* frame = std::get_if<FrameBox>(&piece.piece)) {
            if (!add_width(piece.start, frame->frame.size().x.to_raw()))
                return false;
        }
    }
    return true;
}

// Each byte's contributions summed in a table of one entry per byte, then the running sums.
struct TabledEstimate {
    std::vector<EstimateSums> before;  // by byte offset 0..n

    bool add(std::size_t at, double width, double stretch, double shrink, std::size_t justifiable, bool /*safe*/)
    {
        EstimateSums& sums = before[at + 1];
        sums.width += width;
        sums.stretch += stretch;
        sums.shrink += shrink;
        sums.justifiable += justifiable;
        return true;
    }
    void off_text() noexcept {}
};

// The running sums in one walk over contributions in text order, each opportunity's two
// totals taken as the walk passes them. A byte without contributions leaves the running
// sums as they are (no sum is minus zero); a sum that is never anything but finite is never
// NaN: so where the last sums are finite, the totals are the table's. Where the glyphs come
// in text order, the first glyph that starts at a byte is the one glyph_index_at_offset
// finds for a cut there: the walk notes for each opportunity whether that glyph starts at
// its offset and may be cut before.
struct StreamedEstimate {
    std::span<const BreakOpportunity> opportunities;
    EstimatePoints& points;
    std::size_t next = 0;          // the opportunity whose totals are taken next
    bool trimmed_taken = false;    // whether its total before the trimmed end is
    std::size_t next_at = 0;       // the offset of the next total; SIZE_MAX when all are taken
    std::size_t byte = 0;          // the byte `pending` sums the contributions of
    EstimateSums folded;           // the sums before `byte`
    EstimateSums pending;
    bool in_order = true;          // false: a contribution or a total came out of text order
    bool starts_safe = false;      // whether the first contribution at `byte` is a glyph safe to cut before,
                                   // while the totals are taken there

    StreamedEstimate(std::span<const BreakOpportunity> o, EstimatePoints& p) : opportunities(o), points(p)
    {
        take(0);
    }

    // Takes the totals at offsets up to `upto` from `folded`, and finds the next one's offset.
    // A trimmed end before the end of the opportunity before it is that one's trimmed end
    // (the white space between them is trimmed for both).
    void take(std::size_t upto)
    {
        next_at = SIZE_MAX;
        for (; next < opportunities.size(); ++next) {
            if (!trimmed_taken) {
                const std::size_t at = points.trimmed[next];
                if (next > 0 && at < opportunities[next - 1].offset) {
                    if (at != points.trimmed[next - 1]) {
                        in_order = false;
                        return;
                    }
                    points.before_trimmed[next] = points.before_trimmed[next - 1];
                } else if (at > upto) {
                    next_at = at;
                    return;
                } else {
                    points.before_trimmed[next] = folded;
                }
                trimmed_taken = true;
            }
            const std::size_t at = opportunities[next].offset;
            if (next > 0 && at < opportunities[next - 1].offset) {
                in_order = false;
                return;
            }
            if (at > upto) {
                next_at = at;
                return;
            }
            points.before_end[next] = folded;
            points.safe_cut[next] = at == byte && starts_safe;
            trimmed_taken = false;
        }
    }

    void fold() noexcept
    {
        folded.width += pending.width;
        folded.stretch += pending.stretch;
        folded.shrink += pending.shrink;
        folded.justifiable += pending.justifiable;
    }

    bool add(std::size_t at, double width, double stretch, double shrink, std::size_t justifiable, bool safe)
    {
        if (at != byte) {
            if (at < byte)
                return in_order = false;
            fold();
            pending = EstimateSums{width, stretch, shrink, justifiable};
            byte = at;
            if (at >= next_at) {
                starts_safe = safe;
                take(at);
                return in_order;
            }
            return true;
        }
        pending.width += width;
        pending.stretch += stretch;
        pending.shrink += shrink;
        pending.justifiable += justifiable;
        return true;
    }

    // A glyph off the text leaves the piece's glyphs out of text order for the cuts.
    void off_text() noexcept { points.cuts_known = false; }

    bool finish()
    {
        fold();
        byte = SIZE_MAX;  // no glyph starts at the opportunities left
        take(SIZE_MAX);
        return in_order && std::isfinite(folded.width) && std::isfinite(folded.stretch) &&
               std::isfinite(folded.shrink);
    }
};

std::size_t trim_trailing_white_space(std::string_view text, std::size_t start, std::size_t end)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    while (end > start) {
        auto i = static_cast<std::int32_t>(end);
        UChar32 c = 0;
        U8_PREV(bytes, static_cast<std::int32_t>(start), i, c);
        if (c < 0 || !is_white_space(static_cast<char32_t>(c)))
            break;
        end = static_cast<std::size_t>(i);
    }
    return end;
}

} // namespace

EstimatePoints estimate_points(const InlineSetup& setup, std::span<const BreakOpportunity> opportunities,
                               EstimateWalk walk)
{
    const auto scope = utils::timing_scope_if_enabled("estimate_points");
    const std::size_t count = opportunities.size();
    EstimatePoints points;
    points.trimmed.resize(count);
    points.before_trimmed.resize(count);
    points.before_end.resize(count);
    points.safe_cut.resize(count);
    // Trimming back from the end stops at the first character that is not white space, or
    // at the text's start (a line's start bounds it where the line is rated); an ASCII byte
    // is a character of its own.
    const std::string_view text = setup.text;
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t end = opportunities[k].offset;
        while (end > 0 && static_cast<unsigned char>(text[end - 1]) < 0x80 && is_white_space(text[end - 1]))
            --end;
        if (end > 0 && static_cast<unsigned char>(text[end - 1]) >= 0x80)
            end = trim_trailing_white_space(text, 0, end);
        points.trimmed[k] = end;
    }
    if (walk == EstimateWalk::InTextOrder) {
        StreamedEstimate streamed(opportunities, points);
        if (streamed.in_order && add_estimate_parts<false>(setup, streamed, points.growing) && streamed.finish()) {
            points.finite = true;
            return points;
        }
        points.growing = true;
        points.cuts_known = false;
        std::ranges::fill(points.safe_cut, std::uint8_t{0});
    }
    TabledEstimate tabled{std::vector<EstimateSums>(setup.text.size() + 1)};
    (void)add_estimate_parts<true>(setup, tabled, points.growing);
    for (std::size_t k = 1; k < tabled.before.size(); ++k) {
        EstimateSums& sums = tabled.before[k];
        const EstimateSums& previous = tabled.before[k - 1];
        sums.width = nan_to_zero(sums.width + previous.width);
        sums.stretch = nan_to_zero(sums.stretch + previous.stretch);
        sums.shrink = nan_to_zero(sums.shrink + previous.shrink);
        sums.justifiable += previous.justifiable;
    }
    for (std::size_t k = 0; k < count; ++k) {
        points.before_trimmed[k] = tabled.before[points.trimmed[k]];
        points.before_end[k] = tabled.before[opportunities[k].offset];
    }
    return points;
}

namespace {

// An entry of the approximate pass, as its inner loop reads it: lines may start at its end.
struct EstimateEntry {
    EstimateSums sums;          // before its end
    std::size_t end = 0;        // byte offset
    bool hyphenation = false;   // whether it ends at a hyphenation opportunity
};

// How the approximate pass reached an entry.
struct EstimateChoice {
    std::size_t predecessor = 0;
    std::size_t opportunity = 0;  // the index of the opportunity it ends at
    bool single_piece = false;    // whether its line starts at the opportunity before its end
};

// The approximate pass's table: its entries and how each was reached, and their totals
// again, packed for the scan past those that cannot win and ended by one that stops it (no
// sum with minus infinity is above a total). Entry 0 is the paragraph's start.
struct EstimateTable {
    std::vector<EstimateEntry> entries;
    std::vector<EstimateChoice> choices;
    std::vector<double> totals;
};

// The constants a pass rates its lines with, in raw units.
struct EstimateRating {
    double half_em = 0;
    double available = 0;
    double hyphen_width = 0;
    // Lines to one opportunity from later and later starts are ever shorter: once one of
    // them is underfull, each after it stretches at least as far, so its cost is at least
    // that line's badness with the opportunity's own penalty (the other penalties add to
    // it). An entry whose total cannot come down to the best one found is passed over: it
    // would not be chosen, and it cannot move the active start, which stays at or before
    // that underfull line's start.
    bool bounded_below = false;
};

// The best line to one opportunity of the kind from the table's entries from `active` on,
// as the approximate pass rates them (see fill_estimate_table); moves `active` past the
// entries whose lines come out overfull. `best` stays `none` where no entry is rated.
struct EstimateBest {
    std::size_t best = std::numeric_limits<std::size_t>::max();
    double total = 0;
    bool single = false;
};

template <bool plain, BreakKind kind>
EstimateBest rate_estimate_starts(const EstimateTable& table, std::size_t count, std::size_t& active,
                                  std::size_t previous, std::size_t trimmed, const EstimateSums& to_trimmed,
                                  double hyphen_term, const LineCostSettings& settings, const EstimateRating& rating)
{
    constexpr bool required = kind == BreakKind::Required;
    constexpr bool hyphenation = kind == BreakKind::Hyphenation;
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    EstimateBest found;
    double least_cost = -1;  // the least cost of a line from the next entries; none below 0
    const double hyphen_width = hyphenation ? rating.hyphen_width : 0;
    const double estimate_overfull_ratio = settings.estimate_overfull_ratio;
    const double overfull_ratio = settings.overfull_ratio;
    const bool bounded_below = rating.bounded_below;
    const EstimateEntry* entries = table.entries.data();
    const double* entry_totals = table.totals.data();
    for (std::size_t i = active; i < count; ++i) {
        if (least_cost >= 0) {
            while (least_cost + entry_totals[i] > found.total)
                ++i;
            if (i == count)
                break;
        }
        const EstimateEntry& from = entries[i];
        const std::size_t s = from.end;
        const bool single_piece = s == previous;
        const EstimateSums& from_sums = from.sums;
        const EstimateSums& to = s > trimmed ? from_sums : to_trimmed;
        double line_width = to.width - from_sums.width;
        if (hyphenation)
            line_width += hyphen_width;
        const double r = raw_adjustment_ratio<plain>(rating.half_em, rating.available, line_width,
                                                     to.stretch - from_sums.stretch, to.shrink - from_sums.shrink,
                                                     to.justifiable - from_sums.justifiable);
        double base = 0;
        if (r < estimate_overfull_ratio)
            base = overfull_base;
        else if (required && r >= 0)
            base = 1;
        else
            base = line_badness(r);
        // base is 1 or more, so adding a penalty of 0 leaves it as it is.
        double penalty = 0;
        if (required && single_piece)
            penalty += settings.runt_penalty;
        if (hyphenation) {
            penalty += hyphen_term;
            if (from.hyphenation)
                penalty += settings.hyphenation_penalty;
        }
        if (r < overfull_ratio && active == i)
            active = i + 1;
        if (bounded_below && r > 0) {
            const double least = hyphenation ? base + hyphen_term : base;
            least_cost = least * least;
        }
        const double line_cost = kind == BreakKind::Plain ? base : base + penalty;
        const double total = line_cost * line_cost + entry_totals[i];
        if (found.best == none || total <= found.total)
            found = EstimateBest{i, total, single_piece};
    }
    return found;
}

// The approximate pass over the opportunities; `plain` where every total is finite, the
// available width finite and half an em above 0 (see raw_adjustment_ratio).
template <bool plain>
void fill_estimate_table(std::span<const BreakOpportunity> opportunities, const EstimatePoints& totals,
                         const LineCostSettings& settings, const EstimateRating& rating, EstimateTable& table)
{
    // Made for an entry per opportunity at most, written in place and cut to the entries
    // made at the end: no call while the opportunities are rated.
    const std::size_t count_all = opportunities.size();
    table.entries.resize(count_all + 1);
    table.choices.resize(count_all + 1);
    table.totals.resize(count_all + 2);
    EstimateEntry* const entries = table.entries.data();
    EstimateChoice* const choices = table.choices.data();
    double* const entry_totals = table.totals.data();
    entries[0] = EstimateEntry{};
    choices[0] = EstimateChoice{};
    entry_totals[0] = 0;
    entry_totals[1] = -infinity;
    std::size_t count = 1;  // entries made
    std::size_t active = 0;
    std::size_t previous = 0;
    for (std::size_t k = 0; k < count_all; ++k) {
        const BreakOpportunity& o = opportunities[k];
        // The end trimmed once for the opportunity, then bounded by each start.
        const std::size_t trimmed = totals.trimmed[k];
        const EstimateSums& to_trimmed = totals.before_trimmed[k];
        EstimateBest found;
        switch (o.kind) {
        case BreakKind::Plain:
            found = rate_estimate_starts<plain, BreakKind::Plain>(table, count, active, previous, trimmed, to_trimmed,
                                                                   0, settings, rating);
            break;
        case BreakKind::Required:
            found = rate_estimate_starts<plain, BreakKind::Required>(table, count, active, previous, trimmed,
                                                                      to_trimmed, 0, settings, rating);
            active = count;
            break;
        case BreakKind::Hyphenation:
            found = rate_estimate_starts<plain, BreakKind::Hyphenation>(table, count, active, previous, trimmed,
                                                                         to_trimmed, hyphenation_term(settings, o),
                                                                         settings, rating);
            break;
        }
        if (found.best != std::numeric_limits<std::size_t>::max()) {
            entries[count] = EstimateEntry{totals.before_end[k], o.offset, o.kind == BreakKind::Hyphenation};
            choices[count] = EstimateChoice{found.best, k, found.single};
            entry_totals[count] = found.total;
            ++count;
            entry_totals[count] = -infinity;
        }
        previous = o.offset;
    }
    table.entries.resize(count);
    table.choices.resize(count);
    table.totals.resize(count + 1);
}

} // namespace

double linebreak_optimized_approximate(const InlineSetup& setup, std::span<const BreakOpportunity> opportunities,
                                       AbsLength width, const LineCostSettings& settings,
                                       std::vector<EstimatedLine>* built)
{
    return approximate_with(setup, opportunities, width, settings, EstimateWalk::InTextOrder, built);
}

double approximate_with(const InlineSetup& setup, std::span<const BreakOpportunity> opportunities, AbsLength width,
                        const LineCostSettings& settings, EstimateWalk walk, std::vector<EstimatedLine>* built,
                        EstimatePoints* totals_out)
{
    const auto scope = utils::timing_scope_if_enabled("linebreak_optimized_approximate");
    const ParagraphConfig& config = *setup.config;
    EstimatePoints totals = estimate_points(setup, opportunities, walk);
    const double font_size = config.font_size.to_raw();
    EstimateRating rating;
    rating.half_em = half_em_of(font_size);
    rating.available = width.to_raw();
    rating.hyphen_width = settings.estimated_hyphen_width.to_raw();
    rating.bounded_below =
        totals.growing && settings.hyphenation_penalty >= 0 && settings.runt_penalty >= 0 && font_size > 0;
    EstimateTable table;
    if (totals.finite && std::isfinite(rating.available) && std::isfinite(rating.hyphen_width) &&
        rating.half_em > 0 && std::isfinite(rating.half_em))
        fill_estimate_table<true>(opportunities, totals, settings, rating, table);
    else
        fill_estimate_table<false>(opportunities, totals, settings, rating, table);

    // The approximate lines, built and rated exactly.
    std::vector<std::size_t> chosen;
    for (std::size_t i = table.entries.size() - 1; i != 0; i = table.choices[i].predecessor)
        chosen.push_back(i);
    std::vector<EstimatedLine> lines;
    lines.reserve(chosen.size());
    const ParagraphLine first_before;
    std::size_t start = 0;
    double bound = 0;
    for (std::size_t k = chosen.size(); k-- > 0;) {
        const EstimateChoice& choice = table.choices[chosen[k]];
        const BreakOpportunity& ending = opportunities[choice.opportunity];
        const ParagraphLine& before = lines.empty() ? first_before : lines.back().line;
        ParagraphLine line = build_line(setup, start, ending.offset, ending, &before);
        const LineRating line_rating =
            rate_line(config, settings, width, before.end_dash, line, ending, choice.single_piece);
        if (line_rating.ratio < settings.overfull_ratio) {
            bound = infinity;
            break;
        }
        bound += line_rating.cost;
        lines.push_back(EstimatedLine{start, ending, std::move(line)});
        start = ending.offset;
    }
    if (built != nullptr)
        *built = std::move(lines);
    if (totals_out != nullptr)
        *totals_out = std::move(totals);
    return bound;
}

namespace {

// --- the exact pass ---

// rate_measure with what it takes of the configuration and the width found once, in raw
// units: for the passes that rate many lines.
struct LineRater {
    double half_em = 0;    // as half_em_of gives it
    double available = 0;  // the line width
    const LineCostSettings& settings;

    LineRating rate(std::optional<LineEndDash> dash_before, const LineMeasure& line, BreakOpportunity ending,
                    bool single_piece) const
    {
        const LineSlack& slack = line.slack;
        const double r = raw_adjustment_ratio(half_em, available, line.natural_width.to_raw(), slack.stretch.to_raw(),
                                              slack.shrink.to_raw(), slack.justifiable);
        double base = 0;
        if (r < settings.overfull_ratio)
            base = overfull_base;
        else if (ending.kind == BreakKind::Required && !line.justified && r >= 0)
            base = 1;
        else
            base = line_badness(r);
        double penalty = 0;
        if (ending.kind == BreakKind::Required && single_piece)
            penalty += settings.runt_penalty;
        if (ending.kind == BreakKind::Hyphenation)
            penalty += hyphenation_term(settings, ending);
        if (line.end_dash != LineEndDash::None && dash_before && *dash_before != LineEndDash::None)
            penalty += settings.hyphenation_penalty;
        return {r, (base + penalty) * (base + penalty)};
    }
};

// A line the exact pass keeps: built, or only measured (measure_slice_line), when `line`
// stands in with its end dash alone (all that building the line after it reads of it) and
// is built once the lines are chosen.
struct BreakCandidate {
    ParagraphLine line;
    bool built = true;
    BreakOpportunity ending{0, BreakKind::Required, 0, 0};
    std::size_t predecessor = 0;  // its total is in the pass's packed totals
    std::size_t end = 0;
    std::size_t opportunity = SIZE_MAX;  // the index of the one it ends at; none for the start
    SliceCursor cursor;  // the lines tried from this one's end
};

// A candidate line measured as the exact pass measures it: as a slice of the paragraph's
// glyphs where it is one, else built.
[[gnu::noinline]] LineMeasure measure_candidate(const InlineSetup& setup, bool slices, BreakCandidate& entry,
                                                BreakOpportunity o, SliceEnd& at_end)
{
    if (slices && entry.line.end_dash != LineEndDash::HardHyphen)
        if (std::optional<LineMeasure> measure =
                measure_paragraph_slice(setup, entry.end, o.offset, o, entry.cursor, at_end))
            return *measure;
    return measure_line(build_line(setup, entry.end, o.offset, o, &entry.line));
}

// The least cost the approximate pass's totals prove for a line that ends at a plain break
// or a hyphenation opportunity and holds its start's text piece's glyphs alone, cut safely
// (slice_of_piece_glyphs), with the hyphen such an end adds: the glyphs that start in the
// line's bytes add up to at least its width, stretch and justification opportunities (some
// may be hidden at its end; all are above 0 where the totals grow), less the rounding of the
// sums, and the hyphen adds its own. Where that leaves the line underfull, the measure's
// ratio is at least the one rated from them, its badness at least theirs and its penalty at
// least the hyphenation opportunity's (an end dash after one adds to it): it would set the
// lower bound. 0 where nothing is proved.
struct ShortLines {
    const InlineSetup& setup;
    const EstimatePoints* estimate;
    bool usable = false;
    const LineRater& rater;
    // The end hyphen's sums in raw units for the text piece asked last, and whether they are
    // finite and not below 0 (else nothing is proved for its hyphenation ends).
    std::size_t hyphen_piece = SIZE_MAX;
    EstimateSums hyphen;
    bool hyphen_usable = false;

    ShortLines(const InlineSetup& s, const EstimatePoints* e, bool slices, const LineRater& r, double limit)
        : setup(s), estimate(e), rater(r)
    {
        usable = e != nullptr && slices && e->finite && e->growing && e->cuts_known && std::isfinite(limit) &&
                 std::isfinite(r.available) && r.half_em > 0 && std::isfinite(r.half_em) &&
                 r.settings.hyphenation_penalty >= 0;
    }

    double least_cost(const BreakCandidate& from, const BreakOpportunity& o, std::size_t k)
    {
        if (!usable || from.opportunity == SIZE_MAX || from.line.end_dash == LineEndDash::HardHyphen ||
            estimate->safe_cut[from.opportunity] == 0 || estimate->safe_cut[k] == 0)
            return 0;
        const EstimateSums& start = estimate->before_end[from.opportunity];
        const EstimateSums& end = estimate->before_end[k];
        constexpr double rounding = 1e-6;  // relative, far above the error of sums of under 2^30 terms
        double width = (end.width - start.width) + rounding * (end.width + start.width + 1);
        double stretch = (end.stretch - start.stretch) + rounding * (end.stretch + start.stretch + 1);
        std::size_t justifiable = end.justifiable - start.justifiable;
        double penalty = 0;
        if (o.kind == BreakKind::Hyphenation) {
            if (!hyphen_of(from.end))
                return 0;
            width += hyphen.width * (1 + rounding);
            stretch += hyphen.stretch * (1 + rounding);
            justifiable += hyphen.justifiable;
            penalty = hyphenation_term(rater.settings, o);
        } else if (o.kind != BreakKind::Plain) {
            return 0;
        }
        if (!(rater.available - width > 2 * zero_tolerance))
            return 0;
        const double r = raw_adjustment_ratio<true>(rater.half_em, rater.available, width, stretch, 0, justifiable);
        if (!(r > 0))
            return 0;
        const double least = line_badness(r) + penalty;
        return least * least;
    }

    // Whether the line holds what least_cost takes it to hold; asked once that proves enough.
    bool holds_piece_glyphs(const BreakCandidate& from, const BreakOpportunity& o, std::size_t k) const
    {
        return slice_of_piece_glyphs(setup, from.end, o.offset, estimate->trimmed[k]);
    }

private:
    // The end hyphen of lines in the text piece that holds the byte, found once per piece.
    bool hyphen_of(std::size_t byte)
    {
        const std::size_t piece = setup.piece_at_byte[byte];
        if (piece != hyphen_piece) {
            hyphen_piece = piece;
            hyphen_usable = false;
            if (!std::holds_alternative<TextRun>(setup.pieces[piece].piece))
                return false;
            const GlyphSums sums = end_hyphen_sums(setup, piece);
            hyphen = EstimateSums{sums.width * AbsLength::units_per_pt, sums.stretch * AbsLength::units_per_pt,
                                  sums.shrink * AbsLength::units_per_pt, sums.justifiable};
            hyphen_usable = std::isfinite(hyphen.width) && std::isfinite(hyphen.stretch) && hyphen.width >= 0 &&
                            hyphen.stretch >= 0;
        }
        return hyphen_usable;
    }
};

bool may_set_lower_bound(const ParagraphLine& line)
{
    for (const LineEntry& entry : line.entries) {
        if (const auto* space = std::get_if<FixedSpace>(&entry.piece()); space && space->amount.to_raw() < 0)
            return false;
        if (const auto* frame = std::get_if<FrameBox>(&entry.piece()); frame && frame->frame.size().x.to_raw() < 0)
            return false;
    }
    return true;
}

} // namespace

std::vector<ParagraphLine> linebreak_optimized_bounded(const InlineSetup& setup,
                                                       std::span<const BreakOpportunity> opportunities,
                                                       AbsLength width, const LineCostSettings& settings,
                                                       double upper_bound, std::span<EstimatedLine> built)
{
    return bounded_with(setup, opportunities, width, settings, upper_bound, built, nullptr);
}

std::vector<ParagraphLine> bounded_with(const InlineSetup& setup, std::span<const BreakOpportunity> opportunities,
                                        AbsLength width, const LineCostSettings& settings, double upper_bound,
                                        std::span<EstimatedLine> built, const EstimatePoints* estimate)
{
    const auto scope = utils::timing_scope_if_enabled("linebreak_optimized_bounded");
    const ParagraphConfig& config = *setup.config;
    std::vector<BreakCandidate> table;
    table.reserve(opportunities.size() + 1);  // an entry per opportunity at most: none is moved
    table.push_back(BreakCandidate{});
    // The entries' totals, packed for the tests that pass entries by.
    std::vector<double> totals;
    totals.reserve(opportunities.size() + 1);
    totals.push_back(0);
    const double limit = upper_bound + bound_tolerance;
    std::size_t active = 0;
    std::size_t previous = 0;
    const bool slices = may_measure_slices(setup);
    const LineRater rater{half_em_of(config.font_size.to_raw()), width.to_raw(), settings};
    ShortLines short_lines{setup, estimate, slices, rater, limit};
    SliceEnd at_end;  // found again for each end a line is measured to
    for (std::size_t k = 0; k < opportunities.size(); ++k) {
        const BreakOpportunity& o = opportunities[k];
        bool bounded = false;  // whether a line to the opportunity set the lower bound
        double lower_bound = 0;
        // The start whose line set the lower bound unmeasured: `lower_bound` is then only a
        // bound of that line's cost, and the line is measured for the first start it
        // cannot pass by.
        constexpr std::size_t unmeasured_none = std::numeric_limits<std::size_t>::max();
        std::size_t unmeasured = unmeasured_none;
        // The best line to the opportunity so far: its start's entry, total, and the line
        // when built (else its end dash alone).
        constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
        std::size_t best = none;
        double best_total = 0;
        std::optional<ParagraphLine> best_line;
        LineEndDash best_dash = LineEndDash::None;
        const std::size_t count = table.size();
        for (std::size_t i = active; i < count; ++i) {
            // Past the bound, or a start already dearer than the best line found, cannot win
            // (no line's cost is below 0); once the lower bound is set, no later start sets
            // it or moves the active start.
            if (bounded && (totals[i] + lower_bound > limit || (best != none && totals[i] > best_total)))
                continue;
            if (unmeasured != unmeasured_none) {
                BreakCandidate& first = table[unmeasured];
                lower_bound =
                    rater.rate(first.line.end_dash, measure_candidate(setup, slices, first, o, at_end), o,
                               first.end == previous)
                        .cost;
                unmeasured = unmeasured_none;
                if (totals[i] + lower_bound > limit)
                    continue;
            }
            BreakCandidate& entry = table[i];
            const bool single_piece = entry.end == previous;
            if (!bounded) {
                if (const double least = short_lines.least_cost(entry, o, k); least > 0 && totals[i] + least > limit &&
                                                                                 short_lines.holds_piece_glyphs(entry, o, k)) {
                    bounded = true;
                    lower_bound = least;
                    unmeasured = i;
                    continue;
                }
            }
            // Most lines are slices of the paragraph's glyphs: measured without being built.
            std::optional<ParagraphLine> line;
            std::optional<LineMeasure> measure =
                slices && entry.line.end_dash != LineEndDash::HardHyphen
                    ? measure_paragraph_slice(setup, entry.end, o.offset, o, entry.cursor, at_end)
                    : std::nullopt;
            if (!measure) {
                line = build_line(setup, entry.end, o.offset, o, &entry.line);
                measure = measure_line(*line);
            }
            const LineRating rating = rater.rate(entry.line.end_dash, *measure, o, single_piece);
            if (rating.ratio < settings.overfull_ratio && active == i)
                active = i + 1;
            const double total = totals[i] + rating.cost;
            if (rating.ratio > 0 && !bounded && (!line || may_set_lower_bound(*line))) {
                bounded = true;
                lower_bound = rating.cost;
            }
            if (total > limit)
                continue;
            if (best == none || total <= best_total) {
                best = i;
                best_total = total;
                best_line = std::move(line);
                best_dash = measure->end_dash;
            }
        }
        if (o.kind == BreakKind::Required)
            active = table.size();
        if (best != none) {
            BreakCandidate& kept = table.emplace_back();
            kept.built = best_line.has_value();
            if (best_line)
                kept.line = std::move(*best_line);
            else
                kept.line.end_dash = best_dash;
            kept.ending = o;
            kept.predecessor = best;
            totals.push_back(best_total);
            kept.end = o.offset;
            kept.opportunity = k;
        }
        previous = o.offset;
    }

    if (table.back().end != setup.text.size() && std::isfinite(upper_bound))
        return bounded_with(setup, opportunities, width, settings, infinity, built, estimate);
    std::vector<std::size_t> chosen;
    for (std::size_t i = table.size() - 1; i != 0; i = table[i].predecessor)
        chosen.push_back(i);
    std::vector<ParagraphLine> lines;
    lines.reserve(chosen.size());
    // A line is built from its bytes and its end, and from the line before it only where
    // that one ends in a hyphen-minus: a chosen line that the estimate built after a line
    // that does not, itself after one that does not, is the one the estimate built.
    auto after_hyphen_minus = [](const ParagraphLine* before) {
        return before != nullptr && before->end_dash == LineEndDash::HardHyphen;
    };
    std::size_t estimated = 0;  // the estimate's first line from the chosen line's start on
    for (std::size_t k = chosen.size(); k-- > 0;) {
        BreakCandidate& entry = table[chosen[k]];
        const std::size_t start = table[entry.predecessor].end;
        const ParagraphLine* before = lines.empty() ? nullptr : &lines.back();
        while (estimated < built.size() && built[estimated].start < start)
            ++estimated;
        const bool as_estimated = estimated < built.size() && built[estimated].start == start &&
                                  built[estimated].ending == entry.ending && !after_hyphen_minus(before) &&
                                  !after_hyphen_minus(estimated == 0 ? nullptr : &built[estimated - 1].line);
        if (entry.built)
            lines.push_back(std::move(entry.line));
        else if (as_estimated)
            lines.push_back(std::move(built[estimated].line));
        else
            lines.push_back(build_line(setup, start, entry.end, entry.ending, before ? before : &table[0].line));
    }
    return lines;
}

LineCostSettings line_cost_settings(const ParagraphConfig& config)
{
    LineCostSettings s;
    s.overfull_ratio = config.justify ? -1.0 : 0.0;
    s.estimate_overfull_ratio = config.justify ? -0.5 : 0.0;
    s.estimated_hyphen_width = AbsLength::raw(linebreak_finite_or_zero(0.33 * config.font_size.to_raw()));
    s.hyphenation_penalty = 135.0 * ratio_or_full(config.costs.hyphenation);
    s.runt_penalty = 100.0 * ratio_or_full(config.costs.runt);
    return s;
}

double adjustment_ratio(const ParagraphConfig& config, AbsLength available, AbsLength line_width,
                        AbsLength stretchability, AbsLength shrinkability, std::size_t justifiable)
{
    return raw_adjustment_ratio(half_em_of(config.font_size.to_raw()), available.to_raw(), line_width.to_raw(),
                                stretchability.to_raw(), shrinkability.to_raw(), justifiable);
}

LineRating rate_line(const ParagraphConfig& config, const LineCostSettings& settings, AbsLength width,
                     std::optional<LineEndDash> dash_before, const ParagraphLine& line, BreakOpportunity ending,
                     bool single_piece)
{
    return rate_measure(config, settings, width, dash_before, measure_line(line), ending, single_piece);
}

LineRating rate_measure(const ParagraphConfig& config, const LineCostSettings& settings, AbsLength width,
                        std::optional<LineEndDash> dash_before, const LineMeasure& line, BreakOpportunity ending,
                        bool single_piece)
{
    return LineRater{half_em_of(config.font_size.to_raw()), width.to_raw(), settings}.rate(dash_before, line, ending,
                                                                                          single_piece);
}

void KnownBreaks::hold_for(const ParagraphConfig& config)
{
    const Settings settings{config.justification_limits,
                            config.costs,
                            config.font_size,
                            config.justify,
                            config.optimized_breaking,
                            config.lang,
                            config.fallback,
                            config.cjk_latin_spacing,
                            config.hyphenate,
                            config.dir};
    if (m_settings == settings)
        return;
    m_settings = settings;
    m_opportunities.reset();
    m_widths.clear();
}

std::uint64_t KnownBreaks::width_key(std::size_t start, std::size_t index) noexcept
{
    return (static_cast<std::uint64_t>(start) << 32) | static_cast<std::uint64_t>(index);
}

std::optional<AbsLength> KnownBreaks::width(std::size_t start, std::size_t index) const
{
    if (start > UINT32_MAX || index > UINT32_MAX)
        return std::nullopt;
    const auto found = m_widths.find(width_key(start, index));
    if (found == m_widths.end())
        return std::nullopt;
    return found->second;
}

void KnownBreaks::keep_width(std::size_t start, std::size_t index, AbsLength width)
{
    if (start <= UINT32_MAX && index <= UINT32_MAX)
        m_widths.emplace(width_key(start, index), width);
}

namespace {

// A line the first-fit breaker tried: from `start` to the opportunity at `index`, built
// unless its width was known.
struct TriedLine {
    std::size_t start = 0;
    std::size_t index = 0;
    std::optional<ParagraphLine> built;
};

} // namespace

// With `known`, a line after one that ends in a hyphen-minus is built (its start may repeat
// the hyphen); any other is measured once and then known, and only the lines kept are built.
std::vector<ParagraphLine> linebreak_simple(const InlineSetup& setup, std::span<const BreakOpportunity> opportunities,
                                            AbsLength width, KnownBreaks* known)
{
    const auto scope = utils::timing_scope_if_enabled("linebreak_simple");
    if (!std::isfinite(width.to_raw()))
        return lines_at_mandatory_breaks(setup, opportunities);
    std::vector<ParagraphLine> lines;
    auto last = [&]() -> const ParagraphLine* { return lines.empty() ? nullptr : &lines.back(); };
    // Whether the line fits at its natural width.
    auto try_line = [&](TriedLine& line) {
        const bool knowable = known != nullptr && (lines.empty() || lines.back().end_dash != LineEndDash::HardHyphen);
        if (knowable)
            if (const std::optional<AbsLength> natural = known->width(line.start, line.index))
                return abs_fits(width, *natural);
        const BreakOpportunity& o = opportunities[line.index];
        line.built = build_line(setup, line.start, o.offset, o, last());
        if (knowable)
            known->keep_width(line.start, line.index, line.built->natural_width);
        return abs_fits(width, line.built->natural_width);
    };
    // The line kept: as it was built, or built now after the same lines as when it was tried.
    auto keep = [&](TriedLine& line) {
        if (!line.built) {
            const BreakOpportunity& o = opportunities[line.index];
            line.built = build_line(setup, line.start, o.offset, o, last());
        }
        lines.push_back(std::move(*line.built));
    };
    std::size_t start = 0;
    std::optional<TriedLine> pending;
    for (std::size_t i = 0; i < opportunities.size(); ++i) {
        const BreakOpportunity& o = opportunities[i];
        TriedLine attempt{start, i, std::nullopt};
        bool fits = try_line(attempt);
        if (!fits && pending) {
            keep(*pending);
            start = opportunities[pending->index].offset;
            pending.reset();
            attempt = TriedLine{start, i, std::nullopt};
            fits = try_line(attempt);
        }
        if (o.kind != BreakKind::Required && fits) {
            pending = std::move(attempt);
            continue;
        }
        keep(attempt);
        start = o.offset;
        pending.reset();
    }
    if (pending)
        keep(*pending);
    return lines;
}

std::vector<ParagraphLine> linebreak_optimized(const InlineSetup& setup,
                                               std::span<const BreakOpportunity> opportunities, AbsLength width)
{
    const auto scope = utils::timing_scope_if_enabled("linebreak_optimized");
    if (!std::isfinite(width.to_raw()))
        return lines_at_mandatory_breaks(setup, opportunities);
    const LineCostSettings settings = line_cost_settings(*setup.config);
    std::vector<EstimatedLine> estimated;
    EstimatePoints totals;
    const double bound =
        approximate_with(setup, opportunities, width, settings, EstimateWalk::InTextOrder, &estimated, &totals);
    return bounded_with(setup, opportunities, width, settings, bound, estimated, &totals);
}

std::expected<std::vector<BreakOpportunity>, diag::HintedString> paragraph_break_opportunities(
    const InlineSetup& setup)
{
    const ParagraphConfig& config = *setup.config;
    BreakParagraph paragraph{setup.text, setup.units, config.lang, config.hyphenate, config.justify, {}};
    paragraph.piece_at = [&setup](std::size_t byte) -> std::optional<PieceHyphenation> {
        if (byte >= setup.piece_at_byte.size())
            return std::nullopt;
        const auto* run = std::get_if<TextRun>(&setup.pieces[setup.piece_at_byte[byte]].piece);
        if (run == nullptr)
            return std::nullopt;
        const auto setting = text::text_style<fnd::Smart<bool>, "hyphenate">(run->shaped.styles);
        return PieceHyphenation{run->shaped.lang,
                                setting.is_auto() ? std::nullopt : std::optional<bool>(setting.custom())};
    };
    std::vector<BreakOpportunity> out;
    out.reserve(setup.text.size() / 4 + 1);  // about one a word, and words are longer
    auto collected = enumerate_break_opportunities(paragraph, [&out](BreakOpportunity o) { out.push_back(o); });
    if (!collected)
        return std::unexpected(std::move(collected.error()));
    return out;
}

std::expected<std::vector<ParagraphLine>, diag::HintedString> break_into_lines(const InlineSetup& setup,
                                                                              AbsLength width, KnownBreaks* known)
{
    if (known == nullptr) {
        auto opportunities = paragraph_break_opportunities(setup);
        if (!opportunities)
            return std::unexpected(std::move(opportunities.error()));
        if (setup.config->optimized_breaking)
            return linebreak_optimized(setup, *opportunities, width);
        return linebreak_simple(setup, *opportunities, width);
    }
    known->hold_for(*setup.config);
    if (!known->opportunities()) {
        auto opportunities = paragraph_break_opportunities(setup);
        if (!opportunities)
            return std::unexpected(std::move(opportunities.error()));
        known->keep_opportunities(std::move(*opportunities));
    }
    const std::vector<BreakOpportunity>& opportunities = *known->opportunities();
    if (setup.config->optimized_breaking)
        return linebreak_optimized(setup, opportunities, width);
    return linebreak_simple(setup, opportunities, width, known);
}

} // namespace tessary::layout::inline_
