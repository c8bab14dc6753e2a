// break_opportunities.hpp - the positions of a paragraph where a line may end, with their kind.
//
// The enumeration merges four sources in text order: the line segmenter's UAX #14 positions,
// forced breaks (known from the class of the character before a position), breaks inside
// automatic links, and hyphenation points of whole-letter words. Each opportunity goes to the
// consumer as it is found; no list is built.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/layout/inline/function_ref.hpp"
#include "tessary/layout/inline/hyphenation.hpp"
#include "tessary/layout/inline/utf16_text.hpp"
#include "tessary/text/lang.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>

namespace tessary::layout::inline_ {

enum class BreakKind : std::uint8_t {
    Plain,        // a line may end here
    Required,     // a line must end here: a forced break or the end of the text
    Hyphenation,  // a line may end here inside a word, which then shows a hyphen
};

struct BreakOpportunity {
    std::size_t offset = 0;  // the line ends before this byte
    BreakKind kind = BreakKind::Plain;
    // Hyphenation only: the characters of the word before and after the break, 255 for more.
    std::uint8_t chars_before = 0;
    std::uint8_t chars_after = 0;

    friend bool operator==(const BreakOpportunity&, const BreakOpportunity&) = default;
};

// Whether the paragraph hyphenates: never, always, or as the text piece at each point says.
enum class HyphenateMode : std::uint8_t { Off, On, PerPiece };

// What the text piece that covers a byte says about hyphenation.
struct PieceHyphenation {
    text::Lang lang = text::Lang::english;
    std::optional<bool> hyphenate;  // none: automatic, which follows the paragraph's justification
};

// The paragraph as the enumeration reads it. It borrows the text and its UTF-16 map.
struct BreakParagraph {
    std::string_view text;
    const Utf16Text& units;            // the map of `text`
    std::optional<text::Lang> lang;    // set when every text of the paragraph has this language
    HyphenateMode hyphenate = HyphenateMode::Off;
    bool justify = false;
    // The piece covering a byte: its text settings, or none when it is not text (a box, spacing).
    // Asked only for words that may be hyphenated; unset when no piece is text.
    std::function<std::optional<PieceHyphenation>(std::size_t)> piece_at;
};

// Calls the consumer once per opportunity in strictly ascending order of offset; the last is
// a required one at the end of the text (offset 0 for the empty text). Only a line segmenter
// that cannot be built fails, with the internal error.
[[nodiscard]] std::expected<void, diag::HintedString> enumerate_break_opportunities(
    const BreakParagraph& paragraph, FunctionRef<void(BreakOpportunity)> consumer);

// The plain opportunities inside one link, as offsets in it; none at its end.
void link_break_opportunities(std::string_view link, FunctionRef<void(std::size_t)> consumer);

// The hyphenation opportunities of one word at `word_offset` in the paragraph.
void hyphenation_opportunities(const BreakParagraph& paragraph, std::size_t word_offset, std::string_view word,
                               FunctionRef<void(BreakOpportunity)> consumer);

// The pattern set of the word at the offset: the paragraph's language, else its piece's.
[[nodiscard]] std::optional<HyphenationLang> hyphenation_language_at(const BreakParagraph& paragraph,
                                                                     std::size_t offset);

// Whether a hyphenation point at the offset may be used.
[[nodiscard]] bool hyphenation_allowed_at(const BreakParagraph& paragraph, std::size_t offset);

} // namespace tessary::layout::inline_
