// line.cpp - building the candidate and final lines of a paragraph.
//
// Notes: a line is built in visual order, one directional run after the other; within a
// run the prepared pieces are walked in text order and the run's entries are reversed
// afterwards when it runs right to left. Two positions trim the line: the content end
// (pieces are cut there; a forced break's newline is left out) and the visible end (glyphs
// after it are hidden; trailing spaces before a plain break stay in the text but add no
// width). Nothing of the prepared paragraph is changed: every change goes to a copy.
#include "tessary/layout/inline/line.hpp"

#include "tessary/foundations/values/graphemes.hpp"

#include "tessary/layout/inline/line_segmenter.hpp"
#include "tessary/layout/inline/shaped_text.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/font_fallback.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tessary::layout::inline_ {

namespace {

double line_finite_or_zero(double v) noexcept { return std::isfinite(v) ? v : 0.0; }

constexpr std::string_view repeated_hyphen_text = "-";
constexpr std::string_view end_hyphen_text = "\u00AD";

// The character that starts at `at`, and the one that ends at `end`.
char32_t line_char_at(std::string_view text, std::size_t at) noexcept
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto i = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(bytes, i, static_cast<std::int32_t>(text.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

char32_t line_char_before(std::string_view text, std::size_t end, std::size_t& start) noexcept
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (bytes[end - 1] < 0x80) {  // ASCII: the byte is the character
        start = end - 1;
        return bytes[end - 1];
    }
    auto i = static_cast<std::int32_t>(end);
    UChar32 c = 0;
    U8_PREV(bytes, 0, i, c);
    start = static_cast<std::size_t>(i);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

std::optional<char32_t> last_char(std::string_view text) noexcept
{
    if (text.empty())
        return std::nullopt;
    std::size_t start = 0;
    return line_char_before(text, text.size(), start);
}

bool is_cj_char(char32_t c) noexcept
{
    // No character below the CJK radicals is of these scripts: the script lookup is spared
    // for the text of most lines.
    if (c < U'\u2E80')
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    return c == U'\u30FC' ||
           (U_SUCCESS(status) && (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA));
}

// Trailing characters of [start, end) that `drop` selects, cut off; at least `start`.
template <typename Drop>
std::size_t trim_back(std::string_view text, std::size_t start, std::size_t end, Drop&& drop)
{
    while (end > start) {
        std::size_t before = 0;
        const char32_t c = line_char_before(text, end, before);
        if (before < start || !drop(c))
            break;
        end = before;
    }
    return end;
}

bool is_forced_break_char(char32_t c) noexcept
{
    const LineBreakClass cls = line_break_class(c);
    return cls == LineBreakClass::BK || cls == LineBreakClass::CR || cls == LineBreakClass::LF ||
           cls == LineBreakClass::NL;
}

bool is_white_space_or_zwsp(char32_t c) noexcept { return c == U'\u200B' || is_white_space(c); }

// The last entry that is not a tag, or none.
template <typename Entries>
auto* last_non_tag(Entries& entries) noexcept
{
    using Entry = std::remove_reference_t<decltype(entries[0])>;
    for (std::size_t i = entries.size(); i-- > 0;)
        if (!std::holds_alternative<TagMark>(entries[i].piece()))
            return &entries[i];
    return static_cast<Entry*>(nullptr);
}

template <typename Entries>
auto* first_non_tag(Entries& entries) noexcept
{
    using Entry = std::remove_reference_t<decltype(entries[0])>;
    for (auto& entry : entries)
        if (!std::holds_alternative<TagMark>(entry.piece()))
            return &entry;
    return static_cast<Entry*>(nullptr);
}

const ShapingResult* text_of(const LineEntry* entry) noexcept
{
    if (entry == nullptr)
        return nullptr;
    const auto* run = std::get_if<TextRun>(&entry->piece());
    return run ? &run->shaped : nullptr;
}

bool covers_hyphen(const text::FontFamily& family)
{
    const foundations::Regex* expression = text::font_family_covers(family);
    return expression == nullptr || expression->find_at(repeated_hyphen_text, 0).has_value();
}

// The hyphen the line adds, from the first font of the run's families (then the fallback
// font, when allowed) that has a glyph and an advance for U+002D; none without such a font.
std::optional<ShapingResult> make_hyphen_item(const FontHost& fonts, const ShapingResult& from, bool at_end,
                                              std::size_t content_end, bool fallback)
{
    const auto hyphen_in = [&](text::FontId id) -> std::optional<ShapingResult> {
        const std::optional<text::Font> font = fonts.font(id);
        if (!font)
            return std::nullopt;
        const auto glyph = font->glyph_of(U'-');
        if (!glyph)
            return std::nullopt;
        const auto advance = text::font_glyph_advance(*font, *glyph);
        if (!advance)
            return std::nullopt;
        const std::string_view text = at_end ? end_hyphen_text : repeated_hyphen_text;
        GlyphFonts kept;
        PositionedGlyph g{.font = keep_glyph_font(kept, *font)};
        g.advance = line_finite_or_zero(*advance);
        g.draw_size = shaped_text_size(from).to_pt();
        g.cluster_start = content_end;
        g.cluster_end = content_end + text.size();
        g.first_char = at_end ? U'\u00AD' : U'-';
        g.glyph_index = static_cast<std::uint16_t>(*glyph);
        g.break_safe_before = true;
        g.char_script = USCRIPT_COMMON;
        ShapingResult out;
        out.start_offset = content_end;
        out.text = text;
        out.direction = from.direction;
        out.lang = from.lang;
        out.region = from.region;
        out.styles = from.styles;
        out.font_variant = from.font_variant;
        out.piece_style = from.piece_style;
        out.glyphs = GlyphList(std::vector<PositionedGlyph>{g}, std::move(kept));
        return out;
    };
    // The fallback font is looked up only when no family serves: the search of the whole
    // book is the costly part, and a line ending in a hyphen is laid out many times.
    const text::FontIndex& book = fonts.font_book();
    const text::FontFamilies families = text::text_font_families(from.styles);
    for (std::size_t i = 0; i < families.size(); ++i)
        if (covers_hyphen(families[i]))
            if (const auto id = text::font_book_select_family(book, families[i].name, from.font_variant))
                if (auto hyphen = hyphen_in(*id))
                    return hyphen;
    if (fallback)
        if (const auto id = text::font_book_select_fallback(book, nullptr, from.font_variant, repeated_hyphen_text))
            return hyphen_in(*id);
    return std::nullopt;
}

// make_hyphen_item through the paragraph's hyphens: found by the settings it reads, then
// placed at `content_end`.
// The paragraph's hyphen for the settings of `from`, at offset 0 (none when no font has one).
const std::optional<ShapingResult>& hyphen_at_zero(const InlineSetup& setup, const ShapingResult& from, bool at_end,
                                                   bool fallback)
{
    std::vector<HyphenShapes::Entry>& entries = setup.hyphens.entries;
    auto found = std::find_if(entries.begin(), entries.end(), [&](const HyphenShapes::Entry& e) {
        return e.styles == from.styles && e.variant == from.font_variant && e.direction == from.direction &&
               e.lang == from.lang && e.region == from.region && e.at_end == at_end && e.fallback == fallback;
    });
    if (found == entries.end()) {
        entries.push_back({from.styles, from.font_variant, from.direction, from.lang, from.region, at_end, fallback,
                           make_hyphen_item(*setup.fonts, from, at_end, 0, fallback)});
        found = entries.end() - 1;
    }
    return found->hyphen;
}

std::optional<ShapingResult> hyphen_item(const InlineSetup& setup, const ShapingResult& from, bool at_end,
                                         std::size_t content_end, bool fallback)
{
    const std::optional<ShapingResult>& found = hyphen_at_zero(setup, from, at_end, fallback);
    if (!found)
        return std::nullopt;
    ShapingResult out = *found;
    out.start_offset = content_end;
    for (PositionedGlyph& g : out.glyphs.all_mut()) {
        g.cluster_start += content_end;
        g.cluster_end += content_end;
    }
    return out;
}

bool repeats_hyphen(const text::Lang& lang, std::string_view line_text)
{
    static constexpr std::array<std::string_view, 6> always = {"cs", "dsb", "hr", "pl", "pt", "sk"};
    const std::string_view code = lang.as_str();
    if (std::find(always.begin(), always.end(), code) != always.end())
        return true;
    return code == "es" && !line_text.empty() &&
           !u_hasBinaryProperty(static_cast<UChar32>(line_char_at(line_text, 0)), UCHAR_UPPERCASE);
}

// An empty text run of the piece's settings, for a line that holds no text.
ShapingResult empty_copy(const ShapingResult& of)
{
    ShapingResult out;
    out.start_offset = of.start_offset;
    out.direction = of.direction;
    out.lang = of.lang;
    out.region = of.region;
    out.styles = of.styles;
    out.font_variant = of.font_variant;
    out.piece_style = of.piece_style;
    return out;
}

// Whether [from, to) of the text holds only default-ignorable characters.
bool only_ignorable(std::string_view text, std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at < to && at < text.size();) {
        const char32_t c = line_char_at(text, at);
        if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            return false;
        at += U8_LENGTH(c);
    }
    return true;
}

// Hides the glyphs whose cluster ends after `visible_end`. The shaper drops
// default-ignorable characters (U+200B among them) and their bytes join the cluster
// before them; such a cluster stays visible when only those bytes lie past the end.
void narrow_visible(ShapingResult& shaped, std::string_view paragraph, std::size_t visible_end)
{
    const std::span<const PositionedGlyph> glyphs = shaped.glyphs.visible();
    const std::size_t base = shaped.glyphs.visible_start();
    auto shown = [&](const PositionedGlyph& g) {
        return g.cluster_end <= visible_end ||
               (g.cluster_start < visible_end && only_ignorable(paragraph, visible_end, g.cluster_end));
    };
    // The first glyph shown and the last, each sought from its end.
    std::size_t first = 0;
    while (first < glyphs.size() && !shown(glyphs[first]))
        ++first;
    if (first == glyphs.size()) {
        shaped.glyphs.set_visible(shaped.glyphs.size(), shaped.glyphs.size());
        return;
    }
    std::size_t last = glyphs.size() - 1;
    while (!shown(glyphs[last]))
        --last;
    shaped.glyphs.set_visible(base + first, base + last + 1);
}

struct Trim {
    std::size_t content_end = 0;
    std::size_t visible_end = 0;
};

struct Fallback {
    std::optional<ShapingResult> run;
    std::uint64_t order_key = 0;
};

void collect_line_run(std::vector<LineEntry>& entries, const InlineSetup& setup, std::size_t run_start,
                      std::size_t run_end, bool rtl, Trim trim, Fallback& fallback)
{
    const std::size_t mark = entries.size();
    std::size_t first = 0;
    if (run_start != 0 && run_start < setup.piece_at_byte.size())
        first = setup.piece_at_byte[run_start];
    for (std::size_t i = first; i < setup.pieces.size(); ++i) {
        const SetupPiece& piece = setup.pieces[i];
        if (!(piece.start < run_end || piece.end <= run_end))
            break;
        const std::uint64_t key = i + 1;
        const auto* run = std::get_if<TextRun>(&piece.piece);
        if (run == nullptr) {
            entries.push_back(LineEntry::borrowed(key, piece.piece));
            continue;
        }
        const std::size_t cut_start = std::max(run_start, piece.start);
        const std::size_t cut_end = std::min({piece.end, run_end, trim.content_end});
        if (cut_start >= cut_end) {
            fallback.run = empty_copy(run->shaped);
            fallback.order_key = key;
            continue;
        }
        if (piece.start < run_start || cut_end < piece.end)
            entries.push_back(LineEntry::owned(
                key, TextRun{reshape_sub_range(run->shaped, *setup.fonts, setup.config->justification_limits,
                                               cut_start, cut_end, &setup.fragments)}));
        else
            entries.push_back(LineEntry::borrowed(key, piece.piece));
        if (trim.visible_end < run_end)
            narrow_visible(*entries.back().own_text(), setup.text, trim.visible_end);
    }
    if (rtl)
        std::reverse(entries.begin() + static_cast<std::ptrdiff_t>(mark), entries.end());
}

constexpr std::array<char32_t, 12> opening_marks = {U'\u201C', U'\u2018', U'\u300A', U'\u3008', U'\uFF08', U'\u300E',
                                                    U'\u300C', U'\u3010', U'\u3016', U'\u3014', U'\uFF3B', U'\uFF5B'};
constexpr std::array<char32_t, 20> closing_marks = {U'\u201D', U'\u2019', U'\uFF0C', U'\uFF0E', U'\u3002',
                                                    U'\u3001', U'\uFF1A', U'\uFF1B', U'\u300B', U'\uFF09',
                                                    U'\u300F', U'\u300D', U'\u3011', U'\u3017', U'\u3015',
                                                    U'\u3009', U'\uFF3D', U'\uFF5D', U'\uFF1F', U'\uFF01'};
// The opening marks whose left half always shrinks away at a line start.
constexpr std::array<char32_t, 10> full_opening_marks = {U'\uFF08', U'\uFF3B', U'\uFF5B', U'\u3008', U'\u300A',
                                                         U'\u300C', U'\u300E', U'\u3010', U'\u3014', U'\u3016'};

template <std::size_t N>
bool is_one_of(char32_t c, const std::array<char32_t, N>& set) noexcept
{
    return std::find(set.begin(), set.end(), c) != set.end();
}

static_assert(std::ranges::min(opening_marks) >= U'\u2018' && std::ranges::min(closing_marks) >= U'\u2018');

// Whether the character is one of the marks, which all lie from U+2018 on.
template <std::size_t N>
bool is_mark_of(char32_t c, const std::array<char32_t, N>& marks) noexcept
{
    return c >= U'\u2018' && is_one_of(c, marks);
}

void compress_line_start(std::vector<LineEntry>& entries, bool cjk_latin)
{
    LineEntry* entry = first_non_tag(entries);
    const ShapingResult* shaped = text_of(entry);
    if (shaped == nullptr || shaped->glyphs.visible().empty())
        return;
    const PositionedGlyph& g = shaped->glyphs.visible().front();
    const bool quote = (g.first_char == U'\u2018' || g.first_char == U'\u201C') && g.advance + g.slack.stretch_left == 1.0;
    if (is_one_of(g.first_char, full_opening_marks) || quote) {
        PositionedGlyph& m = entry->own_text()->glyphs.visible_mut().front();
        m.advance -= m.slack.shrink_left;
        m.offset_x -= m.slack.shrink_left;
        m.slack.shrink_left = 0;
    } else if (cjk_latin && is_cj_glyph(g) && g.offset_x > 0) {
        PositionedGlyph& m = entry->own_text()->glyphs.visible_mut().front();
        m.advance -= m.offset_x;
        m.offset_x = 0;
        m.slack.shrink_left = 0;
    }
}

void compress_line_end(std::vector<LineEntry>& entries, bool cjk_latin)
{
    LineEntry* entry = last_non_tag(entries);
    const ShapingResult* shaped = text_of(entry);
    if (shaped == nullptr || shaped->glyphs.visible().empty())
        return;
    const PositionedGlyph& g = shaped->glyphs.visible().back();
    if (is_closing_cjk_mark(g.first_char, g.advance, g.slack.stretch_right,
                            cjk_punctuation_for(shaped->lang, shaped->region))) {
        PositionedGlyph& m = entry->own_text()->glyphs.visible_mut().back();
        m.advance -= m.slack.shrink_right;
        m.slack.shrink_right = 0;
    } else if (cjk_latin && is_cj_glyph(g) && g.advance - g.offset_x > 1.0) {
        PositionedGlyph& m = entry->own_text()->glyphs.visible_mut().back();
        m.advance -= m.advance - m.offset_x - 1.0;
        m.slack.shrink_right = 0;
    }
}

bool has_tracking_limits(const model::JustificationLimits& limits) noexcept
{
    if (!limits.tracking)
        return false;
    const auto& t = *limits.tracking;
    return t.min.abs.to_raw() != 0 || t.min.em.get() != 0 || t.max.abs.to_raw() != 0 || t.max.em.get() != 0;
}

template <typename Part>
AbsLength sum_entries(std::span<const LineEntry> entries, Part&& part)
{
    double total = 0;  // pt
    for (const LineEntry& entry : entries) {
        total += part(entry.piece());
        if (std::isnan(total))
            total = 0;
    }
    return AbsLength::pt(total);
}

template <typename Slack>
double glyph_sum(const InlinePiece& piece, Slack&& slack)
{
    const auto* run = std::get_if<TextRun>(&piece);
    if (run == nullptr)
        return 0;
    double sum = 0;
    for (const PositionedGlyph& g : run->shaped.glyphs.visible())
        sum += line_finite_or_zero(slack(g) * g.draw_size);
    return sum;
}

} // namespace

bool detail::is_white_space_beyond_ascii(char32_t c) noexcept
{
    return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

ShapingResult* LineEntry::own_text()
{
    if (!std::holds_alternative<TextRun>(piece()))
        return nullptr;
    if (!m_owned)
        m_owned = std::make_unique<InlinePiece>(*m_borrowed);
    return &std::get<TextRun>(*m_owned).shaped;
}

bool is_cj_glyph(const PositionedGlyph& g) noexcept
{
    return g.char_script == USCRIPT_HAN || g.char_script == USCRIPT_HIRAGANA || g.char_script == USCRIPT_KATAKANA ||
           g.first_char == U'\u30FC';
}

AbsLength line_items_width(std::span<const LineEntry> entries)
{
    return sum_entries(entries, [](const InlinePiece& piece) -> double {
        if (const auto* space = std::get_if<FixedSpace>(&piece))
            return space->amount.to_pt();
        if (const auto* frame = std::get_if<FrameBox>(&piece))
            return frame->frame.size().x.to_pt();
        return glyph_sum(piece, [](const PositionedGlyph& g) { return g.advance; });
    });
}

AbsLength line_items_stretchability(std::span<const LineEntry> entries)
{
    return sum_entries(entries, [](const InlinePiece& piece) {
        return glyph_sum(piece, [](const PositionedGlyph& g) { return g.slack.stretch_left + g.slack.stretch_right; });
    });
}

AbsLength line_items_shrinkability(std::span<const LineEntry> entries)
{
    return sum_entries(entries, [](const InlinePiece& piece) {
        return glyph_sum(piece, [](const PositionedGlyph& g) { return g.slack.shrink_left + g.slack.shrink_right; });
    });
}

std::size_t justifiable_glyph_count(const ParagraphLine& line)
{
    std::size_t count = 0;
    for (const LineEntry& entry : line.entries)
        if (const auto* run = std::get_if<TextRun>(&entry.piece()))
            for (const PositionedGlyph& g : run->shaped.glyphs.visible())
                count += g.expands_on_justify ? 1 : 0;
    const ShapingResult* last = text_of(last_non_tag(line.entries));
    if (last != nullptr && !last->glyphs.visible().empty()) {
        const PositionedGlyph& g = last->glyphs.visible().back();
        if ((is_cj_glyph(g) || is_compressible_cjk_mark(g)) && count > 0)
            --count;
    }
    return count;
}

namespace {

// One glyph's products before the finite test.
GlyphTerm glyph_products(const PositionedGlyph& g) noexcept
{
    return {g.advance * g.draw_size,
            (g.slack.stretch_left + g.slack.stretch_right) * g.draw_size,
            (g.slack.shrink_left + g.slack.shrink_right) * g.draw_size,
            g.cluster_start,
            g.cluster_end,
            g.expands_on_justify};
}

// What one glyph adds to the sums, as glyph_sum and justifiable_glyph_count take it.
GlyphTerm glyph_term(const PositionedGlyph& g) noexcept
{
    GlyphTerm t = glyph_products(g);
    t.width = line_finite_or_zero(t.width);
    t.stretch = line_finite_or_zero(t.stretch);
    t.shrink = line_finite_or_zero(t.shrink);
    return t;
}

// Whether sums of products taken as they are stand for the finite terms. A sum that met an
// infinite or NaN product is itself infinite or NaN from then on (NaN stays NaN; an infinity
// stays, or meets the other one and makes NaN), so finite sums mean every product was finite:
// the finite test keeps such a product, and the sums are the terms'. Other sums come from a
// walk made again with glyph_term (finite products that overflow give the same sums there).
bool finite_sums(double width, double stretch, double shrink) noexcept
{
    return std::isfinite(width) && std::isfinite(stretch) && std::isfinite(shrink);
}

void add_term(GlyphSums& sums, const GlyphTerm& t) noexcept
{
    sums.width += t.width;
    sums.stretch += t.stretch;
    sums.shrink += t.shrink;
    sums.justifiable += t.expands ? 1 : 0;
}

void add_glyph(GlyphSums& sums, const PositionedGlyph& g) noexcept { add_term(sums, glyph_term(g)); }

// One entry's sums added to the line's, as sum_entries adds them: a total that is NaN
// becomes 0. Inline in the measure of every line tried.
[[gnu::always_inline]] inline void add_entry(GlyphSums& line, const GlyphSums& entry) noexcept
{
    auto add = [](double& total, double part) {
        total += part;
        if (std::isnan(total))
            total = 0;
    };
    add(line.width, entry.width);
    add(line.stretch, entry.stretch);
    add(line.shrink, entry.shrink);
    line.justifiable += entry.justifiable;
}

// Whether the glyph, ending a line, takes away one of the line's justification opportunities.
bool ends_opportunity_from_middle_dot(const PositionedGlyph& g) noexcept
{
    return is_cj_glyph(g) || is_compressible_cjk_mark(g);
}

inline bool ends_opportunity(const PositionedGlyph& g) noexcept
{
    // No CJK character and no compressible mark lies below the middle dot.
    return g.first_char >= U'\u00B7' && ends_opportunity_from_middle_dot(g);
}

// The sums of the entries; with `spacing`, the widths of their spaces and frames too.
// The sums of glyphs, each term as glyph_term gives it.
GlyphSums walked_sums(std::span<const PositionedGlyph> glyphs) noexcept
{
    GlyphSums part;
    for (const PositionedGlyph& g : glyphs)
        add_term(part, glyph_products(g));
    if (!finite_sums(part.width, part.stretch, part.shrink)) {
        part = GlyphSums{};
        for (const PositionedGlyph& g : glyphs)
            add_glyph(part, g);
    }
    return part;
}

// The sums of the entries, each text entry's from `text_sums` (as walked_sums gives them);
// with `spacing`, the widths of their spaces and frames too.
template <bool spacing, typename TextSums>
GlyphSums entry_sums(std::span<const LineEntry> entries, TextSums&& text_sums) noexcept
{
    GlyphSums sums;
    for (const LineEntry& entry : entries) {
        GlyphSums part;
        const InlinePiece& piece = entry.piece();
        if (const auto* run = std::get_if<TextRun>(&piece)) {
            part = text_sums(entry.order_key(), run->shaped.glyphs.visible());
        } else if constexpr (spacing) {
            if (const auto* space = std::get_if<FixedSpace>(&piece))
                part.width = space->amount.to_pt();
            else if (const auto* frame = std::get_if<FrameBox>(&piece))
                part.width = frame->frame.size().x.to_pt();
        }
        add_entry(sums, part);
    }
    return sums;
}

// The slack of the sums, less the opportunity the line's last glyph takes away.
LineSlack slack_of(std::span<const LineEntry> entries, const GlyphSums& sums) noexcept
{
    std::size_t justifiable = sums.justifiable;
    const ShapingResult* last = text_of(last_non_tag(entries));
    if (last != nullptr && !last->glyphs.visible().empty() && ends_opportunity(last->glyphs.visible().back()) &&
        justifiable > 0)
        --justifiable;
    return {AbsLength::pt(sums.stretch), AbsLength::pt(sums.shrink), justifiable};
}

} // namespace

LineSlack line_slack(const ParagraphLine& line)
{
    return slack_of(line.entries,
                    entry_sums<false>(line.entries, [](std::uint64_t, std::span<const PositionedGlyph> glyphs) {
                        return walked_sums(glyphs);
                    }));
}

LineMeasure measure_line(const ParagraphLine& line)
{
    return {line.natural_width, line.slack, line.justified, line.end_dash};
}

namespace {

// The char before `at` in the text, none at its start.
std::optional<char32_t> char_before(std::string_view text, std::size_t at) noexcept
{
    if (at == 0)
        return std::nullopt;
    std::size_t start = 0;
    return line_char_before(text, at, start);
}

// one_font_one_script of the piece's visible glyphs [first, last): of a piece of one font,
// whether one of them has a character of a script of its own.
bool stretch_of_one_font_one_script(const PieceCuts& cutting, std::span<const PositionedGlyph> glyphs,
                                    std::size_t first, std::size_t last)
{
    if (first >= last || last > glyphs.size())
        return false;
    const std::span<const PositionedGlyph> stretch = glyphs.subspan(first, last - first);
    if (!cutting.one_font)
        return one_font_one_script(stretch);
    return std::ranges::any_of(stretch, [](const PositionedGlyph& g) {
        return g.char_script != USCRIPT_COMMON && g.char_script != USCRIPT_INHERITED && g.char_script != USCRIPT_UNKNOWN;
    });
}

// The terms of the piece's visible glyphs, found once per piece.
const PieceTerms& find_piece_terms(const InlineSetup& setup, std::size_t index, const ShapingResult& shaped)
{
    if (setup.terms.size() != setup.pieces.size())
        setup.terms.resize(setup.pieces.size());
    std::optional<PieceTerms>& terms = setup.terms[index];
    if (!terms) {
        terms.emplace();
        const std::span<const PositionedGlyph> glyphs = shaped.glyphs.visible();
        terms->glyphs = std::make_unique_for_overwrite<GlyphTerm[]>(glyphs.size());
        terms->count = glyphs.size();
        // The products summed as a probe: finite sums, finite products (see finite_sums).
        double width = 0, stretch = 0, shrink = 0;
        std::size_t last_start = 0;
        bool in_order = true;
        bool one_font = true;
        const text::Font* font = glyphs.empty() ? nullptr : glyphs.front().font;
        GlyphTerm* out = terms->glyphs.get();
        for (const PositionedGlyph& g : glyphs) {
            out->width = g.advance * g.draw_size;
            out->stretch = (g.slack.stretch_left + g.slack.stretch_right) * g.draw_size;
            out->shrink = (g.slack.shrink_left + g.slack.shrink_right) * g.draw_size;
            out->cluster_start = g.cluster_start;
            out->cluster_end = g.cluster_end;
            out->expands = g.expands_on_justify;
            // Tested without branches: the walk is made for every piece.
            in_order &= g.cluster_start >= last_start;
            last_start = g.cluster_start;
            one_font &= (g.glyph_index != 0) & (g.font == font);
            width += out->width;
            stretch += out->stretch;
            shrink += out->shrink;
            ++out;
        }
        terms->text_order = in_order;
        terms->one_font = one_font;
        if (!finite_sums(width, stretch, shrink))
            for (std::size_t i = 0; i < glyphs.size(); ++i)
                terms->glyphs[i] = glyph_term(glyphs[i]);
    }
    return *terms;
}

inline const PieceTerms& piece_terms(const InlineSetup& setup, std::size_t index, const ShapingResult& shaped)
{
    if (setup.terms.size() == setup.pieces.size())
        if (const std::optional<PieceTerms>& terms = setup.terms[index])
            return *terms;
    return find_piece_terms(setup, index, shaped);
}

// Where the shaper may cut a piece's text inside its words, found once per piece.
const PieceCuts& piece_cutting(const InlineSetup& setup, std::size_t index, const ShapingResult& shaped)
{
    if (setup.cutting.size() != setup.pieces.size())
        setup.cutting.resize(setup.pieces.size());
    std::optional<PieceCuts>& cutting = setup.cutting[index];
    if (!cutting)
        cutting.emplace(PieceCuts{shaped.direction == Direction::Ltr && shapes_alike_in_parts(shaped.styles),
                                  piece_terms(setup, index, shaped).one_font});
    return *cutting;
}

// walked_sums of a text entry's glyphs where they are glyphs of its piece (all of them or a
// slice, which borrows them unchanged), from the piece's terms: each is the glyph's term as
// glyph_term gives it, and walked_sums adds those. False for other glyphs (changed at the
// line's edges, shaped anew, a hyphen's).
bool sum_piece_glyphs(const InlineSetup& setup, std::uint64_t key, std::span<const PositionedGlyph> glyphs,
                      GlyphSums& sums)
{
    const std::size_t index = key - 1;  // a repeated hyphen's key 0 comes to SIZE_MAX
    if (glyphs.empty() || index >= setup.pieces.size())
        return false;
    const auto* run = std::get_if<TextRun>(&setup.pieces[index].piece);
    if (run == nullptr)
        return false;
    // Glyphs of another allocation never lie among the piece's.
    const std::span<const PositionedGlyph> own = run->shaped.glyphs.visible();
    const auto at = reinterpret_cast<std::uintptr_t>(glyphs.data());
    const auto from = reinterpret_cast<std::uintptr_t>(own.data());
    if (at < from || at + glyphs.size_bytes() > from + own.size_bytes())
        return false;
    const GlyphTerm* term = piece_terms(setup, index, run->shaped).glyphs.get() + (at - from) / sizeof(PositionedGlyph);
    GlyphSums summed;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        add_term(summed, term[i]);
    sums = summed;
    return true;
}

// The shape of bytes [from, to) of the piece's text as plan_unsafe_join takes it, from the
// paragraph's fragments; null where the plan would give up on it.
const ShapingResult* word_part(const InlineSetup& setup, const ShapingResult& shaped, std::size_t from,
                               std::size_t to)
{
    return shape_word_part(shaped, *setup.fonts, setup.config->justification_limits, from, to, setup.fragments);
}

// What measuring finds of a line's end alone.
void find_slice_end(const InlineSetup& setup, std::size_t end, BreakOpportunity ending, SliceEnd& at)
{
    const std::string_view text = setup.text;
    // The cut and the hyphen kept for a piece stay: they depend on the piece and the cut's
    // offset alone.
    at.end = end;
    at.kind = ending.kind;
    at.measurable = false;
    at.inside_piece = SIZE_MAX;
    at.end_dash = LineEndDash::None;
    // Most ends are a plain break after one space that follows an ASCII character other than
    // white space, or a hyphenation point after an ASCII character: what the steps below
    // find of them, without the lookups (no closing mark and no CJK character is ASCII).
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (ending.kind == BreakKind::Plain && end >= 2 && bytes[end - 1] == ' ' && bytes[end - 2] < 0x80 &&
        !is_white_space(bytes[end - 2])) {
        at.justified = setup.config->justify;
        at.measurable = true;
        at.content_end = end;
        at.visible_end = end - 1;
        at.final_char = bytes[end - 2];
        at.closing_edge = false;
        return;
    }
    if (ending.kind == BreakKind::Hyphenation && end >= 1 && bytes[end - 1] < 0x80) {
        at.justified = setup.config->justify;
        at.end_dash = LineEndDash::SoftHyphen;
        at.measurable = true;
        at.content_end = end;
        at.visible_end = end;
        at.final_char = bytes[end - 1];
        at.closing_edge = false;
        return;
    }
    const std::optional<char32_t> last = char_before(text, end);
    at.justified = last == U'\u2028' || (setup.config->justify && ending.kind != BreakKind::Required);
    if (ending.kind == BreakKind::Hyphenation || last == U'\u00AD')
        at.end_dash = LineEndDash::SoftHyphen;
    else if (last == U'-')
        return;  // HardHyphen: the line after needs this one built
    else if (last == U'\u2013' || last == U'\u2014')
        at.end_dash = LineEndDash::OtherDash;
    at.measurable = true;
    // Trimmed back as far as the text goes; a line trims no further than its start.
    at.content_end = ending.kind == BreakKind::Required ? trim_back(text, 0, end, is_forced_break_char) : end;
    switch (ending.kind) {
    case BreakKind::Plain: at.visible_end = trim_back(text, 0, end, is_white_space_or_zwsp); break;
    case BreakKind::Required: at.visible_end = at.content_end; break;
    case BreakKind::Hyphenation: at.visible_end = end; break;
    }
    at.final_char = char_before(text, at.visible_end);
    at.closing_edge = at.final_char && (is_mark_of(*at.final_char, closing_marks) ||
                                        (setup.config->cjk_latin_spacing && is_cj_char(*at.final_char)));
}

// A piece other than text that a measured line may hold: a tag, which adds nothing, or
// spacing that stays at the line's ends and is not negative (the breaker takes a measured
// line to have none such), which adds its width to the line's as sum_entries adds it.
// False for any other piece (left to building).
bool add_spacing_entry(GlyphSums& sums, const InlinePiece& piece) noexcept
{
    if (std::holds_alternative<TagMark>(piece))
        return true;
    const auto* space = std::get_if<FixedSpace>(&piece);
    if (space == nullptr || space->weak || space->amount.to_raw() < 0)
        return false;
    add_entry(sums, GlyphSums{space->amount.to_pt(), 0, 0, 0});
    return true;
}

// glyph_index_at_offset for a cut of the piece, stepped to from the visible glyph `from`
// where the glyphs run left to right in text order: the first glyph that does not start
// before the offset is then the one its search finds. The lines' ends come in ascending
// order, a word or two apart.
[[gnu::always_inline]] inline GlyphCut glyph_cut_from(const PieceTerms& terms, const ShapingResult& shaped,
                                                      std::size_t offset, std::size_t from)
{
    const std::size_t base = shaped.start_offset;
    if (shaped.direction == Direction::Rtl || offset <= base || offset >= base + shaped.text.size())
        return glyph_index_at_offset(shaped, offset);
    const std::size_t n = terms.count;
    if (!terms.text_order || n == 0)
        return glyph_index_at_offset(shaped, offset);
    const GlyphTerm* term = terms.glyphs.get();
    std::size_t i = std::min(from, n);
    while (i > 0 && term[i - 1].cluster_start >= offset)
        --i;
    while (i < n && term[i].cluster_start < offset)
        ++i;
    if (i < n && term[i].cluster_start == offset)
        return {shaped.glyphs.visible()[i].break_safe_before, i};
    if (i == 0)
        return {false, 0};
    // A line feed has no glyph of its own; cutting right after the glyph before it is safe.
    return {term[i - 1].cluster_end == offset && shaped.text[offset - base] == '\n', i};
}

// What measuring finds of a line's start alone, in the cursor.
// The cut at the start is stepped to from the cut of a later end in the same piece, found
// for `near` (the starts tried lie a line or less before their ends), else searched.
void find_slice_start(const InlineSetup& setup, std::size_t start, SliceCursor& cursor, const SliceEnd& near)
{
    cursor = SliceCursor{};
    cursor.start = start;
    std::size_t index = start != 0 && start < setup.piece_at_byte.size() ? setup.piece_at_byte[start] : 0;
    // The spacing and tags before the first text piece (a paragraph's indent among them).
    for (; index < setup.pieces.size() && !std::holds_alternative<TextRun>(setup.pieces[index].piece); ++index)
        if (setup.pieces[index].start < start || !add_spacing_entry(cursor.lead, setup.pieces[index].piece))
            return;
    if (index >= setup.pieces.size())
        return;
    cursor.has_lead = cursor.lead.width != 0 || cursor.lead.stretch != 0 || cursor.lead.shrink != 0 ||
                      cursor.lead.justifiable != 0;
    const SetupPiece& piece = setup.pieces[index];
    const auto* run = std::get_if<TextRun>(&piece.piece);
    if (run == nullptr || run->shaped.direction == Direction::Rtl)
        return;
    const ShapingResult& shaped = run->shaped;
    cursor.piece = index;
    cursor.cut_start = std::max(start, piece.start);
    cursor.first_char = start < setup.text.size() ? line_char_at(setup.text, start) : U'\0';
    cursor.opening_edge = is_mark_of(cursor.first_char, opening_marks) ||
                          (setup.config->cjk_latin_spacing && is_cj_char(cursor.first_char));
    cursor.measurable = true;
    if (!(piece.start < start))
        return;  // no cut at the start: the line starts with the piece
    if (!foundations::is_char_boundary(shaped.text, cursor.cut_start - shaped.start_offset)) {
        cursor.measurable = false;
        return;
    }
    if (near.cut_piece == index && near.cut_end >= cursor.cut_start) {
        const std::size_t back = std::min(near.right.index, near.cut_end - cursor.cut_start);
        cursor.left = glyph_cut_from(*near.cut_terms, shaped, cursor.cut_start, near.right.index - back);
    } else {
        cursor.left = glyph_index_at_offset(shaped, cursor.cut_start);
    }
    if (cursor.left.safe)
        return;
    // The first word after the unsafe cut that starts at a safe one (see plan_unsafe_join).
    const PieceCuts& cutting = piece_cutting(setup, index, shaped);
    if (!cutting.alike)
        return;
    const std::size_t text_end = shaped.start_offset + shaped.text.size();
    for (std::size_t at = cursor.cut_start + 1; at < text_end; ++at) {
        if (shaped.text[at - 1 - shaped.start_offset] != ' ')
            continue;
        if (const GlyphCut cut = glyph_index_at_offset(shaped, at); cut.safe) {
            cursor.middle_start = at;
            cursor.from = cut;
            break;
        }
    }
    if (cursor.middle_start)
        cursor.before = word_part(setup, shaped, cursor.cut_start, *cursor.middle_start);
}

// The cut at `cut_end` of the piece, and where it is unsafe, the last word before it that
// starts at a safe cut (see plan_unsafe_join), in `at`.
void find_slice_cut_end(const InlineSetup& setup, std::size_t index, const ShapingResult& shaped, std::size_t cut_end,
                        SliceEnd& at)
{
    // Stepped to from the cut before in the same piece, else searched. The step starts as
    // many glyphs on as the cuts lie bytes apart: most glyphs hold one byte.
    if (at.cut_piece == index) {
        const std::size_t from = at.right.index + (cut_end > at.cut_end ? cut_end - at.cut_end : 0);
        at.right = glyph_cut_from(*at.cut_terms, shaped, cut_end, from);
    } else {
        at.right = glyph_index_at_offset(shaped, cut_end);
        at.cut_terms = &piece_terms(setup, index, shaped);
    }
    at.cut_piece = index;
    at.cut_end = cut_end;
    at.cut_on_boundary = foundations::is_char_boundary(shaped.text, cut_end - shaped.start_offset);
    at.middle_end.reset();
    at.after = nullptr;
    if (at.right.safe || !piece_cutting(setup, index, shaped).alike)
        return;
    for (std::size_t k = cut_end; k-- > shaped.start_offset + 1;) {
        if (shaped.text[k - 1 - shaped.start_offset] != ' ')
            continue;
        if (const GlyphCut cut = glyph_index_at_offset(shaped, k); cut.safe) {
            at.middle_end = k;
            at.to = cut;
            break;
        }
    }
    if (at.middle_end)
        at.after = word_part(setup, shaped, *at.middle_end, cut_end);
}

// Where an entry of a measured line cuts its text piece: the piece's visible glyphs
// [first, stop), after the glyphs of `before` and before those of `after` (the words at an
// unsafe cut shaped apart, as reshape_sub_range joins them).
struct SliceCut {
    std::size_t first = 0, stop = 0;
    const ShapingResult* before = nullptr;
    const ShapingResult* after = nullptr;
};

// How collect_line_run takes bytes [cut_start, cut_end) of the text piece for a line from
// `start`: the cut at the line's start is the cursor's, the one at its end `at_end`'s. None
// where building would shape the bytes anew.
std::optional<SliceCut> cut_slice_piece(const InlineSetup& setup, std::size_t index, std::size_t start,
                                        std::size_t cut_start, std::size_t cut_end, const SliceCursor& cursor,
                                        SliceEnd& at_end)
{
    const SetupPiece& piece = setup.pieces[index];
    const ShapingResult& shaped = std::get<TextRun>(piece.piece).shaped;
    SliceCut cut{0, shaped.glyphs.visible().size()};
    if (!(piece.start < start || cut_end < piece.end))
        return cut;  // the whole piece, borrowed
    // As reshape_sub_range cuts: on character boundaries, a slice where both cuts are safe,
    // else the words at an unsafe end shaped apart around a slice. A cut at the piece's end
    // is on a boundary.
    GlyphCut right;
    if (cut_end < piece.end) {
        if (at_end.cut_piece != index || at_end.cut_end != cut_end)
            find_slice_cut_end(setup, index, shaped, cut_end, at_end);
        if (!at_end.cut_on_boundary)
            return std::nullopt;
        right = at_end.right;
    } else if (right = glyph_index_at_offset(shaped, cut_end); !right.safe) {
        return std::nullopt;
    }
    const GlyphCut left = piece.start < start ? cursor.left : GlyphCut{true, 0};
    if (left.safe && right.safe && left.index <= right.index) {
        cut.first = left.index;
        cut.stop = right.index;
        return cut;
    }
    // As plan_unsafe_join joins: the words shaped apart must exist and lie in order.
    const PieceCuts& cutting = piece_cutting(setup, index, shaped);
    if (!cutting.alike)
        return std::nullopt;
    std::size_t middle_start = cut_start;
    GlyphCut from = left;
    if (!left.safe) {
        if (!cursor.middle_start || *cursor.middle_start >= cut_end || cursor.before == nullptr)
            return std::nullopt;
        middle_start = *cursor.middle_start;
        from = cursor.from;
        cut.before = cursor.before;
    }
    GlyphCut to = right;
    if (!right.safe) {
        if (!at_end.middle_end || *at_end.middle_end < middle_start || *at_end.middle_end <= cut_start ||
            at_end.after == nullptr)
            return std::nullopt;
        to = at_end.to;
        cut.after = at_end.after;
    }
    if (from.index > to.index || left.index > right.index ||
        !stretch_of_one_font_one_script(cutting, shaped.glyphs.visible(), left.index, right.index))
        return std::nullopt;
    cut.first = from.index;
    cut.stop = to.index;
    return cut;
}

// Which glyphs narrow_visible leaves shown in a line's entries: all where the line hides
// nothing, else those up to the visible end.
struct ShownGlyphs {
    std::string_view text;
    std::size_t visible_end = 0;
    bool narrowed = false;

    template <typename Glyph>
    bool operator()(const Glyph& g) const
    {
        return !narrowed || g.cluster_end <= visible_end || ignorable_past_end(g.cluster_start, g.cluster_end);
    }
    // A cluster that reaches past the visible end with default-ignorable bytes alone.
    bool ignorable_past_end(std::size_t cluster_start, std::size_t cluster_end) const
    {
        return cluster_start < visible_end && only_ignorable(text, visible_end, cluster_end);
    }
};

// Adds the terms [next, stop) to `sums` up to the first that narrow_visible hides, and gives
// the index of that one (`stop` when it hides none). SIZE_MAX where narrow_visible would
// show other glyphs than a run of them from the first (left to it; `sums` is then left as it
// was): terms out of text order, or a shown glyph past a hidden one (it shows the whole
// stretch between). The terms from `first` on are the entry's.
std::size_t sum_shown_terms(const PieceTerms& terms, std::size_t first, std::size_t next, std::size_t stop,
                            const ShownGlyphs& shown, GlyphSums& sums)
{
    // Summed in locals, which the compiler keeps in registers, and stored once.
    GlyphSums summed = sums;
    const GlyphTerm* term = terms.glyphs.get();
    if (terms.text_order) {
        // In text order the glyphs that end by the visible end come first: one comparison each.
        if (!shown.narrowed) {
            for (; next < stop; ++next)
                add_term(summed, term[next]);
        } else {
            for (; next < stop && term[next].cluster_end <= shown.visible_end; ++next)
                add_term(summed, term[next]);
            for (; next < stop && shown(term[next]); ++next)
                add_term(summed, term[next]);
        }
    } else {
        for (; next < stop && shown(term[next]); ++next) {
            if (next > first && term[next].cluster_start < term[next - 1].cluster_start)
                return SIZE_MAX;
            add_term(summed, term[next]);
        }
    }
    if (shown.narrowed)
        for (std::size_t i = next; i < stop; ++i)
            if (shown(term[i]))
                return SIZE_MAX;
    sums = summed;
    return next;
}

// The sums of a text entry after the line's first, which starts with its piece (no words
// shaped apart before its glyphs), in `sums`, and its last shown glyph (none when it shows
// none) in `last`. False where narrow_visible would show other glyphs than a run of them
// from the first (left to building).
bool sum_later_entry(const PieceTerms& terms, std::span<const PositionedGlyph> glyphs, const SliceCut& cut,
                     const ShownGlyphs& shown, GlyphSums& sums, const PositionedGlyph*& last)
{
    if (shown.narrowed && cut.after != nullptr)
        return false;
    const std::size_t next = sum_shown_terms(terms, cut.first, cut.first, cut.stop, shown, sums);
    if (next == SIZE_MAX)
        return false;
    last = next > cut.first ? &glyphs[next - 1] : nullptr;
    if (cut.after != nullptr) {
        for (const PositionedGlyph& g : cut.after->glyphs.visible())
            add_glyph(sums, g);
        last = &cut.after->glyphs.visible().back();
    }
    return true;
}

// The terms of the start's text piece and its visible glyphs, in the cursor.
inline void cursor_terms(const InlineSetup& setup, std::size_t index, const ShapingResult& shaped,
                         SliceCursor& cursor)
{
    if (cursor.terms == nullptr) {
        cursor.terms = &piece_terms(setup, index, shaped);
        cursor.glyphs = shaped.glyphs.visible().data();
    }
}

// The sums of the start's text piece on a line: glyphs [first, stop) of its visible glyphs
// that the line shows, after those of `before`, in the cursor (its `next` is then past the
// last shown). False where narrow_visible would show other glyphs (left to building).
bool sum_start_piece(const InlineSetup& setup, std::size_t index, const ShapingResult& shaped, std::size_t first,
                     std::size_t stop, const ShapingResult* before, const ShownGlyphs& shown, SliceCursor& cursor)
{
    cursor_terms(setup, index, shaped, cursor);
    const PieceTerms& terms = *cursor.terms;
    // Sums of a shorter line from this start that ran past this line (or summed a glyph
    // that this line hides) start over; after a word shaped apart they start with its sums.
    if (!cursor.summing || cursor.first != first || cursor.before_summed != before || cursor.next > stop ||
        (cursor.next > first && !shown(terms.glyphs[cursor.next - 1]))) {
        cursor.summing = true;
        cursor.first = cursor.next = first;
        cursor.before_summed = before;
        cursor.sums = GlyphSums{};
        if (before != nullptr)
            for (const PositionedGlyph& g : before->glyphs.visible())
                add_glyph(cursor.sums, g);
    }
    // Glyphs summed for a shorter line from this start stay shown in a longer one.
    const std::size_t next = sum_shown_terms(terms, first, cursor.next, stop, shown, cursor.sums);
    if (next == SIZE_MAX) {
        cursor.summing = false;  // summed again from the start the next time
        return false;
    }
    cursor.next = next;
    return true;
}

// The measure of a line from its entries' sums, its last shown glyph (none where it ends
// with spacing) and the piece of its last text entry (none where spacing follows it): with
// the hyphen build_line adds after that entry where the line ends at a soft hyphen.
// The hyphen a soft-hyphen end adds after the text piece, found for the end once per piece.
void find_slice_hyphen(const InlineSetup& setup, std::size_t piece, SliceEnd& at_end)
{
    at_end.hyphen_piece = piece;
    at_end.hyphen = SliceEnd::Hyphen::None;
    const ShapingResult& last_shaped = std::get<TextRun>(setup.pieces[piece].piece).shaped;
    if (const std::optional<ShapingResult>& hyphen = hyphen_at_zero(setup, last_shaped, true, setup.config->fallback)) {
        const std::span<const PositionedGlyph> hyphen_glyphs = hyphen->glyphs.visible();
        at_end.hyphen = SliceEnd::Hyphen::Empty;
        at_end.hyphen_sums = GlyphSums{};
        if (!hyphen_glyphs.empty()) {
            for (const PositionedGlyph& g : hyphen_glyphs)
                add_glyph(at_end.hyphen_sums, g);
            at_end.hyphen = ends_opportunity(hyphen_glyphs.back()) ? SliceEnd::Hyphen::TakesOpportunity
                                                                   : SliceEnd::Hyphen::Glyphs;
        }
    }
}

[[gnu::always_inline]] inline std::optional<LineMeasure> finish_slice_measure(const InlineSetup& setup,
                                                                              SliceEnd& at_end, GlyphSums sums,
                                                                              const PositionedGlyph* last_glyph,
                                                                              std::optional<std::size_t> last_piece)
{
    LineMeasure measure;
    measure.justified = at_end.justified;
    measure.end_dash = at_end.end_dash;
    // The line's last glyph: the last text entry's, or the added hyphen's.
    bool ends_opportunity_taken = last_glyph != nullptr && ends_opportunity(*last_glyph);
    // build_line adds the hyphen after the last entry where that is text.
    if (measure.end_dash == LineEndDash::SoftHyphen && last_piece) {
        if (at_end.hyphen_piece != *last_piece)
            find_slice_hyphen(setup, *last_piece, at_end);
        if (at_end.hyphen == SliceEnd::Hyphen::Empty)
            return std::nullopt;
        if (at_end.hyphen != SliceEnd::Hyphen::None) {
            add_entry(sums, at_end.hyphen_sums);
            ends_opportunity_taken = at_end.hyphen == SliceEnd::Hyphen::TakesOpportunity;
        }
    }
    if (ends_opportunity_taken && sums.justifiable > 0)
        --sums.justifiable;
    measure.natural_width = AbsLength::pt(sums.width);
    measure.slack = {AbsLength::pt(sums.stretch), AbsLength::pt(sums.shrink), sums.justifiable};
    return measure;
}

// ends_inside_piece for a piece not asked before at this end.
SliceEnd::Inside find_end_inside_piece(const InlineSetup& setup, std::size_t index, BreakKind kind, SliceEnd& at_end)
{
    using Inside = SliceEnd::Inside;
    at_end.inside_piece = index;
    at_end.inside = Inside::No;
    const std::size_t end = at_end.end;
    const SetupPiece& piece = setup.pieces[index];
    // A forced break whose line trims nothing ends it as any other (the paragraph's last
    // line among them); the piece's own end is cut safely.
    if ((kind == BreakKind::Required && at_end.content_end != end) || at_end.closing_edge || end > piece.end)
        return Inside::No;
    // No later piece on the line.
    if (index + 1 < setup.pieces.size()) {
        const SetupPiece& later = setup.pieces[index + 1];
        if (later.start < end || later.end <= end)
            return Inside::No;
    }
    const ShapingResult& shaped = std::get<TextRun>(piece.piece).shaped;
    if (at_end.cut_piece != index || at_end.cut_end != end)
        find_slice_cut_end(setup, index, shaped, end, at_end);
    // The word is shaped apart only where the piece's words may be (see find_slice_cut_end).
    if (at_end.cut_on_boundary)
        at_end.inside = at_end.right.safe ? Inside::SafeCut : at_end.after ? Inside::WordAfter : Inside::No;
    return at_end.inside;
}

// How the end, at no closing edge and of a break other than a forced one that trims the
// line, lies inside the text piece or at its end (SliceEnd::inside): what the lines that end
// in their start's piece ask of the end alone, found once per end and piece.
inline SliceEnd::Inside ends_inside_piece(const InlineSetup& setup, std::size_t index, BreakKind kind,
                                          SliceEnd& at_end)
{
    return at_end.inside_piece == index ? at_end.inside : find_end_inside_piece(setup, index, kind, at_end);
}

// measure_paragraph_slice for the common line, which ends in its start's text piece (as
// ends_inside_piece takes it), both cuts safe: the same steps without the words shaped
// apart and the later pieces. Left to the general steps (false) where that is not
// so; those then find the same.
bool measure_inside_piece(const InlineSetup& setup, std::size_t start, std::size_t end, BreakKind kind,
                          SliceCursor& cursor, SliceEnd& at_end, std::optional<LineMeasure>& measure)
{
    const std::size_t index = cursor.piece;
    if (cursor.opening_edge || cursor.cut_start >= end ||
        ends_inside_piece(setup, index, kind, at_end) != SliceEnd::Inside::SafeCut)
        return false;
    const SetupPiece& piece = setup.pieces[index];
    const ShapingResult& shaped = std::get<TextRun>(piece.piece).shaped;
    const GlyphCut left = piece.start < start ? cursor.left : GlyphCut{true, 0};
    if (!left.safe || left.index > at_end.right.index)
        return false;
    const std::size_t first = left.index;
    const std::size_t visible_end = kind == BreakKind::Hyphenation ? end : std::max(at_end.visible_end, start);
    const ShownGlyphs shown{setup.text, visible_end, visible_end < end};
    if (!sum_start_piece(setup, index, shaped, first, at_end.right.index, nullptr, shown, cursor) ||
        (cursor.next == first && shown.narrowed)) {
        measure.reset();  // not measured: built
        return true;
    }
    GlyphSums sums = cursor.lead;
    add_entry(sums, cursor.sums);
    const PositionedGlyph* last_glyph = cursor.next > first ? &shaped.glyphs.visible()[cursor.next - 1] : nullptr;
    measure = finish_slice_measure(setup, at_end, sums, last_glyph, index);
    return true;
}

} // namespace

bool may_measure_slices(const InlineSetup& setup) noexcept
{
    const ParagraphConfig& config = *setup.config;
    return !setup.bidi && config.dir != Direction::Rtl && !has_tracking_limits(config.justification_limits);
}

std::optional<LineMeasure> measure_slice_line(const InlineSetup& setup, std::size_t start, std::size_t end,
                                              BreakOpportunity ending, LineEndDash before_dash, SliceCursor& cursor,
                                              SliceEnd& at_end)
{
    if (before_dash == LineEndDash::HardHyphen || !may_measure_slices(setup))
        return std::nullopt;
    return measure_paragraph_slice(setup, start, end, ending, cursor, at_end);
}

namespace {

// Where a line from the cut at `cut_start` (safe, at the visible glyph `first`) to an end
// with a word shaped apart (SliceEnd::Inside::WordAfter) stops taking the piece's glyphs, as
// cut_slice_piece finds it: SIZE_MAX where it would give up on the line.
[[gnu::noinline]] std::size_t stop_before_word_after(const InlineSetup& setup, std::size_t index,
                                                     const ShapingResult& shaped, std::size_t first,
                                                     std::size_t cut_start, const SliceEnd& at_end)
{
    if (*at_end.middle_end <= cut_start || first > at_end.to.index ||
        !stretch_of_one_font_one_script(piece_cutting(setup, index, shaped), shaped.glyphs.visible(), first,
                                        at_end.right.index))
        return SIZE_MAX;
    return at_end.to.index;
}

// The sums of the glyphs before the word shaped apart with that word's added; its last
// glyph in `last`.
[[gnu::noinline]] GlyphSums add_word_after(const ShapingResult& after, GlyphSums sums, const PositionedGlyph*& last)
{
    for (const PositionedGlyph& g : after.glyphs.visible())
        add_glyph(sums, g);
    last = &after.glyphs.visible().back();
    return sums;
}

// measure_inside_piece in few steps for the breaker's most common call: the line ends in its
// start's text piece (ends_inside_piece), and the start's sums grow over the piece's
// terms in text order, or start over as sum_start_piece starts them, up to glyphs that
// narrow_visible surely hides. False where that is not so: the general steps then run from
// the same state (what is found of the start and the end alone stays as they would find it,
// the start's sums are changed only once the line is measured) and find the same.
[[gnu::always_inline]] inline bool measure_growing_line(const InlineSetup& setup, std::size_t start, std::size_t end,
                                                        BreakOpportunity ending, SliceCursor& cursor,
                                                        SliceEnd& at_end, std::optional<LineMeasure>& measure)
{
    const BreakKind kind = ending.kind;
    if (start >= end || end > setup.text.size())
        return false;
    if (at_end.end != end || at_end.kind != kind)
        find_slice_end(setup, end, ending, at_end);
    if (cursor.start != start)
        find_slice_start(setup, start, cursor, at_end);
    const std::size_t index = cursor.piece;
    if (!at_end.measurable || !cursor.measurable || cursor.opening_edge || cursor.cut_start >= end)
        return false;
    const SliceEnd::Inside inside = ends_inside_piece(setup, index, kind, at_end);
    if (inside == SliceEnd::Inside::No)
        return false;
    const SetupPiece& piece = setup.pieces[index];
    std::size_t first = 0;
    if (piece.start < start) {
        if (!cursor.left.safe)
            return false;
        first = cursor.left.index;
    }
    if (first > at_end.right.index)
        return false;
    const ShapingResult& shaped = std::get<TextRun>(piece.piece).shaped;
    cursor_terms(setup, index, shaped, cursor);
    if (!cursor.terms->text_order)
        return false;
    const std::size_t visible_end = kind == BreakKind::Hyphenation ? end : std::max(at_end.visible_end, start);
    const bool narrowed = visible_end < end;
    // At an unsafe end the piece's glyphs run to the cut before the word shaped apart, and
    // that word's glyphs follow them (as cut_slice_piece joins them), on a line that hides
    // nothing at its end.
    std::size_t stop = at_end.right.index;
    const ShapingResult* after = nullptr;
    if (inside == SliceEnd::Inside::WordAfter) {
        if (narrowed || (stop = stop_before_word_after(setup, index, shaped, first, cursor.cut_start, at_end)) == SIZE_MAX)
            return false;
        after = at_end.after;
    }
    const GlyphTerm* term = cursor.terms->glyphs.get();
    std::size_t next = cursor.next;
    GlyphSums summed = cursor.sums;
    if (!cursor.summing || cursor.first != first || cursor.before_summed != nullptr || next > stop) {
        next = first;
        summed = GlyphSums{};
    } else if (narrowed && next > first && term[next - 1].cluster_end > visible_end) {
        return false;  // whether the glyph summed last is still shown is left to the general steps
    }
    if (narrowed) {
        // The glyphs up to the visible end added, the rest hidden for sure: they start at
        // the visible end or after it.
        for (; next < stop && term[next].cluster_end <= visible_end; ++next)
            add_term(summed, term[next]);
        if (next == first)
            return false;
        for (std::size_t i = next; i < stop; ++i)
            if (term[i].cluster_start < visible_end || term[i].cluster_end <= visible_end)
                return false;
    } else {
        for (; next < stop; ++next)
            add_term(summed, term[next]);
    }
    cursor.summing = true;
    cursor.first = first;
    cursor.before_summed = nullptr;
    cursor.sums = summed;
    cursor.next = next;
    const PositionedGlyph* last_glyph = next > first ? cursor.glyphs + (next - 1) : nullptr;
    GlyphSums run = summed;
    if (after != nullptr)
        run = add_word_after(*after, summed, last_glyph);
    // A zero lead adds nothing: the sums of finite terms from +0 are neither NaN nor -0.
    GlyphSums sums = run;
    if (cursor.has_lead) {
        sums = cursor.lead;
        add_entry(sums, run);
    }
    measure = finish_slice_measure(setup, at_end, sums, last_glyph, index);
    return true;
}

// measure_paragraph_slice by the steps that mirror building.
[[gnu::noinline]] std::optional<LineMeasure> measure_slice_steps(const InlineSetup& setup, std::size_t start,
                                                                 std::size_t end, BreakOpportunity ending,
                                                                 SliceCursor& cursor, SliceEnd& at_end)
{
    // Each step mirrors build_line on the lines it takes; anything else is built. What
    // depends on the start alone is found once in its cursor, what depends on the end
    // alone once in `at_end`.
    const std::string_view text = setup.text;
    if (start >= end || end > text.size())
        return std::nullopt;
    if (at_end.end != end || at_end.kind != ending.kind)
        find_slice_end(setup, end, ending, at_end);
    if (cursor.start != start)
        find_slice_start(setup, start, cursor, at_end);
    if (!at_end.measurable || !cursor.measurable)
        return std::nullopt;
    if (std::optional<LineMeasure> measure; measure_inside_piece(setup, start, end, ending.kind, cursor, at_end, measure))
        return measure;
    const std::size_t content_end =
        ending.kind == BreakKind::Required ? std::max(at_end.content_end, start) : at_end.content_end;
    const std::size_t visible_end =
        ending.kind == BreakKind::Hyphenation ? end : std::max(at_end.visible_end, start);

    // The edges: what compress_line_start and compress_line_end would change is built.
    if ((cursor.opening_edge || at_end.closing_edge) && visible_end > start)
        return std::nullopt;

    // The line's first text entry: the start's text piece, cut at the start.
    const std::size_t index = cursor.piece;
    const SetupPiece& piece = setup.pieces[index];
    if (!(piece.start < end || piece.end <= end))
        return std::nullopt;  // the line holds no text
    const ShapingResult& shaped = std::get<TextRun>(piece.piece).shaped;
    const std::size_t cut_start = cursor.cut_start;
    const std::size_t cut_end = std::min({piece.end, end, content_end});
    if (cut_start >= cut_end)
        return std::nullopt;
    const std::optional<SliceCut> cut = cut_slice_piece(setup, index, start, cut_start, cut_end, cursor, at_end);
    if (!cut)
        return std::nullopt;
    const std::span<const PositionedGlyph> glyphs = shaped.glyphs.visible();
    const std::size_t first = cut->first, stop = cut->stop;
    const ShapingResult* before = cut->before;
    const ShapingResult* after = cut->after;

    const ShownGlyphs shown{text, visible_end, visible_end < end};
    const bool narrowed = shown.narrowed;
    // The words shaped apart: those before the glyphs all shown, none after them where the
    // line hides its end (left to building).
    if (narrowed && after != nullptr)
        return std::nullopt;
    if (narrowed && before != nullptr && !std::ranges::all_of(before->glyphs.visible(), shown))
        return std::nullopt;
    if (!sum_start_piece(setup, index, shaped, first, stop, before, shown, cursor))
        return std::nullopt;
    if (cursor.next == first && before == nullptr && narrowed)
        return std::nullopt;  // nothing shown: the line is built

    // The entries' sums as sum_entries takes them: the runs in order, then the added hyphen.
    GlyphSums run_sums = cursor.sums;
    if (after != nullptr)
        for (const PositionedGlyph& g : after->glyphs.visible())
            add_glyph(run_sums, g);
    GlyphSums sums = cursor.lead;
    add_entry(sums, run_sums);
    // The last entry's last shown glyph (none for spacing), and the piece of the last text
    // entry, when the line ends with it.
    const PositionedGlyph* last_glyph = nullptr;
    if (after != nullptr)
        last_glyph = &after->glyphs.visible().back();
    else if (cursor.next > first)
        last_glyph = &glyphs[cursor.next - 1];
    else if (before != nullptr)
        last_glyph = &before->glyphs.visible().back();
    std::optional<std::size_t> last_piece = index;

    // The pieces after the start's that the line collects: text pieces (from their start,
    // cut at the line's end), tags and spacing.
    for (std::size_t k = index + 1; k < setup.pieces.size(); ++k) {
        const SetupPiece& later = setup.pieces[k];
        if (!(later.start < end || later.end <= end))
            break;
        const auto* run = std::get_if<TextRun>(&later.piece);
        if (run == nullptr) {
            if (!add_spacing_entry(sums, later.piece))
                return std::nullopt;
            if (!std::holds_alternative<TagMark>(later.piece)) {
                last_glyph = nullptr;
                last_piece.reset();
            }
            continue;
        }
        if (run->shaped.direction == Direction::Rtl)
            return std::nullopt;
        const std::size_t later_end = std::min({later.end, end, content_end});
        if (later.start >= later_end)
            continue;  // no bytes of it on the line: not an entry
        const std::optional<SliceCut> later_cut = cut_slice_piece(setup, k, start, later.start, later_end, cursor, at_end);
        if (!later_cut)
            return std::nullopt;
        GlyphSums part;
        if (!sum_later_entry(piece_terms(setup, k, run->shaped), run->shaped.glyphs.visible(), *later_cut, shown, part,
                             last_glyph))
            return std::nullopt;
        add_entry(sums, part);
        last_piece = k;
    }

    return finish_slice_measure(setup, at_end, sums, last_glyph, last_piece);
}

} // namespace

bool slice_of_piece_glyphs(const InlineSetup& setup, std::size_t start, std::size_t end,
                           std::size_t visible_end) noexcept
{
    const std::string_view text = setup.text;
    if (start == 0 || start >= visible_end || visible_end > end || end > text.size())
        return false;
    auto ascii = [&](std::size_t at) { return static_cast<unsigned char>(text[at]) < 0x80; };
    if (!ascii(start) || !ascii(visible_end - 1) || !ascii(end - 1))
        return false;
    const std::size_t index = setup.piece_at_byte[start];
    if (setup.piece_at_byte[end - 1] != index)
        return false;
    if (index + 1 < setup.pieces.size() && setup.pieces[index + 1].end <= end)
        return false;
    const auto* run = std::get_if<TextRun>(&setup.pieces[index].piece);
    return run != nullptr && run->shaped.direction != Direction::Rtl;
}

GlyphSums end_hyphen_sums(const InlineSetup& setup, std::size_t piece)
{
    SliceEnd at_end;
    find_slice_hyphen(setup, piece, at_end);
    return at_end.hyphen_sums;
}

std::optional<LineMeasure> measure_paragraph_slice(const InlineSetup& setup, std::size_t start, std::size_t end,
                                                   BreakOpportunity ending, SliceCursor& cursor, SliceEnd& at_end)
{
    std::optional<LineMeasure> measure;
    if (!measure_growing_line(setup, start, end, ending, cursor, at_end, measure))
        measure = measure_slice_steps(setup, start, end, ending, cursor, at_end);
    return measure;
}

ParagraphLine build_line(const InlineSetup& setup, std::size_t start, std::size_t end, BreakOpportunity ending,
                         const ParagraphLine* before)
{
    const ParagraphConfig& config = *setup.config;
    const std::string_view text = setup.text;
    const std::string_view full = text.substr(start, end - start);
    const std::optional<char32_t> last = last_char(full);
    ParagraphLine line;

    // Justification, and the dash that ends the line.
    line.justified = last == U'\u2028' || (config.justify && ending.kind != BreakKind::Required);
    if (ending.kind == BreakKind::Hyphenation || last == U'\u00AD')
        line.end_dash = LineEndDash::SoftHyphen;
    else if (last == U'-')
        line.end_dash = LineEndDash::HardHyphen;
    else if (last == U'\u2013' || last == U'\u2014')
        line.end_dash = LineEndDash::OtherDash;
    const bool add_hyphen = line.end_dash == LineEndDash::SoftHyphen;

    Trim trim;
    trim.content_end = ending.kind == BreakKind::Required ? trim_back(text, start, end, is_forced_break_char) : end;
    switch (ending.kind) {
    case BreakKind::Plain: trim.visible_end = trim_back(text, start, end, is_white_space_or_zwsp); break;
    case BreakKind::Required: trim.visible_end = trim.content_end; break;
    case BreakKind::Hyphenation: trim.visible_end = end; break;
    }

    // A hyphen-minus that ended the line before is repeated where the language wants it.
    if (before != nullptr && before->end_dash == LineEndDash::HardHyphen)
        if (const ShapingResult* prev = text_of(last_non_tag(before->entries)); prev && repeats_hyphen(prev->lang, full))
            if (auto hyphen = hyphen_item(setup, *prev, false, trim.content_end, config.fallback))
                line.entries.push_back(LineEntry::owned(repeated_hyphen_key, TextRun{std::move(*hyphen)}));

    // The directional runs in visual order (UAX #9, rules L1 and L2).
    Fallback fallback;
    if (!setup.bidi || start == end) {
        collect_line_run(line.entries, setup, start, end, config.dir == Direction::Rtl, trim, fallback);
    } else {
        for (const VisualRun& run : visual_runs(*setup.bidi, text, start, end))
            collect_line_run(line.entries, setup, run.start, run.end, (setup.bidi->levels[run.start] & 1) != 0, trim,
                             fallback);
    }
    const bool has_text = std::any_of(line.entries.begin(), line.entries.end(), [](const LineEntry& e) {
        return std::holds_alternative<TextRun>(e.piece());
    });
    if (!has_text && fallback.run)
        line.entries.push_back(LineEntry::owned(fallback.order_key, TextRun{std::move(*fallback.run)}));

    if (add_hyphen)
        if (const ShapingResult* run = text_of(last_non_tag(line.entries)))
            if (auto hyphen = hyphen_item(setup, *run, true, trim.content_end, config.fallback))
                line.entries.push_back(LineEntry::owned(end_hyphen_key, TextRun{std::move(*hyphen)}));

    // Weak spacing disappears at both ends.
    auto is_weak = [](const LineEntry& e) {
        const auto* space = std::get_if<FixedSpace>(&e.piece());
        return space != nullptr && space->weak;
    };
    const auto leading = std::find_if_not(line.entries.begin(), line.entries.end(), is_weak);
    line.entries.erase(line.entries.begin(), leading);
    while (!line.entries.empty() && is_weak(line.entries.back()))
        line.entries.pop_back();

    // CJK punctuation and CJK-Latin spacing at the line's edges.
    const std::string_view edge = text.substr(start, trim.visible_end > start ? trim.visible_end - start : 0);
    if (!edge.empty()) {
        const char32_t first = line_char_at(edge, 0);
        if (is_mark_of(first, opening_marks) || (config.cjk_latin_spacing && is_cj_char(first)))
            compress_line_start(line.entries, config.cjk_latin_spacing);
        const char32_t final_char = *last_char(edge);
        if (is_mark_of(final_char, closing_marks) || (config.cjk_latin_spacing && is_cj_char(final_char)))
            compress_line_end(line.entries, config.cjk_latin_spacing);
    }

    // No tracking after the line's last character.
    if (has_tracking_limits(config.justification_limits))
        if (LineEntry* entry = last_non_tag(line.entries))
            if (const ShapingResult* run = text_of(entry); run && !run->glyphs.visible().empty())
                entry->own_text()->glyphs.visible_mut().back().slack = GlyphSlack{};

    // The breaker that measures lines makes the pieces' terms in any case.
    const bool from_terms = config.optimized_breaking && may_measure_slices(setup);
    const GlyphSums sums =
        entry_sums<true>(line.entries, [&](std::uint64_t key, std::span<const PositionedGlyph> glyphs) {
            GlyphSums part;
            if (!from_terms || !sum_piece_glyphs(setup, key, glyphs, part))
                part = walked_sums(glyphs);
            return part;
        });
    line.natural_width = AbsLength::pt(sums.width);
    line.slack = slack_of(line.entries, sums);
    return line;
}

} // namespace tessary::layout::inline_
