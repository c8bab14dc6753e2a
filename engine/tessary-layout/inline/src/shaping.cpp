// shaping.cpp - font selection with fallback, the OpenType shaper, and the adjustments of
// spacing, tracking and no-break spaces.
#include "tessary/layout/inline/shaping.hpp"

#include "raw_shaping.hpp"

#include "platform/memo/hash128.hpp"

#include "tessary/foundations/values/regex.hpp"
#include "tessary/layout/inline/bidi.hpp"
#include "tessary/layout/inline/shaped_text.hpp"
#include "tessary/text/font_fallback.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <hb-ot.h>
#include <hb.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

double finite_or_zero(double v) noexcept { return std::isfinite(v) ? v : 0.0; }

char32_t char_at(std::string_view text, std::size_t at) noexcept
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto i = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(bytes, i, static_cast<std::int32_t>(text.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

std::uint8_t looked_up_script(char32_t c) noexcept
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    return U_SUCCESS(status) ? static_cast<std::uint8_t>(script) : static_cast<std::uint8_t>(USCRIPT_UNKNOWN);
}

std::uint8_t script_of(char32_t c) noexcept
{
    // Most text is ASCII, whose letters are Latin and whose other characters are Common.
    if (c < 128)
        return static_cast<std::uint8_t>((c | 0x20) - U'a' < 26 ? USCRIPT_LATIN : USCRIPT_COMMON);
    return looked_up_script(c);
}

bool is_space(char32_t c) noexcept { return c == U' ' || c == U'\u00A0' || c == U'\u3000'; }

bool is_cjk_script(std::uint8_t script, char32_t c) noexcept
{
    return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || c == U'\u30FC';
}

} // namespace

bool is_closing_cjk_mark(char32_t c, double advance, double stretch_right, CjkPunctuation convention) noexcept
{
    switch (c) {
    case U'\u2019':
    case U'\u201D':
        return advance + stretch_right == 1.0;
    case U'\u3009': case U'\u300B': case U'\u300D': case U'\u300F': case U'\u3011':
    case U'\u3015': case U'\u3017': case U'\uFF09': case U'\uFF3D': case U'\uFF5D':
        return true;
    case U'\uFF0C': case U'\uFF0E': case U'\uFF1A': case U'\uFF1B': case U'\u3001': case U'\u3002':
        return convention != CjkPunctuation::TraditionalChinese;
    case U'\uFF01':
    case U'\uFF1F':
        return convention == CjkPunctuation::Default;
    default:
        return false;
    }
}

namespace {

bool is_opening_cjk_mark(char32_t c, double advance) noexcept
{
    switch (c) {
    case U'\uFF08': case U'\uFF3B': case U'\uFF5B': case U'\u3008': case U'\u300A':
    case U'\u300C': case U'\u300E': case U'\u3010': case U'\u3014': case U'\u3016':
        return true;
    case U'\u2018':
    case U'\u201C':
        return advance == 1.0;
    default:
        return false;
    }
}

bool wide_expands_on_justify(char32_t c, std::uint8_t script, double advance) noexcept
{
    if (is_space(c) || is_cjk_script(script, c))
        return true;
    return is_closing_cjk_mark(c, advance, 0.0, CjkPunctuation::Default) || is_opening_cjk_mark(c, advance) ||
           c == U'\u00B7' || c == U'\u30FB';
}

// The test below the middle dot stays inline where glyphs are made: most are below it.
inline bool expands_on_justify(char32_t c, std::uint8_t script, double advance) noexcept
{
    if (c < U'\u00B7')  // no CJK script and no CJK mark below the middle dot
        return c == U' ';
    return wide_expands_on_justify(c, script, advance);
}

bool is_middle_cjk_mark(char32_t c, CjkPunctuation convention) noexcept
{
    switch (c) {
    case U'\u00B7':
    case U'\u30FB':
        return true;
    case U'\uFF0C': case U'\uFF0E': case U'\uFF1A': case U'\uFF1B': case U'\u3001': case U'\u3002':
        return convention == CjkPunctuation::TraditionalChinese;
    default:
        return false;
    }
}

} // namespace

bool is_compressible_cjk_mark(const PositionedGlyph& g) noexcept
{
    return is_closing_cjk_mark(g.first_char, g.advance, g.slack.stretch_right, CjkPunctuation::Default) ||
           is_opening_cjk_mark(g.first_char, g.advance + g.slack.stretch_left) || g.first_char == U'\u00B7' ||
           g.first_char == U'\u30FB';
}

namespace {

// How glyphs of one text get their slack before any compression: the justification
// limits at the text's size, in em.
struct SlackRule {
    SlackRule(CjkPunctuation convention, const model::JustificationLimits& limits, double size_raw)
        : convention(convention)
    {
        static const model::JustificationLimits defaults = model::justification_limits_default();
        const auto& spacing = limits.spacing ? *limits.spacing : *defaults.spacing;
        const auto& tracking = limits.tracking ? *limits.tracking : *defaults.tracking;
        auto em_of = [&](AbsLength abs, Em em) { return finite_or_zero(abs.to_raw() / size_raw) + em.get(); };
        space_min_len = em_of(spacing.min.abs.abs + tracking.min.abs, spacing.min.abs.em + tracking.min.em);
        space_max_len = em_of(spacing.max.abs.abs + tracking.max.abs, spacing.max.abs.em + tracking.max.em);
        space_min_rel = spacing.min.rel.value;
        space_max_rel = spacing.max.rel.value;
        cluster_stretch = std::max(0.0, em_of(tracking.max.abs, tracking.max.em));
        cluster_shrink = -em_of(tracking.min.abs, tracking.min.em);
    }

