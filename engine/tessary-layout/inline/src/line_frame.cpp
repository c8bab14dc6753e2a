// line_frame.cpp - from a line to its frame.
//
// Notes: items are placed left to right in the line's visual order while the pen
// (`offset`) moves; their frames wait as pending frames with their order keys and go into
// the line frame sorted by key, so that the frame's items follow the text's logical order
// while its geometry follows the visual order. `remaining` is the free space left after
// hanging punctuation, shrinking and stretching; alignment moves every frame by it.
#include "tessary/layout/inline/line_frame.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/inline/shaped_text.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

// Infinity becomes 0 here as well as NaN, whereas the helper below replaces NaN alone and lets an
// infinite length through.
double line_frame_finite_or_zero(double v) noexcept { return std::isfinite(v) ? v : 0.0; }
AbsLength line_frame_nan_to_zero(AbsLength v) noexcept { return std::isnan(v.to_raw()) ? AbsLength() : v; }

// `x` is the pen position before alignment; the alignment offset is added only when the frame goes
// into the line, because it depends on the free space left at the end.
struct PendingFrame {
    Frame frame;
    AbsLength x;
    std::uint64_t order_key = 0;
};

struct LinePlacer {
    AbsLength offset;
    AbsLength top;
    AbsLength bottom;
    std::vector<PendingFrame> pending;

    void place(Frame frame, std::uint64_t key)
    {
        const AbsLength height = frame.size().y;
        // A frame without a baseline stands on the line's baseline with its lower edge: it counts
        // fully towards `top` and adds no depth.
        const AbsLength baseline = frame.baseline().value_or(height);
        if (baseline.to_raw() > top.to_raw())
            top = baseline;
        if ((height - baseline).to_raw() > bottom.to_raw())
            bottom = height - baseline;
        // Read before the frame is moved from on the next line.
        const AbsLength width = frame.size().x;
        pending.push_back({std::move(frame), offset, key});
        offset = offset + width;
    }
};

// Tags take no room, so they must not hide the text beside them; a space does count as an edge.
// Null for a line that is empty or holds tags alone.
const LineEntry* edge_entry(const ParagraphLine& line, bool last)
{
    if (last) {
        for (std::size_t i = line.entries.size(); i-- > 0;)
            if (!std::holds_alternative<TagMark>(line.entries[i].piece()))
                return &line.entries[i];
        return nullptr;
    }
    for (const LineEntry& entry : line.entries)
        if (!std::holds_alternative<TagMark>(entry.piece()))
            return &entry;
    return nullptr;
}

// How far the glyph at one end of the line may hang out, in raw units; 0 when the end's
// piece is not text running the way that hangs on this side.
AbsLength overhang(const ParagraphLine& line, bool right)
{
    const LineEntry* entry = edge_entry(line, right);
    if (entry == nullptr)
        return {};
    const auto* run = std::get_if<TextRun>(&entry->piece());
    if (run == nullptr)
        return {};
    const ShapingResult& shaped = run->shaped;
    // Left-to-right text hangs at the right edge only, right-to-left text at the left edge only,
    // so one run never hangs on both sides.
    const Direction wanted = right ? Direction::Ltr : Direction::Rtl;
    const std::span<const PositionedGlyph> glyphs = shaped.glyphs.visible();
    // A lone glyph that is the line's one entry stays inside the margins.
    if (shaped.direction != wanted || glyphs.empty() || (line.entries.size() <= 1 && glyphs.size() <= 1))
        return {};
    // Frame styles kept with the shaped text take precedence; the style chain is asked only where
    // there are none.
    const TextFrameStyles* kept = shaped_frame_styles(shaped);
    if (!(kept ? kept->overhang
               : text::text_style<bool, "overhang", &fnd::text_fields::flag_default<true>>(shaped.styles)))
        return {};
    const PositionedGlyph& g = right ? glyphs.back() : glyphs.front();
    // A comma with advance 0.25 at draw size 12 is 3 pt wide and hangs 0.8 of that, 2.4 pt. A
    // product that is not finite hangs nothing.
    return AbsLength::pt(hanging_punctuation_factor(g.first_char) * line_frame_finite_or_zero(g.advance * g.draw_size));
}

diag::SourceResult<Frame> layout_fraction_box(fnd::EngineContext& engine, const PendingBox& box, Size size)
{
    // The layout routine is reached through a table of function pointers, so a missing table or
    // entry is reported at the box's content instead of being called.
    if (engine.routines == nullptr || engine.routines->layout_single_frame == nullptr)
        return std::unexpected(diag::hinted_error_at(box.content.span(),
                                                     diag::internal_error("no layout routine for an inline box")));
    // Locations inside the box come from the box's own locator, so laying it out does not advance
    // the one the line marker uses.
    introspection::LocationSplitter box_locator(box.locator);
    Region region;
    region.size = size;
    return engine.routines->layout_single_frame(engine, box.content, box_locator, box.styles, region);
}

} // namespace

