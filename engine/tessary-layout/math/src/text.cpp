// text.cpp - symbols and text inside math.
#include "tessary/layout/math/text.hpp"

#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/graphemes.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/flow/memo_layout.hpp"
#include "tessary/layout/inline/layout_inline.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text/text_edge.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/utf8_encode.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <span>
#include <limits>

namespace tessary::layout::math {

namespace fnd = foundations;

namespace {

// Turns symbols and text inside math into pieces appended to the state. Characters are first
// mapped to the mathematical alphabets that the styles ask for. A symbol then becomes one glyph
// piece per grapheme cluster; a text line becomes a number built glyph by glyph or, failing that,
// a paragraph layout whose result is cached. Text with line breaks is laid out line by line and
// stacked into one frame around the math axis. Errors are passed up before the final piece is
// appended.
std::u32string text_code_points(std::string_view text)
{
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        // A length of at least 1 keeps the loop moving even where no code point length is found.
        const std::size_t len = std::max<std::size_t>(fnd::code_point_length(text, at), 1);
        const auto* b = reinterpret_cast<const unsigned char*>(text.data() + at);
        char32_t c = b[0];
        // The lead byte gives its low bits and each following byte six more. The bytes E2 84 8E
        // give 0x2000 | 0x100 | 0x0E = 0x210E. A length of 1 keeps the byte as it is.
        if (len == 2)
            c = (b[0] & 0x1F) << 6 | (b[1] & 0x3F);
        else if (len == 3)
            c = (b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F);
        else if (len == 4)
            c = (b[0] & 0x07) << 18 | (b[1] & 0x3F) << 12 | (b[2] & 0x3F) << 6 | (b[3] & 0x3F);
        out += c;
        at += len;
    }
    return out;
}

// Includes the variant letter forms and the partial differential, which the mathematical alphabets
// place after the small letters. This set must match the cases of text_greek_index, or a letter
// accepted here would get the index -1.
bool text_is_lower_greek(char32_t c) noexcept
{
    return (c >= 0x03B1 && c <= 0x03C9) || c == 0x03F5 || c == 0x03D1 || c == 0x03F0 || c == 0x03D5 ||
           c == 0x03F1 || c == 0x03D6 || c == 0x2202;
}

// The offset of a lower-case Greek letter within the mathematical Greek block.
int text_greek_index(char32_t c) noexcept
{
    // Alpha is 0 and omega 24; the forms below continue from 25 in the order of the mathematical
    // blocks, not in code point order.
    if (c >= 0x03B1 && c <= 0x03C9)
        return static_cast<int>(c - 0x03B1);
    switch (c) {
    case 0x2202: return 25;  // partial differential
    case 0x03F5: return 26;
    case 0x03D1: return 27;
    case 0x03F0: return 28;
    case 0x03D5: return 29;
    case 0x03F1: return 30;
    case 0x03D6: return 31;
    default: return -1;
    }
}

// Whether the font's glyph substitutions list the dotless feature.
bool text_font_has_dotless(const text::Font& font)
{
    // The first call passes no buffer and returns the total. The second fills the vector and
    // rewrites count with the number of tags written, so the search ends at count and not at the
    // vector's end.
    unsigned count = hb_ot_layout_table_get_feature_tags(font.hb_face(), HB_OT_TAG_GSUB, 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(count);
    hb_ot_layout_table_get_feature_tags(font.hb_face(), HB_OT_TAG_GSUB, 0, &count, tags.data());
    return std::find(tags.begin(), tags.begin() + count, HB_TAG('d', 't', 'l', 's')) != tags.begin() + count;
}

// Sets both text edges to the glyph bounds, so a word's frame follows its glyphs and not the
// font's general line metrics. The list is shared and lives on after the call, as the chains made
// from it need.
const fnd::Styles& text_bounds_styles()
{
    static const fnd::Styles styles = [] {
        fnd::Styles s;
        fnd::set_field<fnd::TextElem, "top-edge">(s, text::TopEdgeSetting::of_metric(text::TopMetric::Bounds));
        fnd::set_field<fnd::TextElem, "bottom-edge">(s, text::BottomEdgeSetting::of_metric(text::BottomMetric::Bounds));
        return s;
    }();
    return styles;
}

// The font gives the axis height in em; it is resolved at the text size of the given styles, using
// the state's current font.
AbsLength text_axis(const MathLayoutState& state, const fnd::StyleChain& styles)
{
    return text::resolve_em(Em(text::font_math_constants(state.current_font()).axis_height), styles);
}

bool text_is_line_break(char32_t c) noexcept
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The letters that the mathematical alphabets take from the letterlike symbols.
char32_t text_letterlike_hole(char32_t c, MathVariant alphabet, bool bold, bool slanted) noexcept
{
    struct Hole {
        char32_t letter;
        char32_t symbol;
    };
    static constexpr Hole script_holes[] = {{'B', 0x212C}, {'E', 0x2130}, {'F', 0x2131}, {'H', 0x210B},
                                            {'I', 0x2110}, {'L', 0x2112}, {'M', 0x2133}, {'R', 0x211B},
                                            {'e', 0x212F}, {'g', 0x210A}, {'o', 0x2134}};
    static constexpr Hole fraktur_holes[] = {{'C', 0x212D}, {'H', 0x210C}, {'I', 0x2111}, {'R', 0x211C}, {'Z', 0x2128}};
    static constexpr Hole double_holes[] = {{'C', 0x2102}, {'H', 0x210D}, {'N', 0x2115}, {'P', 0x2119},
                                            {'Q', 0x211A}, {'R', 0x211D}, {'Z', 0x2124}};
    // Stays empty when no table applies, and the loop below then finds nothing.
    std::span<const Hole> holes;
    // The bold script and Fraktur alphabets have no such gaps, so those tables apply to the
    // regular weight. Plain italic has a single gap, the small h: 0x1D434 + 33 = 0x1D455 is
    // reserved, and the Planck constant symbol 0x210E takes its place.
    if ((alphabet == MathVariant::Chancery || alphabet == MathVariant::Roundhand) && !bold)
        holes = script_holes;
    else if (alphabet == MathVariant::Fraktur && !bold)
        holes = fraktur_holes;
    else if (alphabet == MathVariant::DoubleStruck && !slanted)
        holes = double_holes;
    else if (alphabet == MathVariant::Plain && !bold && slanted && c == 'h')
        return 0x210E;
    for (const Hole& hole : holes)
        if (hole.letter == c)
            return hole.symbol;
    // Zero tells the caller that the letter has no separate symbol and can be computed from the
    // start of its alphabet.
    return 0;
}

// A Latin letter in one of the mathematical alphabets; the plain letter where an
// alphabet has no such form.
char32_t text_styled_latin(char32_t c, MathVariant alphabet, bool bold, bool slanted) noexcept
{
    // The gaps must be tested before the arithmetic, which would land on a reserved code point.
    // Script B would be 0x1D49C + 1 = 0x1D49D, while the real letter is 0x212C.
    if (const char32_t hole = text_letterlike_hole(c, alphabet, bold, slanted); hole != 0)
        return hole;
    const bool upper = c <= 'Z';
    // Each alphabet holds 26 capitals and then 26 small letters. For b the index is 1 + 26 = 27,
    // and bold gives 0x1D400 + 27 = 0x1D41B. The caller must pass a Latin letter, since no range
    // is checked here.
    const char32_t index = (upper ? c - 'A' : c - 'a') + (upper ? 0 : 26);
    switch (alphabet) {
    case MathVariant::Plain:
        if (!bold && !slanted)
            return c;
        // Upright regular letters have returned already, so the last start value stands for italic
        // without bold.
        return (bold ? (slanted ? 0x1D468 : 0x1D400) : 0x1D434) + index;
    // Both script variants give the same code points, and slant makes no difference to them or to
    // Fraktur and monospace.
    case MathVariant::Chancery:
    case MathVariant::Roundhand: return (bold ? 0x1D4D0 : 0x1D49C) + index;
    case MathVariant::Fraktur: return (bold ? 0x1D56C : 0x1D504) + index;
    case MathVariant::SansSerif:
        return (bold ? (slanted ? 0x1D63C : 0x1D5D4) : (slanted ? 0x1D608 : 0x1D5A0)) + index;
    case MathVariant::Monospace: return 0x1D670 + index;
    case MathVariant::DoubleStruck:
        if (slanted) {
            // These five letters have double-struck italic symbols of their own among the
            // letterlike symbols.
            switch (c) {
            case 'D': return 0x2145;
            case 'd': return 0x2146;
            case 'e': return 0x2147;
            case 'i': return 0x2148;
            case 'j': return 0x2149;
            default: break;
            }
        }
        return 0x1D538 + index;
    }
    return c;
}

// The offset of a Greek letter within a mathematical Greek alphabet: the capitals with
// the theta symbol and nabla, then the small letters with their variant forms.
char32_t text_greek_offset(char32_t c, bool upper) noexcept
{
    // Small letters follow 26 capital slots, so bold beta is 0x1D6A8 + 26 + 1 = 0x1D6C3. The
    // caller has checked that the letter is in the small set, so the index is not -1 here.
    if (!upper)
        return 26 + static_cast<char32_t>(text_greek_index(c));
    // The capital theta symbol fills slot 17, which is free because Unicode assigns no letter to
    // 0x03A2.
    if (c == 0x03F4)
        return 0x03A2 - 0x0391;
    // Nabla comes straight after capital omega, whose offset is 24.
    if (c == 0x2207)
        return 25;
    return c - 0x0391;
}

// A Greek letter in one of the mathematical alphabets: serif and bold sans-serif have
// Greek; double-struck has gamma and pi; the others keep the letter.
char32_t text_styled_greek(char32_t c, MathVariant alphabet, bool bold, bool slanted, bool upper) noexcept
{
    const char32_t offset = text_greek_offset(c, upper);
    switch (alphabet) {
    case MathVariant::Plain:
        if (!bold && !slanted)
            return c;
        return (bold ? (slanted ? 0x1D71C : 0x1D6A8) : 0x1D6E2) + offset;
    // Unicode has sans-serif Greek in bold and bold italic alone, so without bold the letter stays
    // as it is.
    case MathVariant::SansSerif:
        if (!bold)
            return c;
        return (slanted ? 0x1D790 : 0x1D756) + offset;
    case MathVariant::DoubleStruck:
        switch (c) {
        case 0x03B3: return 0x213D;
        case 0x0393: return 0x213E;
        case 0x03C0: return 0x213C;
        case 0x03A0: return 0x213F;
        default: return c;
        }
    default: return c;
    }
}

// The glyph pieces of a number, or none when the font lacks one of its characters.
diag::SourceResult<std::optional<FramePiece>> text_number_piece(MathLayoutState& state, const fnd::StyleChain& styles,
                                                                std::string_view text, syntax::Span span)
{
    std::vector<MathPiece> pieces;
    // Going byte by byte is right because the caller passes digits and full stops, which take one
    // byte each in UTF-8.
    for (const char ch : text) {
        std::string one;
        utils::append_utf8(one, math_style_char_in(static_cast<char32_t>(ch), styles, false));
        auto piece = new_glyph_fragment(state.engine, one, span, styles);
        if (!piece)
            return std::unexpected(std::move(piece).error());
        // Glyph index 0 is the font's missing-glyph entry. One such character gives up the whole
        // number, so its digits are not split between two ways of setting them.
        if (!*piece || (*piece)->run.glyphs.front().glyph_index == 0)
            return std::optional<FramePiece>();
        pieces.emplace_back(std::move(**piece));
    }
    Frame frame = math_run_into_frame(math_run_new(std::move(pieces)), {},
                                      AlignmentAlternation(AlignmentAlternation::Side::Right));
    FramePiece out = new_frame_piece(styles, std::move(frame));
    out.textual = true;
    return std::optional<FramePiece>(std::move(out));
}

// A line of math text as the paragraph layout sets it, in a region without bounds: a
// math line has no natural width, so the paragraph grows as wide as it needs.
diag::SourceResult<Fragment> shape_math_text_inner(fnd::EngineContext& engine, const fnd::Content& text,
                                                   const fnd::StyleChain& styles,
                                                   introspection::LocationSplitter& locator)
{
    // The child refers to this call's text and styles and is used before the call returns.
    const inline_::InlineChild child{text, styles};
    const double inf = std::numeric_limits<double>::infinity();
    return inline_::layout_inline(engine, std::span(&child, 1), locator, styles,
                                  Size{AbsLength::raw(inf), AbsLength::raw(inf)}, false);
}

// The same, memoized: an operator name or a word met again in the same styles is not set
// again. Keyed by the text (with its span) and the styles; what the layout reads of the
// engine is checked and what it reports replayed, as for the other layout entries.
diag::SourceResult<Fragment> shape_math_text(fnd::EngineContext& engine, const fnd::Content& text,
                                             const fnd::StyleChain& styles,
                                             const introspection::LocationSource& source)
{
    // The cache is allocated once and never deleted, so it is not torn down with other static
    // objects at exit.
    static auto& cache = *new flow::LayoutCache<diag::SourceResult<Fragment>>();
    platform::memo::SipHasher key;
    flow::hash_content_and_styles(key, text, styles);
    // On a cache miss the layout has to use the engine and locator handed to the lambda. Using the
    // outer engine instead would hide its reads from the cache's checks.
    return flow::memo_layout_call(cache, key.finish128(), engine, source,
                                  [&](fnd::EngineContext& inner, introspection::LocationSplitter& locator) {
                                      return shape_math_text_inner(inner, text, styles, locator);
                                  });
}

// Text without line breaks as one frame piece.
diag::SourceResult<FramePiece> text_line_piece(MathLayoutState& state, const fnd::StyleChain& styles,
                                               std::string_view text, syntax::Span span)
{
    // Empty text passes this test too and takes the number path with no pieces.
    const bool number = std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (number) {
        auto piece = text_number_piece(state, styles, text, span);
        if (!piece)
            return std::unexpected(std::move(piece).error());
        if (*piece)
            return std::move(**piece);
        // A digit or full stop the font lacks: the paragraph path below finds a font for it.
    }
    // The bounds styles apply to the paragraph path; a number is built from glyph fragments in the
    // caller's styles.
    const fnd::StyleChain chain = styles.chain(text_bounds_styles());
    std::string mapped;
    // Automatic italics are off, so words stay upright unless the styles set italic themselves.
    // This differs from symbols, where a single x slants by default.
    for (const char32_t c : text_code_points(text))
        utils::append_utf8(mapped, math_style_char_in(c, styles, false));
    fnd::Content element = fnd::content_text(fnd::Str(mapped));
    // The span has to be set before the layout call, because it is part of the cache key.
    element.set_span(span);
    platform::memo::SipHasher h;
    h.write_u64(span.raw());
    // The next location is taken from the state before the cache is consulted, so a cached word
    // uses one up just as a fresh one does.
    const introspection::LocationSource source = state.locators.next(h.finish128());
    auto fragment = shape_math_text(state.engine, element, chain, source);
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    FramePiece piece = new_frame_piece(chain, fragment_into_frame(std::move(*fragment)));
    // These marks let the rest of math layout treat the finished frame as a boxed word of ordinary
    // letters.
    piece.boxed = true;
    piece.textual = true;
    piece.math_class = MathClass::Alphabetic;
    return piece;
}

} // namespace

// Settles the slant first and then tries digits, dotless letters, Latin and Greek; any other
// character comes back unchanged. With no variant and automatic italics, x becomes 0x1D434 + 26 +
// 23 = 0x1D465.
char32_t math_style_char(char32_t c, std::optional<MathVariant> variant, bool bold, std::optional<bool> italic,
                         bool italic_auto) noexcept
{
    const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool lower_greek = text_is_lower_greek(c);
    // Leaves out 0x03A2, which is unassigned, and adds the capital theta symbol and nabla.
    // Capitals are missing from the automatic slant below, so they stay upright unless italic is
    // set.
    const bool upper_greek = (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || c == 0x03F4 || c == 0x2207;
    const MathVariant alphabet = variant.value_or(MathVariant::Plain);
    // Only the plain alphabet slants by default, and only letters.
    const bool automatic =
        italic_auto && alphabet == MathVariant::Plain && (latin || lower_greek || c == 0x0131 || c == 0x0237);
    // An explicit italic setting, true or false, wins over the automatic choice and also reaches
    // alphabets that do not slant by default.
    const bool slanted = italic.value_or(automatic);

    // Digits have no slanted forms, so slant is ignored. Bold counts for the plain digits and
    // sans-serif: a bold 3 is 0x1D7CE + 3 = 0x1D7D1.
    if (c >= '0' && c <= '9') {
        const char32_t digit = c - '0';
        switch (alphabet) {
        case MathVariant::DoubleStruck: return 0x1D7D8 + digit;
        case MathVariant::SansSerif: return (bold ? 0x1D7EC : 0x1D7E2) + digit;
        case MathVariant::Monospace: return 0x1D7F6 + digit;
        default: return bold ? 0x1D7CE + digit : c;
        }
    }
    // The dotless i and j have mathematical forms in regular italic alone; in other styles they
    // fall through and are returned unchanged.
    if (alphabet == MathVariant::Plain && slanted && !bold) {
        if (c == 0x0131)
            return 0x1D6A4;
        if (c == 0x0237)
            return 0x1D6A5;
    }
    if (latin)
        return text_styled_latin(c, alphabet, bold, slanted);
    if (upper_greek || lower_greek)
        return text_styled_greek(c, alphabet, bold, slanted, upper_greek);
    return c;
}

char32_t math_style_char_in(char32_t c, const fnd::StyleChain& styles, bool italic_auto)
{
    return math_style_char(c, tessary::math::get_equation_variant(styles), tessary::math::get_equation_bold(styles),
                           tessary::math::get_equation_italic(styles), italic_auto);
}

diag::SourceResult<void> layout_math_symbol(const fnd::Content& symbol, MathLayoutState& state,
                                            const fnd::StyleChain& styles)
{
    const std::string_view text = fnd::content_fields<fnd::SymbolElem>(symbol).text.view();
    const bool dotless = text_font_has_dotless(state.current_font());
    const std::vector<std::size_t> bounds = fnd::grapheme_boundaries(text);
    std::size_t start = 0;
    // Each boundary ends a cluster that began at the previous one. A boundary at 0 gives no text
    // and is skipped.
    for (const std::size_t end : bounds) {
        if (end <= start)
            continue;
        const std::string_view cluster = text.substr(start, end - start);
        start = end;
        std::string styled;
        bool used_dotless = false;
        for (char32_t c : text_code_points(cluster)) {
            // With the dotless feature, the plain letter is styled like any other and the font
            // removes its dot, so the dotless form is available in every alphabet the font covers.
            // Without the feature the character is kept and math_style_char maps it.
            if (dotless && (c == 0x0131 || c == 0x0237)) {
                c = c == 0x0131 ? U'i' : U'j';
                used_dotless = true;
            }
            utils::append_utf8(styled, math_style_char_in(c, styles, true));
        }
        // The feature is chained for this cluster alone; set more widely, it would also take the
        // dot from ordinary i and j.
        const fnd::StyleChain chain = used_dotless ? styles.chain(dotless_styles()) : styles;
        auto made = new_glyph_fragment(state.engine, styled, symbol.span(), chain);
        if (!made)
            return std::unexpected(std::move(made).error());
        if (!*made)
            continue;
        GlyphPiece piece = std::move(**made);
        // Large operators grow to the font's minimum height in display size: a minimum of 1.3em at
        // 10pt asks for 13pt. Centring comes after the stretch because stretching changes the
        // glyph's extent, and it applies in the smaller sizes too.
        if (piece.math_class == MathClass::Large) {
            if (get_equation_math_size(chain) == MathStyleSize::Display) {
                const double height = text::font_math_constants(piece.run.font).display_operator_min_height;
                const double raw = height * piece.run.size.to_raw();
                stretch_glyph(piece, state.engine, AbsLength::raw(std::isfinite(raw) ? raw : 0.0), AbsLength(), true);
            }
            center_glyph_on_axis(piece);
        }
        state.pieces.emplace_back(std::move(piece));
    }
    return {};
}

diag::SourceResult<void> layout_math_text_element(const fnd::Content& element, MathLayoutState& state,
                                                  const fnd::StyleChain& styles)
{
    const std::string_view text = fnd::content_fields<fnd::TextElem>(element).text.view();
    const std::u32string points = text_code_points(text);
    // The usual case appends the line as it is, with its own baseline and class.
    if (std::none_of(points.begin(), points.end(), text_is_line_break)) {
        auto piece = text_line_piece(state, styles, text, element.span());
        if (!piece)
            return std::unexpected(std::move(piece).error());
        state.pieces.emplace_back(std::move(*piece));
        return {};
    }
    std::vector<MathPiece> pieces;
    std::string segment;
    bool first = true;
    // Ends the current line. A break goes before every line but the first, and an empty line adds
    // no text piece. For a, two breaks and b, the pieces are a, break, break, b, which keeps the
    // empty line between them.
    auto flush = [&]() -> diag::SourceResult<void> {
        if (!first)
            pieces.emplace_back(LinebreakPiece{});
        first = false;
        if (!segment.empty()) {
            auto piece = text_line_piece(state, styles, segment, element.span());
            if (!piece)
                return std::unexpected(std::move(piece).error());
            pieces.emplace_back(std::move(*piece));
        }
        segment.clear();
        return {};
    };
    for (const char32_t c : points) {
        if (text_is_line_break(c)) {
            if (auto done = flush(); !done)
                return done;
            continue;
        }
        utils::append_utf8(segment, c);
    }
    // The last line has no break after it and must be flushed here, or its text would be lost.
    if (auto done = flush(); !done)
        return done;
    Frame frame = math_line_stack_build(math_run_stack_lines(math_run_new(std::move(pieces)), styles));
    // Puts the middle of the stack on the math axis. With a height of 30 and an axis height of 2.5
    // the baseline lies 17.5 below the top, so the middle at 15 is 2.5 above it.
    frame.set_baseline(frame.size().y * 0.5 + text_axis(state, styles));
    state.pieces.emplace_back(new_frame_piece(styles, std::move(frame)));
    return {};
}

} // namespace tessary::layout::math