    CjkPunctuation convention;
    double space_min_len = 0, space_max_len = 0;  // em
    double space_min_rel = 1, space_max_rel = 1;
    double cluster_stretch = 0;  // em, right of a glyph that ends its cluster
    double cluster_shrink = 0;   // em, before the bound by the glyph's advance
};

// The rule bit for bit: rules of equal keys give every glyph the same slack, signed zeros
// among them.
std::array<std::uint64_t, 7> rule_key(const SlackRule& rule) noexcept
{
    return {static_cast<std::uint64_t>(rule.convention),         std::bit_cast<std::uint64_t>(rule.space_min_len),
            std::bit_cast<std::uint64_t>(rule.space_max_len),   std::bit_cast<std::uint64_t>(rule.space_min_rel),
            std::bit_cast<std::uint64_t>(rule.space_max_rel),   std::bit_cast<std::uint64_t>(rule.cluster_stretch),
            std::bit_cast<std::uint64_t>(rule.cluster_shrink)};
}

// The slack of a glyph of no space and no CJK mark, in em: only where it ends its cluster.
GlyphSlack cluster_slack(double adv, const SlackRule& rule, bool ends_cluster)
{
    GlyphSlack slack;
    if (ends_cluster) {
        slack.stretch_right = rule.cluster_stretch;
        slack.shrink_right = std::min(rule.cluster_shrink, 0.75 * adv);
    }
    return slack;
}

// The slack of a glyph before any compression, in em.
GlyphSlack initial_slack(const PositionedGlyph& g, const SlackRule& rule, bool ends_cluster)
{
    const double adv = g.advance;
    GlyphSlack slack;
    const char32_t c = g.first_char;
    if (is_space(c)) {
        slack.stretch_right = std::max(0.0, finite_or_zero(adv * (rule.space_max_rel - 1.0) + rule.space_max_len));
        slack.shrink_right = std::min(finite_or_zero(adv * (1.0 - rule.space_min_rel) - rule.space_min_len), 0.75 * adv);
    } else if (c >= U'\u00B7' && is_closing_cjk_mark(c, adv, 0.0, rule.convention)) {
        slack.shrink_right = adv / 2;
    } else if (c >= U'\u00B7' && is_opening_cjk_mark(c, adv)) {
        slack.shrink_left = adv / 2;
    } else if (c >= U'\u00B7' && is_middle_cjk_mark(c, rule.convention)) {
        slack.shrink_left = slack.shrink_right = adv / 4;
    } else {
        slack = cluster_slack(adv, rule, ends_cluster);
    }
    return slack;
}

// Adjacent CJK punctuation shares half the first mark's advance, from the first's right
// side as far as it can shrink and the rest from the second's left.
void compress_cjk_punctuation(std::vector<PositionedGlyph>& glyphs, CjkPunctuation convention)
{
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        PositionedGlyph& g = glyphs[i];
        if (g.first_char < U'\u00B7')  // no compressible mark below the middle dot
            continue;
        PositionedGlyph& next = glyphs[i + 1];
        const bool compressible = is_compressible_cjk_mark(g);
        if (convention == CjkPunctuation::TraditionalChinese && compressible)
            continue;
        if (!compressible || !is_compressible_cjk_mark(next))
            continue;
        const double delta = g.advance / 2;
        if (g.slack.shrink_right + next.slack.shrink_left < delta)
            continue;
        const double left = std::min(g.slack.shrink_right, delta);
        g.advance -= left;
        g.slack.shrink_right -= left;
        const double right = delta - left;
        next.advance -= right;
        next.offset_x -= right;
        next.slack.shrink_left -= right;
    }
}

struct ShapingState {
    const FontHost& fonts;
    const fnd::StyleChain& styles;
    double text_size = 0;  // pt
    text::FontVariant variant;
    std::vector<text::ShapingFeature> features;
    bool use_fallback = true;
    Direction direction = Direction::Ltr;
    std::optional<text::ShiftSettings> script_shift;
    hb_script_t script = HB_SCRIPT_INVALID;  // invalid: the shaper guesses it from the text
    hb_language_t language = nullptr;
    std::vector<text::Font> used_fonts;
    std::vector<PositionedGlyph> output;
    GlyphFonts output_fonts;  // what the glyphs of `output` point at
    // How many glyphs one join of kept words gave an empty output, when they draw as one
    // glyph run (see GlyphList::one_run); none otherwise. Later glyphs only add to the output,
    // so the output draws as one run while it holds just these.
    std::optional<std::size_t> one_run_glyphs;
    // The piece's slack rule where its glyphs keep their advances as shaped (no tracking,
    // plain word spacing): a join of kept words then gives its glyphs their slack as it
    // appends them. How many glyphs such a join gave an empty output with their slack,
    // unless one was a no-break space (whose advance changes), and whether one may be CJK
    // punctuation; none otherwise.
    const SlackRule* slack_rule = nullptr;
    std::optional<std::size_t> finished_glyphs;
    bool finished_marks = false;
};

bool is_used(const ShapingState& state, const text::Font& font)
{
    for (const text::Font& used : state.used_fonts)
        if (text::font_eq(used, font))
            return true;
    return false;
}

bool covers_char(const text::FontFamily* family, std::string_view text, std::size_t at)
{
    if (family == nullptr)
        return true;
    const fnd::Regex* expression = text::font_family_covers(*family);
    if (expression == nullptr)
        return true;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto end = static_cast<std::int32_t>(at);
    U8_FWD_1(bytes, end, static_cast<std::int32_t>(text.size()));
    return expression->find_at(text.substr(at, static_cast<std::size_t>(end) - at), 0).has_value();
}

