// shaped_text.cpp - cutting, measuring and drawing shaped text.
#include "tessary/layout/inline/shaped_text.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/graphemes.hpp"
#include "tessary/layout/inline/decoration.hpp"
#include "tessary/layout/inline/link_and_hide.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text_elements/decoration.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <unicode/uscript.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

double shaped_text_finite_or_zero(double v) noexcept { return std::isfinite(v) ? v : 0.0; }

std::uint16_t saturate16(std::size_t v) noexcept
{
    return static_cast<std::uint16_t>(std::min<std::size_t>(v, std::numeric_limits<std::uint16_t>::max()));
}


// The sources of a paragraph's bytes, asked in mostly ascending order.
class SpanCursor {
public:
    explicit SpanCursor(std::span<const SpanEntry> spans) : m_spans(spans) {}

    // The source of the byte: the span of the pair whose bytes hold it and the offset
    // within that pair (0 from 65536 on); a detached span past the last pair.
    std::pair<syntax::Span, std::size_t> at(std::size_t byte)
    {
        // Most bytes are in the pair of the byte asked before.
        if (const std::size_t within = byte - m_start; within < m_len)
            return {m_span, within < 65536 ? within : 0};
        return seek(byte);
    }

private:
    std::pair<syntax::Span, std::size_t> seek(std::size_t byte)
    {
        if (byte < m_start) {
            m_index = 0;
            m_start = 0;
        }
        m_len = 0;
        for (; m_index < m_spans.size(); m_start += m_spans[m_index++].len) {
            const SpanEntry& entry = m_spans[m_index];
            if (byte < m_start + entry.len) {
                m_len = entry.len;
                m_span = entry.span;
                const std::size_t within = byte - m_start;
                return {entry.span, within < 65536 ? within : 0};
            }
        }
        return {syntax::Span::detached(), 0};
    }

    std::span<const SpanEntry> m_spans;
    std::size_t m_index = 0;  // the entry that holds bytes from m_start on
    std::size_t m_start = 0;
    // Entry m_index's bytes and span once a byte was found in it; else no bytes.
    std::size_t m_len = 0;
    syntax::Span m_span = syntax::Span::detached();
};

// The first of `glyphs` for which `in_front` does not hold (it holds for a prefix of them),
// found by widening steps out from `guess` (below their count) and then by halving.
template <typename InFront>
std::size_t partition_from(std::span<const PositionedGlyph> glyphs, std::size_t guess, InFront in_front)
{
    const std::size_t n = glyphs.size();
    std::size_t lo = 0;  // in_front holds below lo
    std::size_t hi = n;  // and not from hi on
    std::size_t step = 1;
    if (in_front(glyphs[guess])) {
        lo = guess + 1;
        for (std::size_t probe = lo; probe < n; probe = lo + step, step *= 2) {
            if (!in_front(glyphs[probe])) {
                hi = probe;
                break;
            }
            lo = probe + 1;
        }
    } else {
        hi = guess;
        while (hi > 0) {
            const std::size_t probe = hi > step ? hi - step : 0;
            if (in_front(glyphs[probe])) {
                lo = probe + 1;
                break;
            }
            hi = probe;
            step *= 2;
        }
    }
    const auto* first = glyphs.data();
    return static_cast<std::size_t>(std::partition_point(first + lo, first + std::max(lo, hi), in_front) - first);
}

} // namespace

