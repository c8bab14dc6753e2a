// font_metrics.cpp - the vertical metrics and the advance table of a face.
#include "tessary/text/font_metrics.hpp"

#include "font_bytes.hpp"

namespace tessary::text {

namespace {

using detail::FontBytes;

// Reads a face's vertical metrics and advance table out of its raw font tables, dividing lengths
// by the units per em so that they come out in ems. An absent table becomes an empty byte view, so
// the readers test the values they get rather than the table's presence. head, hhea, maxp and hmtx
// are required, and the read ends in nullopt without them; OS/2 and post are optional and have
// fallbacks. Later metrics build on earlier ones: the heights fall back on the ascender,
// strikethrough on the x height, and overline uses the cap height and underline.
std::optional<std::int16_t> i16(const FontBytes& table, std::size_t at) noexcept
{
    const auto value = table.u16(at);
    if (!value)
        return std::nullopt;
    // The same 16 bits read as signed: 0xFF38 is 65336 unsigned and becomes -200, as a descender
    // needs.
    return static_cast<std::int16_t>(*value);
}

FontBytes table_of(const FontFace& face, std::string_view tag) noexcept
{
    const auto bytes = face.table(tag);
    return bytes ? FontBytes(*bytes) : FontBytes();
}

constexpr double min_units_per_em = 16;
constexpr double max_units_per_em = 16384;

// The OS/2 fields, where the table holds them; each read on its own, so an old, short
// table still gives what it has.
struct Os2 {
    FontBytes bytes;

    [[nodiscard]] std::optional<double> field(std::size_t at) const noexcept
    {
        const auto value = i16(bytes, at);
        return value ? std::optional<double>(*value) : std::nullopt;
    }
    // A missing table counts as version 0, which keeps the cap and x heights from being looked up
    // in it.
    [[nodiscard]] std::uint16_t version() const noexcept { return bytes.u16(0).value_or(0); }
    // Bit 7 of fsSelection; a table too short to hold the flag counts as not setting it, so hhea
    // decides.
    [[nodiscard]] bool uses_typographic_metrics() const noexcept { return bytes.u16(62).value_or(0) & 0x80; }
};

// Reads four consecutive fields: width, height, x offset and y offset. They are taken together or
// not at all, and a size of 0 or less discards the group. OS/2 counts a subscript's offset
// downwards, so `downwards` negates it to keep up positive: 150 units at 1000 per em give -0.15.
std::optional<ScriptMetrics> script_metrics(const Os2& os2, std::size_t at, double upem, bool downwards)
{
    const auto width = os2.field(at);
    const auto height = os2.field(at + 2);
    const auto x_offset = os2.field(at + 4);
    const auto y_offset = os2.field(at + 6);
    if (!width || !height || !x_offset || !y_offset || *width <= 0 || *height <= 0)
        return std::nullopt;
    return ScriptMetrics{*width / upem, *height / upem, *x_offset / upem,
                         (downwards ? -*y_offset : *y_offset) / upem};
}

} // namespace

std::optional<AdvanceTable> read_advance_table(const FontFace& face)
{
    const FontBytes hhea = table_of(face, "hhea");
    const FontBytes maxp = table_of(face, "maxp");
    const auto long_records = hhea.u16(34);
    const auto glyph_count = maxp.u16(4);
    if (!long_records || !glyph_count || *long_records == 0)
        return std::nullopt;
    const FontBytes hmtx = table_of(face, "hmtx");
    // A long record takes four bytes, the advance and a side bearing, so 3 records need 12 bytes.
    // Checking them here lets later lookups stay within the table.
    if (!hmtx.fits(0, std::size_t{*long_records} * 4))
        return std::nullopt;
    return AdvanceTable{hmtx.bytes(), *long_records, *glyph_count};
}

std::optional<std::uint16_t> glyph_advance_units(const AdvanceTable& table, std::uint16_t glyph) noexcept
{
    if (glyph >= table.glyph_count)
        return std::nullopt;
    // Glyphs past the long records share the last one's advance: with 3 records, glyph 7 reads
    // record 2, at byte 8. This needs at least one record, which read_advance_table ensures.
    const std::uint16_t record = glyph < table.long_records ? glyph : static_cast<std::uint16_t>(table.long_records - 1);
    return FontBytes(table.hmtx).u16(std::size_t{record} * 4);
}

std::optional<FontMetrics> read_font_metrics(const FontFace& face, GlyphTopReader glyph_top)
{
    const FontBytes head = table_of(face, "head");
    const FontBytes hhea = table_of(face, "hhea");
    const auto units = head.u16(18);
    const auto hhea_ascender = i16(hhea, 4);
    const auto hhea_descender = i16(hhea, 6);
    if (!units || !hhea_ascender || !hhea_descender || head.size() < 54 || hhea.size() < 36)
        return std::nullopt;
    // The range check also rules out 0, so the divisions by `upem` below are well defined.
    if (*units < min_units_per_em || *units > max_units_per_em || !read_advance_table(face))
        return std::nullopt;

    const double upem = *units;
    const Os2 os2{table_of(face, "OS/2")};
    FontMetrics m;
    m.units_per_em = upem;

    const auto typo_ascender = os2.field(68);
    const auto typo_descender = os2.field(70);
    // Both typographic values must be there, so the ascender and descender come from the same
    // table.
    if (os2.uses_typographic_metrics() && typo_ascender && typo_descender) {
        m.ascender = *typo_ascender / upem;
        m.descender = *typo_descender / upem;
    } else {
        m.ascender = *hhea_ascender / upem;
        m.descender = *hhea_descender / upem;
    }

    // A height from OS/2 version 2 and later, else from the glyph's box, else `fallback`.
    const auto height = [&](std::size_t at, char32_t c, double fallback) {
        if (os2.version() >= 2)
            if (const auto value = os2.field(at); value && *value > 0)
                return *value / upem;
        if (glyph_top.top)
            if (const auto top = glyph_top.top(glyph_top.context, c); top && *top > 0)
                return *top / upem;
        return fallback;
    };
    // These must follow the ascender, which is their last resort, and come before the lines drawn
    // from them.
    m.cap_height = height(88, U'H', m.ascender);
    m.x_height = height(86, U'x', m.ascender / 2);

    const FontBytes post = table_of(face, "post");
    const auto underline_position = i16(post, 8);
    const auto underline_thickness = i16(post, 10);
    if (underline_position && underline_thickness && *underline_thickness > 0)
        m.underline = {*underline_position / upem, *underline_thickness / upem};
    else
        m.underline = {-1.0 / 8, 1.0 / 14};

    const auto strike_size = os2.field(26);
    const auto strike_position = os2.field(28);
    if (strike_size && strike_position && *strike_size > 0)
        m.strikethrough = {*strike_position / upem, *strike_size / upem};
    else
        m.strikethrough = {m.x_height / 2, m.underline.thickness};

    // Mirrors the underline's distance above the capitals: a cap height of 0.7 and an underline at
    // -0.125 put the line at 0.825.
    m.overline = {m.cap_height - m.underline.position, m.underline.thickness};

    m.subscript = script_metrics(os2, 10, upem, true);
    m.superscript = script_metrics(os2, 18, upem, false);
    return m;
}

} // namespace tessary::text