// The share of the glyph's advance that may stand in the margin; 0 keeps the glyph wholly inside.
double hanging_punctuation_factor(char32_t c) noexcept
{
    switch (c) {
    case U',':
    case U'.':
        return 0.8;
    case U'-':
    case U'\u00AD':
        return 0.55;
    case U':':
    case U';':
        return 0.3;
    case U'\u060C':
    case U'\u06D4':
        return 0.4;
    case U'\u2013':
    case U'\u2014':
        return 0.2;
    default:
        return 0.0;
    }
}

// Moves the frame by its baseline style and, for a superscript or subscript, by the script offsets
// too. y grows downwards: at size 10 the fallback offset 0.5 raises a superscript by 5 pt, and
// -0.2 lowers a subscript by 2 pt.
void shift_inline_frame(Frame& frame, const fnd::StyleChain& styles, const FontHost& fonts)
{
    const AbsLength size = text::scaled_text_size(styles);
    const AbsLength c =
        text::resolve_length(text::text_style<Length, "baseline", &fnd::text_fields::zero_length>(styles), styles);
    const std::optional<text::ShiftSettings> shift = text::get_text_shift(styles);
    if (!shift) {
        frame_translate(frame, {AbsLength(), c});
        return;
    }
    const bool super = shift->kind == text::ScriptKind::Super;
    // These hold where no listed family gives a font, or the font found has no script metrics of
    // its own.
    text::ScriptMetrics metrics{0.6, 0.6, 0.0, super ? 0.5 : -0.2};
    const text::FontFamilies families = text::text_font_families(styles);
    const text::FontVariant variant = text::text_font_variant(styles);
    for (const text::FontFamily& family : families.listed) {
        const auto id = text::font_book_select_family(fonts.font_book(), family.name, variant);
        if (!id)
            continue;
        const std::optional<text::Font> font = fonts.font(*id);
        if (!font)
            continue;
        const auto& own = super ? font->metrics().superscript : font->metrics().subscript;
        if (own)
            metrics = *own;
        // The first family that gives a font decides, even when it lacks the metrics; later
        // families are not asked.
        break;
    }
    // An explicit shift replaces the vertical offset alone; the horizontal one still comes from
    // the metrics.
    const double y = shift->shift ? shift->shift->get() : metrics.vertical_offset;
    const double x = metrics.horizontal_offset;
    const AbsLength dx = AbsLength::raw(line_frame_finite_or_zero(x * size.to_raw()));
    const AbsLength dy = AbsLength::raw(line_frame_finite_or_zero(y * size.to_raw()));
    frame_translate(frame, {dx, c - dy});
}