GlyphCut glyph_index_at_offset(const ShapingResult& shaped, std::size_t offset)
{
    const std::span<const PositionedGlyph> glyphs = shaped.glyphs.visible();
    const std::size_t n = glyphs.size();
    const bool ltr = shaped.direction != Direction::Rtl;
    if (offset == shaped.start_offset)
        return {true, ltr ? 0 : n};
    if (offset == shaped.start_offset + shaped.text.size())
        return {true, ltr ? n : 0};
    if (n == 0)
        return {false, 0};

    // Cluster starts ascend in storage order for left-to-right text, descend otherwise. The
    // glyphs are about as many as the bytes before: the search starts from there.
    const std::size_t size = shaped.text.size();
    const std::size_t before = offset - shaped.start_offset;
    const std::size_t guess = size == 0 ? 0 : std::min(n - 1, (ltr ? before : size - before) * n / size);
    std::size_t index = ltr ? partition_from(glyphs, guess,
                                             [&](const PositionedGlyph& g) { return g.cluster_start < offset; })
                            : partition_from(glyphs, guess,
                                             [&](const PositionedGlyph& g) { return g.cluster_start > offset; });
    if (index == n || glyphs[index].cluster_start != offset) {
        if (index == 0)
            return {false, 0};
        // A line feed has no glyph of its own; cutting right after the glyph before it is safe.
        const bool at_newline = glyphs[index - 1].cluster_end == offset && offset >= shaped.start_offset &&
                                offset - shaped.start_offset < shaped.text.size() &&
                                shaped.text[offset - shaped.start_offset] == '\n';
        return {at_newline, index};
    }
    if (ltr)
        return {glyphs[index].break_safe_before, index};
    while (index + 1 < n && glyphs[index + 1].cluster_start == offset)
        ++index;
    return {glyphs[index].break_safe_before, index + 1};
}

namespace {

// The copy of `shaped` (its text, direction, language and styles) that holds `glyphs`.
ShapingResult with_glyphs(const ShapingResult& shaped, std::size_t start, std::size_t end, GlyphList glyphs)
{
    ShapingResult out;
    out.start_offset = start;
    out.text = shaped.text.substr(start - shaped.start_offset, end - start);
    out.direction = shaped.direction;
    out.lang = shaped.lang;
    out.region = shaped.region;
    out.styles = shaped.styles;
    out.font_variant = shaped.font_variant;
    out.piece_style = shaped.piece_style;
    out.glyphs = std::move(glyphs);
    return out;
}

} // namespace

bool one_font_one_script(std::span<const PositionedGlyph> glyphs)
{
    bool scripted = false;
    for (const PositionedGlyph& g : glyphs) {
        if (g.glyph_index == 0 || g.font != glyphs.front().font)
            return false;
        scripted = scripted || (g.char_script != USCRIPT_COMMON && g.char_script != USCRIPT_INHERITED &&
                                g.char_script != USCRIPT_UNKNOWN);
    }
    return scripted;
}

std::optional<UnsafeJoin> plan_unsafe_join(const ShapingResult& shaped, const FontHost& fonts,
                                           const model::JustificationLimits& limits, std::size_t start,
                                           std::size_t end, GlyphCut left, GlyphCut right, FragmentShapes& fragments)
{
    if (shaped.direction != Direction::Ltr || !shapes_alike_in_parts(shaped.styles))
        return std::nullopt;
    const std::span<const PositionedGlyph> glyphs = shaped.glyphs.visible();
    const std::string_view text = shaped.text;
    const std::size_t base = shaped.start_offset;
    // Where the borrowed middle starts and ends: the first and the last word start after
    // a space, inside the range, at a safe cut.
    auto safe_word_start = [&](std::size_t at) -> std::optional<GlyphCut> {
        if (at <= start || at >= end || text[at - 1 - base] != ' ')
            return std::nullopt;
        const GlyphCut cut = glyph_index_at_offset(shaped, at);
        return cut.safe ? std::optional(cut) : std::nullopt;
    };
    UnsafeJoin join;
    join.middle_start = start;
    GlyphCut from = left;
    if (!left.safe) {
        std::optional<GlyphCut> found;
        for (std::size_t at = start + 1; at < end && !found; ++at)
            if ((found = safe_word_start(at)))
                join.middle_start = at;
        if (!found)
            return std::nullopt;
        from = *found;
    }
    join.middle_end = end;
    GlyphCut to = right;
    if (!right.safe) {
        std::optional<GlyphCut> found;
        for (std::size_t at = end - 1; at >= join.middle_start && at > start && !found; --at)
            if ((found = safe_word_start(at)))
                join.middle_end = at;
        if (!found)
            return std::nullopt;
        to = *found;
    }
    if (from.index > to.index)
        return std::nullopt;
    join.from = from.index;
    join.to = to.index;
    // The glyphs of the range in the whole text must come from one font in one script,
    // so that its parts are shaped as it was.
    const std::size_t first = glyph_index_at_offset(shaped, start).index;
    const std::size_t last = glyph_index_at_offset(shaped, end).index;
    if (first > last || !one_font_one_script(glyphs.subspan(first, last - first)))
        return std::nullopt;
    auto shaped_part = [&](std::size_t from_byte, std::size_t to_byte) -> std::optional<const ShapingResult*> {
        if (from_byte == to_byte)
            return nullptr;
        if (const ShapingResult* part = shape_word_part(shaped, fonts, limits, from_byte, to_byte, fragments))
            return part;
        return std::nullopt;
    };
    const auto before = shaped_part(start, join.middle_start);
    if (!before)
        return std::nullopt;
    const auto after = shaped_part(join.middle_end, end);
    if (!after)
        return std::nullopt;
    join.before = *before;
    join.after = *after;
    return join;
}

