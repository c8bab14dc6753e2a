// numbering_pattern.cpp - parsing numbering patterns and applying them to numbers.
#include "tessary/introspection/numbering_pattern.hpp"

#include <string>

namespace tessary::model {

namespace {

// The byte length of the UTF-8 scalar led by `lead`. Texts are valid UTF-8; the caller
// still clamps to the end so a broken text cannot make it read past it.
std::size_t scalar_length(unsigned char lead) noexcept
{
    // The first byte alone decides: `1` leads with 0x31 and takes one byte, `①` leads with 0xE2
    // and takes three.
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

} // namespace

// Walks the text one scalar at a time. Each counting symbol closes a piece whose prefix is the
// text since the previous symbol, and what follows the last symbol becomes the suffix. "(1.a)"
// gives the pieces "(" with `1` and "." with `a`, and the suffix ")". A text without a counting
// symbol, the empty one included, is an error.
diag::StrResult<NumberingPattern> parse_numbering_pattern(std::string_view text)
{
    std::vector<NumberingPiece> pieces;
    std::size_t prefix_start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t len = std::min(scalar_length(static_cast<unsigned char>(text[pos])), text.size() - pos);
        if (auto kind = counting_kind_of_symbol(text.substr(pos, len))) {
            pieces.push_back({foundations::Str(text.substr(prefix_start, pos - prefix_start)), *kind});
            // The next prefix starts after the whole symbol, which may be several bytes long.
            prefix_start = pos + len;
        }
        pos += len;
    }
    if (pieces.empty())
        return std::unexpected(utils::SharedText("invalid numbering pattern"));
    return NumberingPattern{utils::EcoVec<NumberingPiece>(std::move(pieces)),
                            foundations::Str(text.substr(prefix_start)), false};
}

// Undoes the parse by writing prefixes, symbols and suffix in order. The trimmed flag leaves no
// trace in the text, so a trimmed pattern reads the same as an untrimmed one.
foundations::Str numbering_pattern_text(const NumberingPattern& pattern)
{
    std::string out;
    for (const NumberingPiece& piece : pattern.pieces) {
        out += piece.prefix.view();
        out += counting_kind_symbol(piece.kind);
    }
    out += pattern.suffix.view();
    return foundations::Str(out);
}

NumberingPattern numbering_pattern_trimmed(NumberingPattern pattern)
{
    // Only the flag changes; the first prefix and the suffix stay stored and are skipped when the
    // pattern is applied.
    pattern.trimmed = true;
    return pattern;
}

// Pairs pieces with numbers, then reuses the last piece for the numbers left over. "1.a)" applied
// to {1, 2, 3} gives "1.b.c)", or "1.b.c" when trimmed. With fewer numbers than pieces the spare
// pieces are dropped but the suffix stays, so {1} gives "1)".
foundations::Str numbering_pattern_apply(const NumberingPattern& pattern, std::span<const std::uint64_t> numbers)
{
    std::string out;
    const auto& pieces = pattern.pieces;
    std::size_t paired = std::min(pieces.size(), numbers.size());
    for (std::size_t i = 0; i < paired; ++i) {
        if (i != 0 || !pattern.trimmed)
            out += pieces[i].prefix.view();
        numbering_kind_append(out, pieces[i].kind, numbers[i]);
    }
    // A pattern without pieces cannot be parsed, but a caller may build one by hand.
    if (!pieces.empty()) {
        const NumberingPiece& last = pieces.back();
        // A last piece without a prefix borrows the suffix as separator, so that the numbers do
        // not run together: "1." applied to {1, 2, 3} gives "1.2.3.", and "1.2.3" when trimmed.
        std::string_view separator = last.prefix.empty() ? pattern.suffix.view() : last.prefix.view();
        for (std::size_t i = paired; i < numbers.size(); ++i) {
            out += separator;
            numbering_kind_append(out, last.kind, numbers[i]);
        }
    }
    if (!pattern.trimmed)
        out += pattern.suffix.view();
    return foundations::Str(out);
}

// Shows a single number at level k, counted from zero, between the first piece's prefix and the
// suffix. "(1.a)" with k = 1 and n = 3 gives "(c)": the "." of the second piece is left out. A k
// past the end uses the last piece, and the trimmed flag plays no part.
foundations::Str numbering_pattern_apply_kth(const NumberingPattern& pattern, std::size_t k, std::uint64_t n)
{
    std::string out;
    const auto& pieces = pattern.pieces;
    if (!pieces.empty()) {
        out += pieces.front().prefix.view();
        numbering_kind_append(out, pieces[std::min(k, pieces.size() - 1)].kind, n);
    }
    out += pattern.suffix.view();
    return foundations::Str(out);
}

} // namespace tessary::model

namespace tessary::foundations {

diag::HintedResult<model::NumberingPattern> Cast<model::NumberingPattern>::cast(Value v)
{
    std::string_view text = str_or_symbol_text(v);
    auto parsed = model::parse_numbering_pattern(text);
    if (!parsed)
        return std::unexpected(diag::HintedString(std::move(parsed).error()));
    return std::move(parsed).value();
}

} // namespace tessary::foundations