// One box per character, in reverse order for right-to-left text.
void push_notdef_glyphs(ShapingState& state, const text::Font& font, std::string_view text, std::size_t start_offset)
{
    const double advance = finite_or_zero(text::font_glyph_advance(font, 0).value_or(0.0));
    const text::Font* glyph_font = keep_glyph_font(state.output_fonts, font);
    const std::size_t first = state.output.size();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        const char32_t ch = c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
        PositionedGlyph glyph{.font = glyph_font};
        glyph.advance = advance;
        glyph.draw_size = state.text_size;
        glyph.cluster_start = start_offset + static_cast<std::size_t>(start);
        glyph.cluster_end = start_offset + static_cast<std::size_t>(at);
        glyph.first_char = ch;
        glyph.char_script = script_of(ch);
        glyph.expands_on_justify = expands_on_justify(ch, glyph.char_script, advance);
        state.output.push_back(std::move(glyph));
    }
    if (state.direction == Direction::Rtl)
        std::reverse(state.output.begin() + static_cast<std::ptrdiff_t>(first), state.output.end());
}

struct SetCloser {
    void operator()(hb_set_t* set) const noexcept { hb_set_destroy(set); }
};

// Whether the font's glyph substitutions have the feature and its lookups take the glyph
// of every character of the text.
bool feature_covers_text(const text::Font& font, std::uint32_t tag, std::string_view text)
{
    hb_face_t* face = font.hb_face();
    std::unique_ptr<hb_set_t, SetCloser> lookups(hb_set_create());
    const hb_tag_t features[] = {tag, HB_TAG_NONE};
    hb_ot_layout_collect_lookups(face, HB_OT_TAG_GSUB, nullptr, nullptr, features, lookups.get());
    if (hb_set_is_empty(lookups.get()))
        return false;
    std::unique_ptr<hb_set_t, SetCloser> covered(hb_set_create());
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &lookup);)
        hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GSUB, lookup, nullptr, covered.get(), nullptr, nullptr);
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = char_at(text, at);
        const auto glyph = font.glyph_of(c);
        if (!glyph || !hb_set_has(covered.get(), *glyph))
            return false;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        auto i = static_cast<std::int32_t>(at);
        U8_FWD_1(bytes, i, static_cast<std::int32_t>(text.size()));
        at = static_cast<std::size_t>(i);
    }
    return true;
}

// A sub- or superscript drawn from the font's own glyphs adds its feature; otherwise the
// glyphs are scaled and shifted: by the settings where they give a size and a shift,
// else by the font's metrics, else by 0.6 and 0.5em up or 0.2em down.
struct ScriptShift {
    double x = 0, y = 0;  // em
    double scale = 1;
    bool feature_added = false;
};
ScriptShift apply_script_shift(ShapingState& state, const text::Font& font, std::string_view text)
{
    ScriptShift out;
    if (!state.script_shift)
        return out;
    const text::ShiftSettings& shift = *state.script_shift;
    const bool super = shift.kind == text::ScriptKind::Super;
    const std::uint32_t tag = super ? HB_TAG('s', 'u', 'p', 's') : HB_TAG('s', 'u', 'b', 's');
    if (shift.typographic && feature_covers_text(font, tag, text)) {
        state.features.push_back(text::ShapingFeature{tag, 1, 0, 0xFFFFFFFF});
        out.feature_added = true;
        return out;
    }
    const auto& metrics = super ? font.metrics().superscript : font.metrics().subscript;
    const text::ScriptMetrics m =
        metrics ? *metrics : text::ScriptMetrics{0.6, 0.6, 0.0, super ? 0.5 : -0.2};
    out.x = m.horizontal_offset;
    out.y = shift.shift ? shift.shift->get() : m.vertical_offset;
    out.scale = shift.size ? shift.size->get() : m.height;
    return out;
}

// What the glyphs one font gives a run share: their font, scale and shift.
struct GlyphStamp {
    const text::Font* font = nullptr;
    double upem = 0;
    double shift_x = 0, shift_y = 0;  // em
    double draw_size = 0;             // pt
    std::size_t start_offset = 0;
    bool ltr = true;
};

// The cluster of the glyph that follows glyph i in logical order with another cluster.
std::size_t next_cluster(const RawGlyph* infos, std::size_t count, std::size_t i, bool ltr, std::size_t text_end)
{
    const std::uint32_t own = infos[i].cluster;
    if (ltr) {
        for (std::size_t k = i + 1; k < count; ++k)
            if (infos[k].cluster != own)
                return infos[k].cluster;
    } else {
        for (std::size_t k = i; k-- > 0;)
            if (infos[k].cluster != own)
                return infos[k].cluster;
    }
    return text_end;
}

// Whether the shaper's values, 32-bit font units, come out finite in em with the stamp's
// shift whatever they are: below 2^31 em at an em of at least one unit, and shifts far
// below the largest double keep the sums finite. Then they need no check each.
bool units_stay_finite(const GlyphStamp& stamp) noexcept
{
    constexpr double far = 1e300;
    return std::abs(stamp.upem) >= 1 && std::abs(stamp.shift_x) <= far && std::abs(stamp.shift_y) <= far;
}

// push_shaped_glyphs, with each value made finite (Checked) or known to be.
template <bool Checked, typename Good>
std::size_t push_stamped_glyphs(std::vector<PositionedGlyph>& output, const GlyphStamp& stamp, const RawGlyph* infos,
                                std::size_t i, std::size_t count, std::string_view text, Good& good)
{
    auto finite = [](double v) { return Checked ? finite_or_zero(v) : v; };
    // The offsets of a glyph that the shaper leaves in place, as most: the sums below for
    // offsets of 0, made once.
    const double unmoved_x = finite(0.0 / stamp.upem + stamp.shift_x);
    const double unmoved_y = finite(0.0 / stamp.upem + stamp.shift_y);
    for (; i < count && good(i); ++i) {
        const RawGlyph& info = infos[i];
        const auto lead = static_cast<unsigned char>(text[info.cluster]);
        const char32_t c = lead < 0x80 ? char32_t{lead} : char_at(text, info.cluster);
        const double advance = finite(info.x_advance / stamp.upem);
        const std::uint8_t script = script_of(c);
        output.push_back(PositionedGlyph{
            .font = stamp.font,
            .advance = advance,
            .offset_x = info.x_offset == 0 ? unmoved_x : finite(info.x_offset / stamp.upem + stamp.shift_x),
            .offset_y = info.y_offset == 0 ? unmoved_y : finite(info.y_offset / stamp.upem + stamp.shift_y),
            .draw_size = stamp.draw_size,
            .slack = GlyphSlack{},
            .cluster_start = stamp.start_offset + info.cluster,
            .cluster_end = stamp.start_offset + next_cluster(infos, count, i, stamp.ltr, text.size()),
            .first_char = c,
            .glyph_index = static_cast<std::uint16_t>(info.codepoint),
            .break_safe_before = !info.unsafe_to_break,
            .expands_on_justify = expands_on_justify(c, script, advance),
            .char_script = script,
        });
    }
    return i;
}