const ShapingResult* shape_word_part(const ShapingResult& shaped, const FontHost& fonts,
                                     const model::JustificationLimits& limits, std::size_t from, std::size_t to,
                                     FragmentShapes& fragments)
{
    const ShapingResult* part = fragments.find(from, to);
    if (part == nullptr)
        part = &fragments.keep(from, to,
                               shape_text_piece_again(fonts, shaped, shaped.text.substr(from - shaped.start_offset, to - from),
                                                      from, limits));
    if (part->glyphs.empty() || !one_font_one_script(part->glyphs.visible()))
        return nullptr;
    return part;
}

namespace {

// Bytes [start, end) of left-to-right text whose cut at `start` or at `end` is unsafe,
// shaped by shaping only the words at the unsafe ends and borrowing the glyphs between
// (see plan_unsafe_join).
std::optional<ShapingResult> reshape_unsafe_words(const ShapingResult& shaped, const FontHost& fonts,
                                                  const model::JustificationLimits& limits, std::size_t start,
                                                  std::size_t end, GlyphCut left, GlyphCut right,
                                                  FragmentShapes* fragments)
{
    FragmentShapes own;
    const std::optional<UnsafeJoin> join =
        plan_unsafe_join(shaped, fonts, limits, start, end, left, right, fragments ? *fragments : own);
    if (!join)
        return std::nullopt;
    const std::span<const PositionedGlyph> glyphs = shaped.glyphs.visible();
    std::vector<PositionedGlyph> joined;
    joined.reserve((join->before ? join->before->glyphs.size() : 0) + (join->to - join->from) +
                   (join->after ? join->after->glyphs.size() : 0));
    GlyphFonts kept;
    const text::Font* source = nullptr;
    const text::Font* target = nullptr;
    auto append = [&](std::span<const PositionedGlyph> part) {
        const auto first = static_cast<std::ptrdiff_t>(joined.size());
        joined.insert(joined.end(), part.begin(), part.end());
        for (auto g = joined.begin() + first; g != joined.end(); ++g) {
            if (g->font != source) {
                source = g->font;
                target = keep_glyph_font(kept, *g->font);
            }
            g->font = target;
        }
    };
    if (join->before)
        append(join->before->glyphs.visible());
    append(glyphs.subspan(join->from, join->to - join->from));
    if (join->after)
        append(join->after->glyphs.visible());
    return with_glyphs(shaped, start, end, GlyphList(std::move(joined), std::move(kept)));
}

} // namespace