// Free space is settled first, then the pieces are placed, and only then are the line's height and
// the vertical positions known. The one source of errors is the layout of a box inside a
// fractional space.
diag::SourceResult<Frame> line_to_frame(fnd::EngineContext& engine, const InlineSetup& setup,
                                        const ParagraphLine& line, AbsLength width, AbsLength full_height,
                                        introspection::LocationSplitter& locator)
{
    const ParagraphConfig& config = *setup.config;
    AbsLength remaining = line_frame_nan_to_zero(width - line.natural_width - config.hanging_indent);
    LinePlacer placer;
    // The indent is taken off the free space in both directions, but only a left-to-right line
    // starts behind it.
    placer.offset = config.dir == Direction::Ltr ? config.hanging_indent : AbsLength();

    // Punctuation hangs into the margin on the side where its text ends.
    const AbsLength left_hang = overhang(line, false);
    placer.offset = placer.offset - left_hang;
    remaining = remaining + left_hang;
    // The right hang moves no pen; it only adds free space. With width 100, natural width 98 and a
    // 2.4 hang, 4.4 is free, so a right-aligned line ends at 102.4.
    remaining = remaining + overhang(line, true);

    // How the glyphs absorb the free space.
    const LineSlack& slack = line.slack;
    const double shrink = slack.shrink.to_raw();
    const double stretch = slack.stretch.to_raw();
    double fraction = 0;
    for (const LineEntry& entry : line.entries)
        if (const auto* flex = std::get_if<FlexSpace>(&entry.piece()))
            fraction += flex->fraction.value;
    fraction = std::isnan(fraction) ? 0.0 : fraction;
    double ratio = 0;
    AbsLength extra;
    // Shrinking does not need a justified line. With -6 free and shrink 10 the ratio is -0.6 and
    // nothing is left; with -15 the ratio stops at -1 and -5 remains as overflow.
    if (remaining.to_raw() < 0 && shrink > 0) {
        ratio = std::max(remaining.to_raw() / shrink, -1.0);
        remaining = AbsLength::raw(std::min(remaining.to_raw() + shrink, 0.0));
    } else if (line.justified && fraction == 0) {
        if (stretch > 0) {
            ratio = std::min(remaining.to_raw() / stretch, 1.0);
            remaining = AbsLength::raw(std::max(remaining.to_raw() - stretch, 0.0));
        }
        const std::size_t n = slack.justifiable;
        // What stretching could not take is split evenly: 12 free with stretch 8 leaves 4, so four
        // justifiable glyphs get 1 each. With none, the rest stays for alignment.
        if (n > 0 && remaining.to_raw() > 0) {
            extra = AbsLength::raw(remaining.to_raw() / static_cast<double>(n));
            remaining = AbsLength();
        }
    }

    for (const LineEntry& entry : line.entries) {
        const InlinePiece& piece = entry.piece();
        if (const auto* run = std::get_if<TextRun>(&piece)) {
            placer.place(build_text_frame(run->shaped, *setup.fonts, setup.spans, ratio, extra), entry.order_key());
        } else if (const auto* space = std::get_if<FixedSpace>(&piece)) {
            placer.offset = placer.offset + space->amount;
        } else if (const auto* flex = std::get_if<FlexSpace>(&piece)) {
            // Each share is taken from the same `remaining`, which the loop leaves alone: 30 free
            // with fractions 1 and 2 gives 10 and 20. A negative share, or one made non-finite by
            // a zero sum, becomes 0.
            const double share = remaining.to_raw() * flex->fraction.value / fraction;
            const AbsLength amount = AbsLength::raw(std::isfinite(share) && share > 0 ? share : 0.0);
            if (!flex->box) {
                placer.offset = placer.offset + amount;
                continue;
            }
            auto frame = layout_fraction_box(engine, *flex->box, {amount, full_height});
            if (!frame)
                return std::unexpected(std::move(frame.error()));
            shift_inline_frame(*frame, flex->box->styles, *setup.fonts);
            placer.place(std::move(*frame), entry.order_key());
        } else if (const auto* box = std::get_if<FrameBox>(&piece)) {
            placer.place(box->frame, entry.order_key());
        } else if (const auto* tag = std::get_if<TagMark>(&piece)) {
            // A frame of no size carries the tag at the pen, so it is sorted with its neighbours
            // by order key without changing the line's height or the pen.
            Frame holder = frame_new({});
            frame_push(holder, {}, FrameItem::tag(tag->tag));
            placer.pending.push_back({std::move(holder), placer.offset, entry.order_key()});
        }
    }
    // The fractional spaces have used the free space; alignment must not spend it again.
    if (fraction != 0)
        remaining = AbsLength();

    Frame out = frame_new({width, placer.top + placer.bottom});
    out.set_baseline(placer.top);
    if (config.line_marker) {
        fnd::Content marker = *config.line_marker;
        platform::memo::SipHasher hasher;
        // Hashed before the location is set, since the location is derived from this key; the end
        // tag carries the same key.
        fnd::content_hash(hasher, marker);
        const platform::memo::Hash128 key = hasher.finish128();
        const fnd::Location location = locator.next_location(introspection::introspector_of(engine), key);
        fnd::content_set_location(marker, location);
        frame_push(out, {AbsLength(), placer.top}, FrameItem::tag(introspection::Tag::start(std::move(marker), true)));
        frame_push(out, {AbsLength(), placer.top}, FrameItem::tag(introspection::Tag::end(location, key, true)));
    }

    // Mostly placed in logical order already: sorting would still take a buffer.
    const auto by_key = [](const PendingFrame& a, const PendingFrame& b) { return a.order_key < b.order_key; };
    if (!std::is_sorted(placer.pending.begin(), placer.pending.end(), by_key))
        std::stable_sort(placer.pending.begin(), placer.pending.end(), by_key);
    AbsLength align_offset;
    // Overflow is negative here: a centred line then sticks out on both sides, a right-aligned one
    // on the left.
    if (config.align == LineAlign::Center)
        align_offset = AbsLength::raw(remaining.to_raw() / 2);
    else if (config.align == LineAlign::Right)
        align_offset = remaining;
    for (PendingFrame& p : placer.pending) {
        // Must use the same fallback as `place`; as `top` is the greatest of these baselines, no
        // frame starts above the line. With top 9 and baseline 8 it sits at y 1.
        const AbsLength baseline = p.frame.baseline().value_or(p.frame.size().y);
        frame_push_frame(out, {p.x + align_offset, placer.top - baseline}, std::move(p.frame));
    }
    return out;
}

} // namespace tessary::layout::inline_