// Appends the glyphs from `i` on for as long as `good` takes them; returns the first it
// does not. Kept out of line, apart from the fallback's bookkeeping, so that the loop's
// values stay in registers.
template <typename Good>
[[gnu::noinline]] std::size_t push_shaped_glyphs(std::vector<PositionedGlyph>& output, const GlyphStamp& given,
                                                const RawGlyph* infos, std::size_t i, std::size_t count,
                                                std::string_view text, Good good)
{
    const GlyphStamp stamp = given;  // apart from what the pushes write
    return units_stay_finite(stamp) ? push_stamped_glyphs<false>(output, stamp, infos, i, count, text, good)
                                    : push_stamped_glyphs<true>(output, stamp, infos, i, count, text, good);
}

// The slack of the glyphs of one kept word (or space), wherever it stands, as the piece's
// glyphs take it when their advances stay as shaped (see shape_styled_piece): a word's last
// glyph ends its cluster, as the next piece starts one. `marks` is set where a glyph may be
// CJK punctuation. False, with the slack of some glyphs unset, at a no-break space.
bool give_initial_slack(PositionedGlyph* begin, PositionedGlyph* end, const SlackRule& rule, bool& marks)
{
    for (PositionedGlyph* g = begin; g != end; ++g) {
        const char32_t c = g->first_char;
        const bool ends_cluster = g + 1 == end || g[1].cluster_start != g->cluster_start;
        if (c < U'\u00A0' && c != U' ') {
            g->slack = cluster_slack(g->advance, rule, ends_cluster);
            continue;
        }
        if (c == U'\u00A0')
            return false;
        marks = marks || c >= U'\u00B7';
        g->slack = initial_slack(*g, rule, ends_cluster);
    }
    return true;
}

// The number of the slack rule of `key` on this thread: equal keys get one number while
// it is kept, and a number is never 0 nor given to another key, so that a kept word's
// glyphs carry the number of the rule their slack came from and each word and space
// joined is checked against it with one comparison.
std::uint64_t rule_number(const std::array<std::uint64_t, 7>& key)
{
    struct Numbered {
        std::array<std::uint64_t, 7> key;
        std::uint64_t number;
    };
    constexpr std::size_t kept_limit = 16;
    thread_local std::vector<Numbered> numbered;
    thread_local std::uint64_t last = 0;
    for (const Numbered& n : numbered)
        if (n.key == key)
            return n.number;
    if (numbered.size() >= kept_limit)
        numbered.clear();
    numbered.push_back({key, ++last});
    return last;
}

// The glyphs of `text` in `font`, shaped for the state, appended to `output` from the
// glyphs kept with its words when shape_raw joins it from their shapes and they all have
// a glyph: those of the stamp's font and size at the stamp's offset, made of a word's raw
// glyphs once as push_shaped_glyphs makes them, for a stamp of no shift at the word's
// start. False, with nothing appended, otherwise.
bool push_kept_word_glyphs(std::vector<PositionedGlyph>& output, const GlyphStamp& stamp, const text::Font& font,
                           std::string_view text, ShapingState& state)
{
    // The pieces of one text at a time: none is asked for while another is joined.
    thread_local std::vector<KeptWord> words;
    const auto make = [upem = stamp.upem](std::string_view word, const RawGlyphs& raw, WordGlyphs& made) {
        const GlyphStamp unplaced{nullptr, upem, 0, 0, 0, 0, true};
        std::vector<PositionedGlyph>& out = made.glyphs;
        out.reserve(raw.size());
        const auto found = [&raw](std::size_t k) { return raw[k].codepoint != 0; };
        if (push_stamped_glyphs<false>(out, unplaced, raw.data(), 0, raw.size(), word, found) != raw.size())
            return false;
        made.level = std::ranges::all_of(out, [](const PositionedGlyph& g) { return g.offset_y == 0; }) &&
                     std::ranges::is_sorted(out, {}, &PositionedGlyph::cluster_start) &&
                     std::ranges::is_sorted(out, {}, &PositionedGlyph::cluster_end);
        return true;
    };
    if (!kept_words(font, text, state.direction, state.script, state.language, state.features, make, words))
        return false;
    std::size_t count = 0;
    bool level = true;
    for (const KeptWord& word : words) {
        count += word.glyphs->glyphs.size();
        level = level && word.glyphs->level;
    }
    // Each piece's glyphs start at or after the end of the piece before.
    if (output.empty() && level)
        state.one_run_glyphs = count;
    else
        state.one_run_glyphs.reset();
    const SlackRule* const rule = state.slack_rule;
    bool finished = output.empty() && rule != nullptr;
    const std::uint64_t rule_id = finished ? rule_number(rule_key(*rule)) : 0;
    bool marks = false;
    if (const std::size_t wanted = output.size() + count; wanted > output.capacity())
        output.reserve(std::max(wanted, 2 * output.capacity()));
    for (const KeptWord& word : words) {
        WordGlyphs& made = *word.glyphs;
        // The word's glyphs take their slack with them: given again for another rule.
        if (finished && made.slack_rule != rule_id) {
            made.slack_marks = false;
            made.slack_whole =
                give_initial_slack(made.glyphs.data(), made.glyphs.data() + made.glyphs.size(), *rule, made.slack_marks);
            made.slack_rule = rule_id;
        }
        finished = finished && made.slack_whole;
        marks = marks || made.slack_marks;
        const std::size_t first = output.size();
        output.insert(output.end(), made.glyphs.begin(), made.glyphs.end());
        const std::size_t base = stamp.start_offset + word.start;
        for (PositionedGlyph* g = output.data() + first, *end = output.data() + output.size(); g != end; ++g) {
            g->font = stamp.font;
            g->draw_size = stamp.draw_size;
            g->cluster_start += base;
            g->cluster_end += base;
        }
    }
    if (finished)
        state.finished_glyphs = count;
    else
        state.finished_glyphs.reset();
    state.finished_marks = marks;
    return true;
}

