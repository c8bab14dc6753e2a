// raw_shaping.hpp - the OpenType shaper's glyphs for a text in one font, shaped whole or,
// where that gives the same glyphs, a word at a time from the words' kept shapes.
#pragma once

#include "tessary/geometry/direction.hpp"
#include "tessary/layout/inline/function_ref.hpp"
#include "tessary/layout/inline/shaping.hpp"
#include "tessary/text/font.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"

#include <hb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::layout::inline_ {

// A glyph as the shaper gives it: its cluster is a byte offset into the shaped text,
// positions are in font units.
struct RawGlyph {
    std::uint32_t codepoint = 0;
    std::uint32_t cluster = 0;
    std::int32_t x_advance = 0;
    std::int32_t x_offset = 0;
    std::int32_t y_offset = 0;
    bool unsafe_to_break = false;

    friend bool operator==(const RawGlyph&, const RawGlyph&) = default;
};
using RawGlyphs = std::vector<RawGlyph>;

// The glyphs of `text` in `font`, in visual order, shaped in the horizontal `direction`,
// the `script` (HB_SCRIPT_INVALID: the one the shaper guesses from the text), the
// `language` and with the `features`; default-ignorable characters are removed.
[[nodiscard]] RawGlyphs shape_raw(const text::Font& font, std::string_view text, Direction direction,
                                  hb_script_t script, hb_language_t language,
                                  std::span<const text::ShapingFeature> features);

// The same, always shaped whole: what shape_raw must give.
[[nodiscard]] RawGlyphs shape_raw_whole(const text::Font& font, std::string_view text, Direction direction,
                                        hb_script_t script, hb_language_t language,
                                        std::span<const text::ShapingFeature> features);

// Whether shape_raw cuts left-to-right text in the setting at its spaces (the words it
// meets may still be shaped whole, each where its shape alone differs from its shape
// between spaces).
[[nodiscard]] bool shapes_word_by_word(const text::Font& font, hb_script_t script, hb_language_t language,
                                       std::span<const text::ShapingFeature> features);

// Whether, in a setting shapes_word_by_word cuts at spaces, the setting's lookups show that
// `word` (no space in it) shapes between two spaces as alone between two spaces' glyphs;
// false where they cannot tell.
[[nodiscard]] bool word_apart_by_lookups(const text::Font& font, hb_script_t script, hb_language_t language,
                                         std::span<const text::ShapingFeature> features, std::string_view word);

// The same, found by shaping the word between two spaces; false also where the setting
// does not cut at spaces.
[[nodiscard]] bool word_apart_when_framed(const text::Font& font, hb_script_t script, hb_language_t language,
                                          std::span<const text::ShapingFeature> features, std::string_view word);

// The glyphs a caller made of a word's (or a space's) kept shape, kept with it for the
// caller to take and to change (see kept_words), and what the caller found of them: whether
// they are level (on the baseline, their clusters never falling), and the rule their slack
// was given by (a number of the caller's for it, 0 before), with whether that slack is
// whole (no glyph's advance would change) and whether a glyph may be CJK punctuation.
struct WordGlyphs {
    std::vector<PositionedGlyph> glyphs;
    bool level = false;
    std::uint64_t slack_rule = 0;
    bool slack_whole = false;
    bool slack_marks = false;
};

// A word or a space of a text that shape_raw joins from kept shapes: the glyphs its caller
// keeps with the shape and the byte it starts at.
struct KeptWord {
    WordGlyphs* glyphs = nullptr;
    std::uint32_t start = 0;
};

// Makes the glyphs a caller keeps with a word's shape from the raw glyphs of `word` (its
// clusters count from the word's first byte); false when they cannot stand for it.
using MakeWordGlyphs = FunctionRef<bool(std::string_view word, const RawGlyphs& raw, WordGlyphs& out)>;

// The words and spaces, in order, whose kept shapes shape_raw joins into the glyphs of
// `text`, each with the glyphs `make` made of its shape the first time it was asked (so a
// thread asks with one `make` for a font, whose glyphs depend on nothing else); a word and
// the one space after it come as one piece, whose raw glyphs are the word's and then the
// space's. Each piece's first glyph belongs to its first byte, so that a glyph ending a
// piece's last cluster ends where the next piece starts. False, with `words` left empty, where shape_raw shapes the
// text whole, a piece has no glyph for its first byte, or `make` refused a piece.
[[nodiscard]] bool kept_words(const text::Font& font, std::string_view text, Direction direction, hb_script_t script,
                              hb_language_t language, std::span<const text::ShapingFeature> features,
                              MakeWordGlyphs make, std::vector<KeptWord>& words);

} // namespace tessary::layout::inline_