ShapingResult reshape_sub_range(const ShapingResult& shaped, const FontHost& fonts,
                                const model::JustificationLimits& limits, std::size_t start, std::size_t end,
                                FragmentShapes* fragments)
{
    const std::size_t text_end = shaped.start_offset + shaped.text.size();
    if (start > end || start < shaped.start_offset || end > text_end ||
        !fnd::is_char_boundary(shaped.text, start - shaped.start_offset) ||
        !fnd::is_char_boundary(shaped.text, end - shaped.start_offset))
        throw utils::InternalFault("a sub-range of shaped text off its text or off character boundaries");
    const std::string_view text = shaped.text.substr(start - shaped.start_offset, end - start);

    const bool ltr = shaped.direction != Direction::Rtl;
    const GlyphCut left = glyph_index_at_offset(shaped, ltr ? start : end);
    const GlyphCut right = glyph_index_at_offset(shaped, ltr ? end : start);
    if (left.safe && right.safe && left.index <= right.index)
        return with_glyphs(shaped, start, end, shaped.glyphs.slice_visible(left.index, right.index));
    if (start < end)
        if (auto joined = reshape_unsafe_words(shaped, fonts, limits, start, end, left, right, fragments))
            return std::move(*joined);
    return shape_text_piece_again(fonts, shaped, text, start, limits);
}

namespace {

text::TopEdgeSetting top_edge_of(const fnd::StyleChain& styles)
{
    return text::text_style<text::TopEdgeSetting, "top-edge", &text::detail::cap_height>(styles);
}

text::BottomEdgeSetting bottom_edge_of(const fnd::StyleChain& styles)
{
    return text::text_style<text::BottomEdgeSetting, "bottom-edge", &text::detail::baseline>(styles);
}

TextExtent measure_text_extent_at(const ShapingResult& shaped, const FontHost& fonts,
                                  const text::TopEdgeSetting& top_edge, const text::BottomEdgeSetting& bottom_edge)
{
    const AbsLength size = shaped_text_size(shaped);
    TextExtent out;
    auto raise = [&](const text::TextEdges& edges) {
        if (edges.top.to_raw() > out.top.to_raw())
            out.top = edges.top;
        if (edges.bottom.to_raw() > out.bottom.to_raw())
            out.bottom = edges.bottom;
    };
    if (!shaped.glyphs.empty()) {
        // Edges from the glyphs' boxes differ per glyph; the others only per font.
        const bool by_glyph = top_edge.metric == text::TopMetric::Bounds || bottom_edge.metric == text::BottomMetric::Bounds;
        // Glyphs that draw as one run are of one font.
        if (!by_glyph && shaped.glyphs.one_run() && !shaped.glyphs.visible().empty()) {
            raise(text::font_text_edges(*shaped.glyphs.visible().front().font, top_edge, bottom_edge, size, std::nullopt));
            return out;
        }
        const text::Font* measured = nullptr;
        for (const PositionedGlyph& g : shaped.glyphs.visible()) {
            if (by_glyph) {
                raise(text::font_text_edges(*g.font, top_edge, bottom_edge, size, g.glyph_index));
            } else if (g.font != measured) {
                measured = g.font;
                raise(text::font_text_edges(*g.font, top_edge, bottom_edge, size, std::nullopt));
            }
        }
        return out;
    }
    const text::FontFamilies families = text::text_font_families(shaped.styles);
    for (std::size_t i = 0; i < families.size(); ++i) {
        const auto id = text::font_book_select_family(fonts.font_book(), families[i].name, shaped.font_variant);
        if (!id)
            continue;
        if (const auto font = fonts.font(*id)) {
            raise(text::font_text_edges(*font, top_edge, bottom_edge, size, std::nullopt));
            break;
        }
    }
    return out;
}

} // namespace

TextExtent measure_text_extent(const ShapingResult& shaped, const FontHost& fonts)
{
    return measure_text_extent_at(shaped, fonts, top_edge_of(shaped.styles), bottom_edge_of(shaped.styles));
}