// The face of a family for a variant, kept per thread for the book that chose it: every
// piece of text asks for its families, a book's pieces ask for a few, and the choice weighs
// every face of the family. A book's families hash takes in all the choice reads (each
// face's family, variant and traits, in the order they were added), so equal hashes give
// equal choices. The kept choices are let go when they grow many.
std::optional<text::FontId> family_face(const text::FontIndex& book, std::string_view name,
                                        const text::FontVariant& variant)
{
    struct Kept {
        platform::memo::Hash128 book;
        std::string name;
        text::FontVariant variant;
        std::optional<text::FontId> face;
    };
    constexpr std::size_t kept_limit = 64;
    thread_local std::vector<Kept> kept;
    const platform::memo::Hash128 book_hash = book.families_hash();
    for (const Kept& k : kept)
        if (k.book == book_hash && k.variant == variant && k.name == name)
            return k.face;
    const std::optional<text::FontId> face = text::font_book_select_family(book, name, variant);
    if (kept.size() >= kept_limit)
        kept.clear();
    kept.push_back({book_hash, std::string(name), variant, face});
    return face;
}

void shape_run_with_fallback(ShapingState& state, const text::FontFamilies& families, std::size_t& next_family,
                             std::string_view text, std::size_t start_offset)
{
    bool only_ignorable = true;
    for (std::size_t at = 0; at < text.size() && only_ignorable;) {
        // No ASCII character is default-ignorable: most texts end the scan at their first byte.
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80 && lead != '\t' && lead != '\n') {
            only_ignorable = false;
            break;
        }
        const char32_t c = char_at(text, at);
        only_ignorable = c == U'\t' || c == U'\n' || text::is_default_ignorable(c);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        auto i = static_cast<std::int32_t>(at);
        U8_FWD_1(bytes, i, static_cast<std::int32_t>(text.size()));
        at = static_cast<std::size_t>(i);
    }
    if (only_ignorable)
        return;

    const text::FontIndex& book = state.fonts.font_book();
    std::optional<text::Font> font;
    const text::FontFamily* family = nullptr;
    while (!font && next_family < families.size()) {
        const text::FontFamily& candidate = families[next_family++];
        const auto id = family_face(book, candidate.name, state.variant);
        if (!id)
            continue;
        auto loaded = state.fonts.font(*id);
        if (!loaded || is_used(state, *loaded))
            continue;
        font = std::move(loaded);
        family = candidate.covers ? &candidate : nullptr;
    }
    if (!font && state.use_fallback) {
        const text::FontDescription* like = state.used_fonts.empty() ? nullptr : &state.used_fonts.front().description();
        if (const auto id = text::font_book_select_fallback(book, like, state.variant, text))
            if (auto loaded = state.fonts.font(*id); loaded && !is_used(state, *loaded))
                font = std::move(loaded);
    }
    if (!font) {
        if (!state.used_fonts.empty())
            push_notdef_glyphs(state, state.used_fonts.front(), text, start_offset);
        return;
    }
    if (state.direction != Direction::Ltr && state.direction != Direction::Rtl)
        throw utils::InternalFault("not implemented: vertical text layout");
    const ScriptShift shift = apply_script_shift(state, *font, text);
    const double upem = font->units_per_em();
    const bool ltr = state.direction == Direction::Ltr;
    const GlyphStamp stamp{keep_glyph_font(state.output_fonts, *font), upem, shift.x, shift.y,
                           finite_or_zero(state.text_size * shift.scale), start_offset, ltr};
    // Text that every font covers, unshifted, is joined from the glyphs kept with its words.
    // Nothing on that road reads the fonts in use, so the font joins them only off it.
    if (family == nullptr && shift.x == 0 && shift.y == 0 && units_stay_finite(stamp) &&
        push_kept_word_glyphs(state.output, stamp, *font, text, state)) {
        if (shift.feature_added)
            state.features.pop_back();
        return;
    }
    if (family == nullptr)
        state.used_fonts.push_back(*font);
    const RawGlyphs raw = shape_raw(*font, text, state.direction, state.script, state.language, state.features);
    if (shift.feature_added)
        state.features.pop_back();

    const auto count = raw.size();
    const RawGlyph* infos = raw.data();
    auto good = [&](std::size_t i) {
        return infos[i].codepoint != 0 && (family == nullptr || covers_char(family, text, infos[i].cluster));
    };
    if (const std::size_t wanted = state.output.size() + count; wanted > state.output.capacity())
        state.output.reserve(std::max(wanted, 2 * state.output.capacity()));

    for (std::size_t i = 0; i < count;) {
        i = family == nullptr ? push_shaped_glyphs(state.output, stamp, infos, i, count, text,
                                                   [infos](std::size_t k) { return infos[k].codepoint != 0; })
                              : push_shaped_glyphs(state.output, stamp, infos, i, count, text, good);
        if (i == count)
            break;
        // A run of bad glyphs, whole clusters, up to the next good glyph.
        std::size_t j = i + 1;
        while (j < count && (!good(j) || infos[j].cluster == infos[j - 1].cluster))
            ++j;
        std::size_t lo = infos[i].cluster;
        for (std::size_t k = i; k < j; ++k)
            lo = std::min<std::size_t>(lo, infos[k].cluster);
        const std::size_t hi =
            ltr ? (j < count ? infos[j].cluster : text.size()) : (i > 0 ? infos[i - 1].cluster : text.size());
        while (!state.output.empty() && state.output.back().cluster_start >= start_offset + lo &&
               state.output.back().cluster_start < start_offset + hi)
            state.output.pop_back();
        if (hi <= lo)
            throw utils::InternalFault("the shaper gave clusters out of order");
        std::size_t rest = next_family;
        shape_run_with_fallback(state, families, rest, text.substr(lo, hi - lo), start_offset + lo);
        i = j;
    }
    if (!state.used_fonts.empty())
        state.used_fonts.pop_back();
}

} // namespace

