// bidi.hpp - the bidirectional resolution of a paragraph: the embedding level and bidi
// class of every byte, and the bidi paragraphs its text holds.
//
// The whole text is resolved once, at the level its direction gives (1 for right to
// left, else 0), with the embedding and isolate controls that collection put in. A text
// whose levels all have the base level's parity needs no reordering and has no result.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/layout/inline/utf16_text.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace tessary::layout::inline_ {

// The classes of UAX #9, in the Unicode library's numbering.
enum class BidiClass : std::uint8_t {
    L, R, EN, ES, ET, AN, CS, B, S, WS, ON, LRE, LRO, AL, RLE, RLO, PDF, NSM, BN, FSI, LRI, RLI, PDI,
};

struct BidiParagraph {
    std::size_t start = 0;  // bytes
    std::size_t end = 0;
    std::uint8_t level = 0;  // its base level
};

struct BidiInfo {
    std::vector<std::uint8_t> levels;     // one per byte
    std::vector<BidiClass> classes;       // one per byte: the class of its character
    std::vector<BidiParagraph> paragraphs;  // in text order, covering the text

    // The paragraph that holds the byte (the last one for the text's length).
    [[nodiscard]] const BidiParagraph& paragraph_at(std::size_t byte) const noexcept;
};

// The resolution of `text` (its UTF-16 form `units`) at the base level of `dir`; none
// when every level has that level's parity. A library failure is an internal error.
[[nodiscard]] std::expected<std::optional<BidiInfo>, diag::HintedString> resolve_bidi(std::string_view text,
                                                                                      const Utf16Text& units,
                                                                                      Direction dir);

// The byte ranges of [start, end) in visual order, each with its level, after rules L1
// (whitespace and isolates before a segment or line end go to the paragraph level) and L2
// (reversal from the highest level down). The range lies inside one bidi paragraph.
struct VisualRun {
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint8_t level = 0;
};
[[nodiscard]] std::vector<VisualRun> visual_runs(const BidiInfo& info, std::string_view text, std::size_t start,
                                                 std::size_t end);

} // namespace tessary::layout::inline_
