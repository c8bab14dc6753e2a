// prepare.cpp - from collected segments to the pieces of a paragraph ready for breaking.
#include "tessary/layout/inline/prepare.hpp"

#include "tessary/text_elements/text_styles.hpp"

#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>

namespace tessary::layout::inline_ {

namespace {

bool is_cj(const PositionedGlyph& g) noexcept
{
    return g.char_script == USCRIPT_HAN || g.char_script == USCRIPT_HIRAGANA || g.char_script == USCRIPT_KATAKANA ||
           g.first_char == U'\u30FC';
}

bool is_latin_class(const PositionedGlyph& g) noexcept
{
    const char32_t c = g.first_char;
    return g.char_script == USCRIPT_LATIN || g.char_script == USCRIPT_GREEK || g.char_script == USCRIPT_CYRILLIC ||
           c == U'#' || c == U'$' || c == U'%' || c == U'&' || (c >= U'0' && c <= U'9');
}

double add(double a, double b) noexcept
{
    const double sum = a + b;
    return std::isnan(sum) ? 0.0 : sum;
}

// A quarter em between a CJ glyph and a Latin-class neighbour in the same script state
// (both outside sub- and superscripts, or both in the same kind); a tag is no gap, any
// other piece but text is.
void add_cjk_latin_spacing(std::vector<SetupPiece>& pieces)
{
    // Only CJ glyphs are spaced: the pieces of a paragraph without any stay as they are.
    const bool any_cj = std::ranges::any_of(pieces, [](const SetupPiece& piece) {
        const auto* run = std::get_if<TextRun>(&piece.piece);
        return run != nullptr && std::ranges::any_of(run->shaped.glyphs.all(), is_cj);
    });
    if (!any_cj)
        return;
    struct Visit {
        PositionedGlyph* glyph;
        int state;  // -1 outside scripts, else the kind
    };
    std::vector<Visit> chain;
    auto flush = [&] {
        for (std::size_t i = 0; i < chain.size(); ++i) {
            PositionedGlyph& g = *chain[i].glyph;
            if (!is_cj(g))
                continue;
            if (i + 1 < chain.size() && chain[i + 1].state == chain[i].state && is_latin_class(*chain[i + 1].glyph)) {
                g.advance = add(g.advance, 0.25);
                g.slack.shrink_right = add(g.slack.shrink_right, 0.125);
            }
            if (i > 0 && chain[i - 1].state == chain[i].state && is_latin_class(*chain[i - 1].glyph)) {
                g.advance = add(g.advance, 0.25);
                g.offset_x = add(g.offset_x, 0.25);
                g.slack.shrink_left = add(g.slack.shrink_left, 0.125);
            }
        }
        chain.clear();
    };
    for (SetupPiece& piece : pieces) {
        if (std::holds_alternative<TagMark>(piece.piece))
            continue;
        auto* run = std::get_if<TextRun>(&piece.piece);
        if (run == nullptr) {
            flush();
            continue;
        }
        const auto shift = text::get_text_shift(run->shaped.styles);
        const int state = shift ? static_cast<int>(shift->kind) : -1;
        for (PositionedGlyph& g : run->shaped.glyphs.all_mut())
            chain.push_back({&g, state});
    }
    flush();
}

} // namespace

std::expected<InlineSetup, diag::HintedString> prepare(const FontHost& fonts, const ParagraphConfig& config,
                                                       CollectedParagraph& collected)
{
    const std::string_view text = collected.text;
    InlineSetup setup;
    setup.text = text;
    setup.config = &config;
    setup.fonts = &fonts;
    setup.units = Utf16Text(text);
    auto bidi = resolve_bidi(text, setup.units, config.dir);
    if (!bidi)
        return std::unexpected(std::move(bidi.error()));
    setup.bidi = std::move(*bidi);

    setup.pieces.reserve(collected.segments.size());
    std::size_t offset = 0;
    for (CollectedSegment& segment : collected.segments) {
        if (auto* pending = std::get_if<PendingText>(&segment)) {
            const std::size_t end = offset + pending->len;
            for (ShapedPiece& shaped :
                 shape_paragraph_span(fonts, text, setup.bidi ? &*setup.bidi : nullptr, config.dir, offset, end,
                                      pending->styles, config.justification_limits))
                setup.pieces.push_back({shaped.start, shaped.end, TextRun{std::move(shaped.shaped)}});
            offset = end;
        } else {
            InlinePiece& piece = std::get<InlinePiece>(segment);
            const std::size_t len = piece_text(piece).size();
            setup.pieces.push_back({offset, offset + len, std::move(piece)});
            offset += len;
        }
    }

    setup.piece_at_byte.assign(text.size(), 0);
    for (std::size_t i = 0; i < setup.pieces.size(); ++i)
        for (std::size_t b = setup.pieces[i].start; b < setup.pieces[i].end; ++b)
            setup.piece_at_byte[b] = static_cast<std::uint32_t>(i);

    // A glyph is CJ by its first character's script, and every character of those scripts
    // lies at U+2E80 or above: a paragraph without one has nothing to space.
    if (config.cjk_latin_spacing && !setup.units.all_below(U'\u2E80'))
        add_cjk_latin_spacing(setup.pieces);
    setup.spans = std::move(collected.spans);
    return setup;
}

} // namespace tessary::layout::inline_