const text::Font* keep_glyph_font(GlyphFonts& fonts, const text::Font& font)
{
    for (const auto& kept : fonts)
        if (text::font_eq(*kept, font))
            return kept.get();
    fonts.push_back(std::make_unique<const text::Font>(font));
    return fonts.back().get();
}

GlyphList::GlyphList(std::vector<PositionedGlyph> glyphs, GlyphFonts fonts, bool one_run)
    : m_count(glyphs.size()), m_visible_end(glyphs.size())
{
    if (!glyphs.empty())
        m_store = utils::Rc<Store>::make(std::move(glyphs), std::move(fonts), one_run);
}

GlyphList::Store::Store(std::span<const PositionedGlyph> stretch, const Store& from)
    : glyphs(stretch.begin(), stretch.end())
{
    for (PositionedGlyph& g : glyphs) {
        const auto kept = std::find_if(from.fonts.begin(), from.fonts.end(),
                                       [&](const auto& font) { return font.get() == g.font; });
        if (kept == from.fonts.end())
            throw utils::InternalFault("a glyph's font is not kept by its glyph list");
        g.font = keep_glyph_font(fonts, **kept);
    }
}

const PositionedGlyph& GlyphList::at(std::size_t i) const
{
    if (i >= m_count)
        throw utils::InternalFault("a glyph index past the end of its glyph list");
    return all()[i];
}

void GlyphList::set_visible(std::size_t start, std::size_t end) noexcept
{
    m_visible_end = std::min(end, m_count);
    m_visible_start = std::min(start, m_visible_end);
}

GlyphList GlyphList::slice_visible(std::size_t start, std::size_t end) const
{
    GlyphList out;
    end = std::min(end, m_visible_end - m_visible_start);
    start = std::min(start, end);
    out.m_store = m_store;
    out.m_first = m_first + m_visible_start + start;
    out.m_count = end - start;
    out.m_visible_end = out.m_count;
    return out;
}

std::span<PositionedGlyph> GlyphList::all_mut()
{
    if (!m_store)
        return {};
    if (!m_store.is_unique() || m_first != 0 || m_count != m_store->glyphs.size()) {
        m_store = utils::Rc<Store>::make(all(), *m_store);
        m_first = 0;
    }
    Store& store = m_store.make_mut();
    store.one_run = false;
    return {store.glyphs.data(), m_count};
}

CjkPunctuation cjk_punctuation_for(const text::Lang& lang, const std::optional<text::Region>& region)
{
    if (lang.as_str() == "ja")
        return CjkPunctuation::Japanese;
    if (lang.as_str() == "zh" && region && (region->as_str() == "TW" || region->as_str() == "HK"))
        return CjkPunctuation::TraditionalChinese;
    return CjkPunctuation::Default;
}

// What shaping a piece reads of its styles: found once for a piece of text, and taken
// again for each part of it that is shaped anew (a word cut at a line's end).
struct PieceStyle {
    AbsLength size;
    text::FontVariant variant;
    std::vector<text::ShapingFeature> features;
    bool use_fallback = true;
    std::optional<text::ShiftSettings> script_shift;
    text::FontFamilies families;
    Length tracking;
    Rel spacing;
    text::Lang lang = text::Lang::english;
    std::optional<text::Region> region;
    hb_script_t script = HB_SCRIPT_INVALID;
    hb_language_t language = nullptr;
    std::optional<TextFrameStyles> frame;  // what the frames of its lines read
};

