// numbering_pattern.hpp - NumberingPattern: a parsed numbering pattern such as "1.a)".
//
// Counting symbols stand for the numbers and the text between them is copied as it is:
// "1.a)" is the pieces ("", Arabic) and (".", LowerLatin) with the suffix ")". Patterns are
// stored in style properties and fields, so they are small to copy: the piece list is a
// shared copy-on-write vector and the texts are short inline strings.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/introspection/counting_kind.hpp"
#include "tessary/utils/eco_vec.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessary::model {

// The text before a counting symbol, and the symbol.
struct NumberingPiece {
    foundations::Str prefix;
    CountingKind kind;

    friend bool operator==(const NumberingPiece&, const NumberingPiece&) = default;
};

struct NumberingPattern {
    utils::EcoVec<NumberingPiece> pieces;  // never empty for a parsed pattern
    foundations::Str suffix;               // the text after the last counting symbol
    // Drops the first piece's prefix and the suffix when applied: set on a copy by code
    // that wants the bare numbers (references, link texts), never by parsing.
    bool trimmed = false;

    friend bool operator==(const NumberingPattern&, const NumberingPattern&) = default;
};

// Parses a pattern; a text without any counting symbol (the empty text included) fails
// with "invalid numbering pattern". Every occurrence of a symbol counts, also inside
// words ("Chapter 1" has the pieces ("Ch", a) and ("pter ", 1)).
[[nodiscard]] diag::StrResult<NumberingPattern> parse_numbering_pattern(std::string_view text);

// The pattern's text: each prefix and its kind's symbol, then the suffix. The trimmed flag
// is not part of it; the traditional Chinese kinds come back as the simplified symbols.
[[nodiscard]] foundations::Str numbering_pattern_text(const NumberingPattern& pattern);

// A copy with the trimmed flag set.
[[nodiscard]] NumberingPattern numbering_pattern_trimmed(NumberingPattern pattern);

// The text for several numbers, one per level, outermost first. Numbers beyond the pieces
// repeat the last piece, led by its prefix or, when that is empty, by the suffix; pieces
// beyond the numbers are skipped; the suffix ends the text unless the pattern is trimmed.
[[nodiscard]] foundations::Str numbering_pattern_apply(const NumberingPattern& pattern,
                                                       std::span<const std::uint64_t> numbers);

// One number shown with the k-th level (from 0) of the pattern, the last level serving all
// deeper ones: the first prefix, n in that level's kind, the suffix. The trimmed flag is
// not consulted (list markers are always shown whole).
[[nodiscard]] foundations::Str numbering_pattern_apply_kth(const NumberingPattern& pattern, std::size_t k,
                                                           std::uint64_t n);

} // namespace tessary::model

namespace tessary::foundations {

// A string or a symbol, parsed as a pattern; the parser's message is the failure.
template <>
struct Cast<model::NumberingPattern> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) || v.is(ValueKind::Symbol);
    }
    [[nodiscard]] static diag::HintedResult<model::NumberingPattern> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

} // namespace tessary::foundations
