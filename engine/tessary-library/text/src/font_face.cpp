// font_face.cpp - the table directory of a font file or of one face of a collection.
#include "tessary/text/font_face.hpp"

#include "font_bytes.hpp"

#include <algorithm>

namespace tessary::text {

namespace {

constexpr std::uint32_t tag_of(std::string_view tag) noexcept
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | (i < tag.size() ? static_cast<std::uint8_t>(tag[i]) : 0x20);
    return value;
}

constexpr std::uint32_t collection_tag = tag_of("ttcf");

// The sfnt versions of a face: TrueType outlines, CFF outlines, and the two older
// Macintosh tags for TrueType and PostScript faces.
bool is_face_version(std::uint32_t version) noexcept
{
    return version == 0x00010000 || version == tag_of("OTTO") || version == tag_of("true") ||
           version == tag_of("typ1");
}

// The number of faces of a collection header; 0 for a count whose offsets do not fit
// into the data, which is not believed.
std::uint32_t collection_count(const detail::FontBytes& data) noexcept
{
    const auto count = data.u32(8);
    if (!count || !data.fits(12, std::size_t{*count} * 4))
        return 0;
    return *count;
}

// Where face `index` starts: 0 for a single face, its entry of the collection header
// otherwise.
std::optional<std::uint32_t> face_offset(const detail::FontBytes& data, std::uint32_t index) noexcept
{
    const auto tag = data.u32(0);
    if (!tag)
        return std::nullopt;
    if (*tag != collection_tag)
        return index == 0 ? std::optional<std::uint32_t>(0) : std::nullopt;
    if (index >= collection_count(data))
        return std::nullopt;
    return data.u32(12 + std::size_t{index} * 4);
}

} // namespace

std::uint32_t FontFace::count_in(std::span<const std::uint8_t> bytes) noexcept
{
    const detail::FontBytes data(bytes);
    const auto tag = data.u32(0);
    if (!tag)
        return 0;
    if (is_face_version(*tag))
        return 1;
    return *tag == collection_tag ? collection_count(data) : 0;
}

std::optional<FontFace> FontFace::parse(std::span<const std::uint8_t> bytes, std::uint32_t index)
{
    const detail::FontBytes data(bytes);
    const auto start = face_offset(data, index);
    if (!start)
        return std::nullopt;
    const auto version = data.u32(*start);
    const auto table_count = data.u16(*start + std::size_t{4});
    if (!version || !is_face_version(*version) || !table_count)
        return std::nullopt;

    FontFace face;
    face.m_tables.reserve(*table_count);
    for (std::size_t i = 0; i < *table_count; ++i) {
        const std::size_t record = *start + std::size_t{12} + i * 16;
        const auto tag = data.u32(record);
        const auto offset = data.u32(record + 8);
        const auto length = data.u32(record + 12);
        if (!tag || !offset || !length)
            return std::nullopt;
        // A table outside the data means the file is cut short or corrupt.
        const auto table = data.slice(*offset, *length);
        if (!table)
            return std::nullopt;
        face.m_tables.push_back({*tag, table->bytes()});
    }
    for (const std::string_view required : {"head", "hhea", "maxp"})
        if (!face.table(required))
            return std::nullopt;
    return face;
}

std::optional<std::span<const std::uint8_t>> FontFace::table(std::string_view tag) const noexcept
{
    const std::uint32_t wanted = tag_of(tag);
    const auto found = std::ranges::find(m_tables, wanted, &TableRecord::tag);
    if (found == m_tables.end())
        return std::nullopt;
    return found->bytes;
}

} // namespace tessary::text