namespace {

// A piece style with the font families it names held by itself: the style read from a
// chain borrows them from the chain's lists, which a style kept past that chain outlives.
struct KeptPieceStyle {
    PieceStyle style;
    std::vector<text::FontFamily> listed;
    std::vector<text::FontFamily> fallback;
};

void read_piece_style(const fnd::StyleChain& styles, PieceStyle* style)
{
    style->size = text::scaled_text_size(styles);
    style->variant = text::text_font_variant(styles);
    style->features = text::text_font_features(styles);
    style->use_fallback = text::text_style<bool, "fallback", &fnd::text_fields::flag_default<true>>(styles);
    style->script_shift = text::get_text_shift(styles);
    style->families = text::text_font_families(styles);
    style->tracking = text::text_style<Length, "tracking", &fnd::text_fields::zero_length>(styles);
    style->spacing = text::get_text_spacing(styles);
    style->lang = text::get_text_lang(styles);
    style->region = text::get_text_region(styles);
    if (const text::TextScript chosen = text::get_text_script(styles); chosen.script)
        style->script =
            hb_script_from_string(chosen.script->as_str().data(), static_cast<int>(chosen.script->as_str().size()));
    style->language = text::shaping_language(styles);
    style->frame.emplace(read_text_frame_styles(styles));
}

// The style of a chain, read once per thread for each chain hash: the pieces of a book
// share a few chains, and reading one asks some twenty properties. A chain's hash takes in
// every entry of every link (a font list's covers among them), and the style reads nothing
// but the chain, so equal hashes give equal styles. The kept styles are dropped when they
// grow many.
std::shared_ptr<const PieceStyle> piece_style_of(const fnd::StyleChain& styles)
{
    constexpr std::size_t kept_limit = 512;
    thread_local std::unordered_map<platform::memo::Hash128, std::shared_ptr<const PieceStyle>,
                                    platform::memo::Hash128Hasher>
        kept;
    const platform::memo::Hash128 key = fnd::style_chain_hash(styles);
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    auto holder = std::make_shared<KeptPieceStyle>();
    read_piece_style(styles, &holder->style);
    const text::FontFamilies families = holder->style.families;
    holder->listed.assign(families.listed.begin(), families.listed.end());
    holder->fallback.assign(families.fallback.begin(), families.fallback.end());
    holder->style.families = text::FontFamilies{holder->listed, holder->fallback};
    if (kept.size() >= kept_limit)
        kept.clear();
    std::shared_ptr<const PieceStyle> style(holder, &holder->style);
    kept.emplace(key, style);
    return style;
}

ShapingResult shape_styled_piece(const FontHost& fonts, std::string_view text, std::size_t start_offset,
                                 const fnd::StyleChain& styles, std::shared_ptr<const PieceStyle> style,
                                 Direction direction, const model::JustificationLimits& limits)
{
    const AbsLength size = style->size;
    ShapingState state{fonts, styles};
    state.text_size = size.to_pt();
    state.variant = style->variant;
    state.features = style->features;
    state.use_fallback = style->use_fallback;
    state.direction = direction;
    state.script_shift = style->script_shift;
    state.script = style->script;
    state.language = style->language;

    const double size_raw = size.to_raw();
    auto in_em = [&](Length length) {
        return finite_or_zero(length.abs.to_raw() / size_raw) + length.em.get();
    };
    const double tracking = in_em(style->tracking);
    const Rel spacing = style->spacing;
    const double spacing_em = in_em(spacing.abs);

    const text::Lang lang = style->lang;
    const std::optional<text::Region> region = style->region;
    const CjkPunctuation convention = cjk_punctuation_for(lang, region);
    const SlackRule rule(convention, limits, size_raw);
    // Adding no tracking and scaling spaces by one with nothing added leaves every
    // advance as it is.
    if (tracking == 0 && spacing.rel.value == 1.0 && spacing_em == 0)
        state.slack_rule = &rule;
    if (!text.empty()) {
        std::size_t next = 0;
        shape_run_with_fallback(state, style->families, next, text, start_offset);
    }

    std::vector<PositionedGlyph>& glyphs = state.output;
    // Walked by pointer: the font calls for a no-break space would otherwise make every
    // glyph read the vector's bounds again. Glyphs that one join of kept words gave their
    // slack are done.
    const bool finished = state.finished_glyphs == glyphs.size();
    PositionedGlyph* const end = finished ? glyphs.data() : glyphs.data() + glyphs.size();
    // Whether a glyph may be CJK punctuation (none is below the middle dot).
    bool marks = finished && state.finished_marks;
    for (PositionedGlyph* g = glyphs.data(); g != end; ++g) {
        const char32_t c = g->first_char;
        const bool last = g + 1 == end;
        const bool ends_cluster = last || g[1].cluster_start != g->cluster_start;
        if (c < U'\u00A0' && c != U' ') {
            // Most glyphs: no space and no CJK mark, which only tracking changes.
            g->advance = finite_or_zero(ends_cluster && !last ? g->advance + tracking : g->advance);
            g->slack = cluster_slack(g->advance, rule, ends_cluster);
            continue;
        }
        marks = marks || c >= U'\u00B7';
        if (c == U'\u00A0') {
            const auto space = g->font->glyph_of(U' ');
            const auto nbsp = g->font->glyph_of(U'\u00A0');
            if (space && nbsp)
                if (const auto a = text::font_glyph_advance(*g->font, *space), b = text::font_glyph_advance(*g->font, *nbsp);
                    a && b)
                    g->advance -= *b - *a;
        }
        double advance = g->advance;
        if (is_space(c))
            advance = advance * spacing.rel.value + spacing_em;
        if (ends_cluster && !last)
            advance += tracking;
        g->advance = finite_or_zero(advance);
        // The slack from the advance as spacing and tracking left it.
        g->slack = initial_slack(*g, rule, ends_cluster);
    }
    if (marks)
        compress_cjk_punctuation(glyphs, convention);

    ShapingResult out;
    out.start_offset = start_offset;
    out.text = text;
    out.direction = direction;
    out.lang = lang;
    out.region = region;
    out.styles = styles;
    out.font_variant = state.variant;
    const bool one_run = state.one_run_glyphs == glyphs.size();
    out.glyphs = GlyphList(std::move(glyphs), std::move(state.output_fonts), one_run);
    out.piece_style = std::move(style);
    return out;
}

} // namespace

ShapingResult shape_text_piece(const FontHost& fonts, std::string_view text, std::size_t start_offset,
                               const fnd::StyleChain& styles, Direction direction,
                               const model::JustificationLimits& limits)
{
    return shape_styled_piece(fonts, text, start_offset, styles, piece_style_of(styles), direction, limits);
}

AbsLength shaped_text_size(const ShapingResult& shaped)
{
    return shaped.piece_style ? shaped.piece_style->size : text::scaled_text_size(shaped.styles);
}

const TextFrameStyles* shaped_frame_styles(const ShapingResult& shaped) noexcept
{
    return shaped.piece_style && shaped.piece_style->frame ? &*shaped.piece_style->frame : nullptr;
}

ShapingResult shape_text_piece_again(const FontHost& fonts, const ShapingResult& shaped, std::string_view text,
                                     std::size_t start_offset, const model::JustificationLimits& limits)
{
    return shape_styled_piece(fonts, text, start_offset, shaped.styles,
                              shaped.piece_style ? shaped.piece_style : piece_style_of(shaped.styles),
                              shaped.direction, limits);
}