TextFrameStyles read_text_frame_styles(const fnd::StyleChain& styles)
{
    TextFrameStyles out{
        .top_edge = top_edge_of(styles),
        .bottom_edge = bottom_edge_of(styles),
        .shift = text::resolve_length(text::text_style<Length, "baseline", &fnd::text_fields::zero_length>(styles),
                                      styles),
        .decorations = text::get_text_decorations(styles),
        .fill = text::get_text_fill(styles),
        .stroke = {},
        .span_offset = text::text_style<text::SpanOffset, "#span-offset">(styles).offset,
        .marks = read_link_and_hide(styles),
        .half_leading = {},
        .overhang = text::text_style<bool, "overhang", &fnd::text_fields::flag_default<true>>(styles),
    };
    if (const auto given = text::get_text_stroke(styles))
        out.stroke = text::stroke_unwrap_or_default(text::resolve_stroke(*given, styles));
    if (out.marks.destination)
        out.half_leading = text::resolve_length(model::get_par_leading(styles), styles) * 0.5;
    return out;
}

namespace {

// A line's justification as the glyphs of one run take it.
struct RunJustification {
    double ratio = 0;       // of each glyph's slack: shrink below 0, stretch above
    double extra = 0;       // em more for a glyph that expands on justification, when sized
    bool sized = false;     // whether the run has a drawn size for the extra space
    double draw_size = 0;   // pt
};

// The advances of one run's visible glyphs, written to `out` (one for each), with the
// justification taken; `offset_bits` is the bits of every glyph's offset or'd together (so 0
// when none has one but +0). Returns the sum of their advances in em and adds the width
// the justification gives or takes to `width`, in pt. An advance, offset or width term that
// is not finite counts as 0: `checked` tests each; unchecked, they are taken as they are and
// the walk tells in `finite` whether all were. A sum that met a term that is not finite is
// not finite either, so finite sums of the advances, the offsets and the width terms mean
// the tests would have passed every term.
template <bool Shrinking, bool checked>
double justify_walk(std::span<const PositionedGlyph> glyphs, text::Glyph* out, const RunJustification& justification,
                    double& width, bool& finite, std::uint64_t& offset_bits)
{
    auto taken = [](double v) { return checked ? shaped_text_finite_or_zero(v) : v; };
    const double ratio = justification.ratio;
    double run_advance = 0;
    double offsets = 0;
    double total = width;
    std::uint64_t bits = 0;
    for (const PositionedGlyph& g : glyphs) {
        const double left = ratio * (Shrinking ? g.slack.shrink_left : g.slack.stretch_left);
        double right = ratio * (Shrinking ? g.slack.shrink_right : g.slack.stretch_right);
        if (g.expands_on_justify && justification.sized)
            right += justification.extra;
        const double advance = taken(g.advance + left + right);
        const double offset = taken(g.offset_x + left);
        out->advance_x = Em(advance);
        bits |= std::bit_cast<std::uint64_t>(offset);
        ++out;
        total += taken((left + right) * justification.draw_size);
        run_advance += advance;
        if (!checked)
            offsets += offset;
    }
    finite = checked || (std::isfinite(total) && std::isfinite(run_advance) && std::isfinite(offsets));
    if (finite)
        width = total;
    offset_bits = bits;
    return run_advance;
}

// The offsets of one run's visible glyphs with the justification taken, as justify_walk
// takes them, kept in the rises of `run` from its glyph `first` on; the glyphs past the
// last one that is not +0 are left without.
template <bool Shrinking, bool checked>
void justify_offsets(std::span<const PositionedGlyph> glyphs, text::GlyphRun& run, std::size_t first,
                     const RunJustification& justification)
{
    auto taken = [](double v) { return checked ? shaped_text_finite_or_zero(v) : v; };
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const PositionedGlyph& g = glyphs[i];
        const double left = justification.ratio * (Shrinking ? g.slack.shrink_left : g.slack.stretch_left);
        const double offset = taken(g.offset_x + left);
        if (std::bit_cast<std::uint64_t>(offset) == 0)
            continue;
        run.rises.resize(std::max(run.rises.size(), first + i + 1));
        run.rises[first + i].offset_x = Em(offset);
    }
}

