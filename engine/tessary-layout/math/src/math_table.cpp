// math_table.cpp - bounds-checked reads of a face's MATH table.
#include "math_table.hpp"

#include "tessary/text/font_face.hpp"

#include <span>

namespace tessary::layout::math {

namespace {

// Reads two bytes as a big-endian number, so 0x01 0x2C gives 300. A read that would run past the
// end gives none, and the parsers below rely on that instead of checking lengths themselves.
std::optional<std::uint16_t> math_u16(std::span<const std::uint8_t> bytes, std::size_t at) noexcept
{
    if (at + 2 > bytes.size())
        return std::nullopt;
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The index of the glyph in a coverage table, none when it is not covered.
std::optional<std::size_t> math_coverage_index(std::span<const std::uint8_t> table, std::size_t at,
                                               std::uint16_t glyph) noexcept
{
    const auto format = math_u16(table, at);
    const auto count = math_u16(table, at + 2);
    if (!format || !count)
        return std::nullopt;
    // Format 1 is an ascending list of glyph ids, two bytes each, starting four bytes in. The
    // search keeps the half-open range [lo, hi): with five ids it first probes index 2, at `at +
    // 8`. The position found is itself the coverage index.
    if (*format == 1) {
        std::size_t lo = 0, hi = *count;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            const auto g = math_u16(table, at + 4 + 2 * mid);
            if (!g)
                return std::nullopt;
            if (*g == glyph)
                return mid;
            if (*g < glyph)
                lo = mid + 1;
            else
                hi = mid;
        }
        return std::nullopt;
    }
    // Format 2 holds six-byte ranges: first glyph, last glyph, and the coverage index of the first
    // glyph.
    if (*format == 2) {
        for (std::size_t i = 0; i < *count; ++i) {
            const std::size_t record = at + 4 + 6 * i;
            const auto start = math_u16(table, record);
            const auto end = math_u16(table, record + 2);
            const auto first = math_u16(table, record + 4);
            if (!start || !end || !first)
                return std::nullopt;
            // Both ends are inclusive. For a range 40 to 49 whose first index is 12, glyph 43
            // gives 12 + 3 = 15.
            if (glyph >= *start && glyph <= *end)
                return std::size_t{*first} + (glyph - *start);
        }
    }
    return std::nullopt;
}

} // namespace

// Follows a chain of offsets, each relative to the table that holds it: header to glyph info,
// glyph info to the accent attachments, and from there to their coverage. A missing table, a zero
// offset, a short read or an uncovered glyph all end in none.
std::optional<std::int16_t> math_top_accent_attachment(const text::Font& font, std::uint16_t glyph)
{
    const auto table = font.face().table("MATH");
    if (!table)
        return std::nullopt;
    const auto info = math_u16(*table, 6);
    // Zero means the subtable is absent. Following it would read the header as if it were glyph
    // info.
    if (!info || *info == 0)
        return std::nullopt;
    const auto attach = math_u16(*table, *info + 2u);
    if (!attach || *attach == 0)
        return std::nullopt;
    const std::size_t base = std::size_t{*info} + *attach;
    const auto coverage = math_u16(*table, base);
    const auto count = math_u16(*table, base + 2);
    if (!coverage || !count)
        return std::nullopt;
    // The coverage table and the value array are sized separately, so the index is checked against
    // the array's own count before it is used.
    const auto index = math_coverage_index(*table, base + *coverage, glyph);
    if (!index || *index >= *count)
        return std::nullopt;
    // Records are four bytes with the value in the first two, so index 3 is read at `base + 16`.
    const auto value = math_u16(*table, base + 4 + 4 * *index);
    if (!value)
        return std::nullopt;
    // The stored value is signed: 0xFFF6 comes out as -10.
    return static_cast<std::int16_t>(*value);
}

// Tests coverage only and doesn't read the constructions themselves. The two directions are
// independent, so both flags can be set, and a failed read leaves them false.
GlyphConstructions math_glyph_constructions(const text::Font& font, std::uint16_t glyph)
{
    GlyphConstructions out;
    const auto table = font.face().table("MATH");
    if (!table)
        return out;
    const auto variants = math_u16(*table, 8);
    if (!variants || *variants == 0)
        return out;
    const std::size_t base = *variants;
    // minConnectorOverlap, vertGlyphCoverage, horizGlyphCoverage, vertGlyphCount, horizGlyphCount
    const auto vert_coverage = math_u16(*table, base + 2);
    const auto horiz_coverage = math_u16(*table, base + 4);
    const auto vert_count = math_u16(*table, base + 6);
    const auto horiz_count = math_u16(*table, base + 8);
    // One unreadable field gives up both directions, since these fields sit together at the start
    // of the subtable.
    if (!vert_coverage || !horiz_coverage || !vert_count || !horiz_count)
        return out;
    if (*vert_coverage != 0)
        if (const auto i = math_coverage_index(*table, base + *vert_coverage, glyph); i && *i < *vert_count)
            out.vertical = true;
    if (*horiz_coverage != 0)
        if (const auto i = math_coverage_index(*table, base + *horiz_coverage, glyph); i && *i < *horiz_count)
            out.horizontal = true;
    return out;
}

} // namespace tessary::layout::math