namespace {

std::uint64_t fragment_key(std::size_t start, std::size_t end)
{
    // A paragraph's text is far below 4 GiB; beyond, a key merely misses its shape.
    return (static_cast<std::uint64_t>(start) << 32) ^ static_cast<std::uint64_t>(end);
}

} // namespace

const ShapingResult* FragmentShapes::find(std::size_t start, std::size_t end) const
{
    const auto found = m_shapes.find(fragment_key(start, end));
    if (found == m_shapes.end() || found->second.start_offset != start ||
        found->second.start_offset + found->second.text.size() != end)
        return nullptr;
    return &found->second;
}

const ShapingResult& FragmentShapes::keep(std::size_t start, std::size_t end, ShapingResult shaped)
{
    return m_shapes.insert_or_assign(fragment_key(start, end), std::move(shaped)).first->second;
}

bool shapes_alike_in_parts(const fnd::StyleChain& styles)
{
    const Length tracking = text::text_style<Length, "tracking", &fnd::text_fields::zero_length>(styles);
    return tracking.abs.to_raw() == 0 && tracking.em.get() == 0 && !text::get_text_shift(styles);
}

namespace {

// The first character from byte `at` on (before `end`) that starts a new piece: of another
// bidi level than `level` (`levels`, of the bytes up to `end`, none when the text has one level) or,
// when pieces are cut `by_script`, of a script of its own other than `script`, the last
// such script before it, which the characters taken update. `end` when there is none.
// Apart from the piece's shaping, so that the scan's values stay in registers.
[[gnu::noinline]] std::size_t piece_boundary(const std::uint8_t* bytes, std::size_t at, std::size_t end,
                                             std::span<const std::uint8_t> levels, bool by_script,
                                             std::uint8_t level, std::uint8_t& script)
{
    std::uint8_t last = script;
    const bool one_level = levels.empty();
    for (std::size_t next = at; at < end; at = next) {
        char32_t c = bytes[at];
        // ASCII cuts no piece of one level that is Latin or has no script yet (nor one cut
        // by level alone): its letters are Latin, its other characters Common. Passed over
        // without decoding, up to the next character beyond it: a byte at a time up to the
        // first letter of a piece of no script yet, then eight at a time.
        if (c < 0x80 && one_level && (!by_script || last == USCRIPT_LATIN || last == USCRIPT_UNKNOWN)) {
            if (by_script && last == USCRIPT_UNKNOWN) {
                for (; next < end && bytes[next] < 0x80 && last == USCRIPT_UNKNOWN; ++next)
                    if (static_cast<std::uint8_t>((bytes[next] | 0x20) - 'a') < 26)
                        last = USCRIPT_LATIN;
                if (last == USCRIPT_UNKNOWN)
                    continue;
            }
            constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
            for (std::uint64_t eight = 0; next + 8 <= end; next += 8) {
                std::memcpy(&eight, bytes + next, sizeof eight);
                if ((eight & high_bits) != 0)
                    break;
            }
            while (next < end && bytes[next] < 0x80)
                ++next;
            continue;
        }
        if (c < 0x80) {
            ++next;
        } else {
            auto i = static_cast<std::int32_t>(at);
            UChar32 decoded = 0;
            U8_NEXT(bytes, i, static_cast<std::int32_t>(end), decoded);
            next = static_cast<std::size_t>(i);
            c = decoded < 0 ? U'\uFFFD' : static_cast<char32_t>(decoded);
        }
        if (!levels.empty() && levels[at] != level)
            break;
        const std::uint8_t char_script = script_of(c);
        const bool neutral =
            char_script == USCRIPT_COMMON || char_script == USCRIPT_INHERITED || char_script == USCRIPT_UNKNOWN;
        if (by_script && !neutral) {
            if (last != USCRIPT_UNKNOWN && char_script != last)
                break;
            last = char_script;
        }
    }
    script = last;
    return at;
}

} // namespace

std::vector<ShapedPiece> shape_paragraph_span(const FontHost& fonts, std::string_view paragraph, const BidiInfo* bidi,
                                              Direction base, std::size_t start, std::size_t end,
                                              const fnd::StyleChain& styles, const model::JustificationLimits& limits)
{
    const std::uint8_t base_level = base == Direction::Rtl ? 1 : 0;
    auto level_at = [&](std::size_t at) { return bidi ? bidi->levels[at] : base_level; };
    auto piece = [&](std::size_t from, std::size_t to, std::uint8_t level) {
        return ShapedPiece{from, to,
                           shape_text_piece(fonts, paragraph.substr(from, to - from), from, styles,
                                            level & 1 ? Direction::Rtl : Direction::Ltr, limits)};
    };
    std::vector<ShapedPiece> out;
    if (start == end) {
        out.push_back(piece(start, end, 0));
        return out;
    }
    const bool by_script = !text::get_text_script(styles).script.has_value();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(paragraph.data());
    if (end > paragraph.size() || (bidi && bidi->levels.size() < end))
        throw utils::InternalFault("a span of a paragraph past its text or its bidi levels");
    const std::span<const std::uint8_t> levels = bidi ? std::span(bidi->levels).first(end) : std::span<const std::uint8_t>();
    std::size_t piece_start = start;
    std::uint8_t level = level_at(start);
    std::uint8_t script = USCRIPT_UNKNOWN;
    for (std::size_t here = start;;) {
        here = piece_boundary(bytes, here, end, levels, by_script, level, script);
        if (here == end)
            break;
        out.push_back(piece(piece_start, here, level));
        piece_start = here;
        level = level_at(here);
        script = USCRIPT_UNKNOWN;
    }
    out.push_back(piece(piece_start, end, level));
    return out;
}

} // namespace tessary::layout::inline_