// justify_walk without a test per glyph where its sums show none was needed, else (a term
// not finite, or finite terms that overflow) checked again from the start.
template <bool Shrinking>
double justify_run_glyphs(std::span<const PositionedGlyph> glyphs, text::Glyph* out, text::GlyphRun& run,
                          std::size_t first, const RunJustification& justification, double& width)
{
    bool finite = false;
    std::uint64_t offsets = 0;
    double run_advance = justify_walk<Shrinking, false>(glyphs, out, justification, width, finite, offsets);
    if (finite) {
        if (offsets != 0) [[unlikely]]
            justify_offsets<Shrinking, false>(glyphs, run, first, justification);
        return run_advance;
    }
    run_advance = justify_walk<Shrinking, true>(glyphs, out, justification, width, finite, offsets);
    if (offsets != 0) [[unlikely]]
        justify_offsets<Shrinking, true>(glyphs, run, first, justification);
    return run_advance;
}

} // namespace

namespace {

// The sources of the glyphs of `run`, one for each.
void keep_glyph_spans(text::GlyphRun& run, std::span<const PositionedGlyph> glyphs, std::span<const SpanEntry> spans)
{
    SpanCursor sources(spans);
    run.spans.reserve(glyphs.size());
    for (const PositionedGlyph& g : glyphs)
        run.spans.push_back(sources.at(g.cluster_start).first);
}

// next_glyph_run for glyphs known to form one run (GlyphList::one_run): all of them, over
// the bytes from the first one's start to the last one's end.
std::optional<GlyphRunSlice> whole_glyph_run(std::span<const PositionedGlyph>& glyphs)
{
    if (glyphs.empty())
        return std::nullopt;
    const PositionedGlyph& first = glyphs.front();
    GlyphRunSlice slice{*first.font, first.offset_y, first.draw_size, glyphs, first.cluster_start,
                        glyphs.back().cluster_end};
    glyphs = {};
    return slice;
}

Frame build_text_frame_with(const ShapingResult& shaped, const FontHost& fonts, std::span<const SpanEntry> spans,
                            double ratio, AbsLength extra, const TextFrameStyles& styles)
{
    const TextExtent extent = measure_text_extent_at(shaped, fonts, styles.top_edge, styles.bottom_edge);
    // The widths summed unchecked, and again with a term that is not finite as 0 where the
    // sum shows there was one (or finite terms overflowed).
    double width = 0;  // pt
    for (const PositionedGlyph& g : shaped.glyphs.visible())
        width += g.advance * g.draw_size;
    if (!std::isfinite(width)) {
        width = 0;
        for (const PositionedGlyph& g : shaped.glyphs.visible())
            width += shaped_text_finite_or_zero(g.advance * g.draw_size);
    }

    const AbsLength size = shaped_text_size(shaped);
    const AbsLength shift = styles.shift;
    const visualize::Paint& fill = styles.fill;
    const text::RunStroke& stroke = styles.stroke;
    const std::uint64_t span_offset = styles.span_offset;

    // The frame's width grows with the justification, known only at the end.
    const AbsLength height = extent.top + extent.bottom;
    Frame frame = frame_new({AbsLength(), height});
    frame.set_baseline(extent.top);
    const std::size_t visible_start = shaped.glyphs.visible_start();
    const std::size_t visible_end = shaped.glyphs.visible_end();
    std::span<const PositionedGlyph> rest = shaped.glyphs.all();
    const bool one_run = shaped.glyphs.one_run();
    std::size_t counter = 0;
    double x = 0;  // pt
    SpanCursor sources(spans);
    while (const auto slice = one_run ? whole_glyph_run(rest) : next_glyph_run(rest)) {
        const std::size_t lo = slice->text_start, hi = slice->text_end;
        if (lo < shaped.start_offset || hi > shaped.start_offset + shaped.text.size() || lo > hi ||
            !fnd::is_char_boundary(shaped.text, lo - shaped.start_offset) ||
            !fnd::is_char_boundary(shaped.text, hi - shaped.start_offset))
            throw utils::InternalFault("a glyph run off the character boundaries of its text");

        text::GlyphRun run{.font = slice->font, .size = AbsLength::pt(slice->draw_size), .fill = fill};
        run.stroke = stroke;
        run.lang = shaped.lang;
        run.region = shaped.region;
        run.text = fnd::Str(shaped.text.substr(lo - shaped.start_offset, hi - lo));
        const std::span<const PositionedGlyph> glyphs = slice->glyphs;
        // Made in place: the advances and offsets stay 0 until the visible ones are justified.
        run.glyphs.resize(glyphs.size());
        // The run keeps the first glyph's source for all, unless one comes from another.
        const syntax::Span first_span =
            glyphs.empty() ? syntax::Span::detached() : sources.at(glyphs.front().cluster_start).first;
        bool mixed = false;
        // The offsets fit without saturating where the run's text does and no offset is
        // added to a span's (whose offsets, below 65536, fit).
        const auto fill = [&](auto narrow) {
            text::Glyph* made = run.glyphs.data();
            for (const PositionedGlyph& g : glyphs) {
                const auto [span, within] = sources.at(g.cluster_start);
                mixed |= span != first_span;
                made->span_offset = narrow(within + span_offset);
                made->text_start = narrow(g.cluster_start - lo);
                made->text_end = narrow(g.cluster_end - lo);
                made->glyph_index = g.glyph_index;
                ++made;
            }
        };
        if (span_offset == 0 && hi - lo <= std::numeric_limits<std::uint16_t>::max())
            fill([](std::size_t v) { return static_cast<std::uint16_t>(v); });
        else
            fill(saturate16);
        run.span = first_span;
        if (mixed) [[unlikely]]
            keep_glyph_spans(run, glyphs, spans);
        // Only the visible glyphs advance: [first, last) of the run's.
        const std::size_t first = std::clamp(visible_start, counter, counter + glyphs.size()) - counter;
        const std::size_t last = std::clamp(visible_end, counter + first, counter + glyphs.size()) - counter;
        counter += glyphs.size();
        const double group_size = slice->draw_size;
        const RunJustification justification{ratio, extra.to_pt() / group_size, group_size != 0, group_size};
        const std::span<const PositionedGlyph> visible = glyphs.subspan(first, last - first);
        text::Glyph* visible_out = run.glyphs.data() + first;
        const double run_advance =
            ratio < 0 ? justify_run_glyphs<true>(visible, visible_out, run, first, justification, width)
                      : justify_run_glyphs<false>(visible, visible_out, run, first, justification, width);
        const double run_width = shaped_text_finite_or_zero(run_advance * group_size);
        const Point position{AbsLength::pt(x),
                             extent.top + shift - AbsLength::raw(shaped_text_finite_or_zero(slice->offset_y * size.to_raw()))};
        // The run moves into its item, whose payload stays where it is for the decorations.
        FrameItem item = frame_item_of(std::move(run));
        const text::GlyphRun& drawn = *item.as<text::GlyphRun>();
        frame_push(frame, position, std::move(item));
        for (const text::Decoration& decoration : styles.decorations.items)
            draw_decoration(frame, decoration, drawn, AbsLength::pt(run_width), shift, position);
        x += run_width;
    }
    frame.set_size({AbsLength::pt(shaped_text_finite_or_zero(width)), height});
    // A linked run's area reaches half the leading above and below, so that the link
    // areas of consecutive lines meet.
    const LinkAndHide& marks = styles.marks;
    if (marks.destination) {
        const AbsLength half = styles.half_leading;
        apply_link_and_hide(frame, marks, Sides<AbsLength>{AbsLength(), half, AbsLength(), half});
    } else {
        apply_link_and_hide(frame, marks);
    }
    return frame;
}

} // namespace

Frame build_text_frame(const ShapingResult& shaped, const FontHost& fonts, std::span<const SpanEntry> spans,
                       double ratio, AbsLength extra)
{
    if (const TextFrameStyles* kept = shaped_frame_styles(shaped))
        return build_text_frame_with(shaped, fonts, spans, ratio, extra, *kept);
    return build_text_frame_with(shaped, fonts, spans, ratio, extra, read_text_frame_styles(shaped.styles));
}

} // namespace tessary::layout::inline_
