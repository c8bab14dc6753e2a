// charset.cpp - the glyph names of a compact font program.
//
// The program is read as the one font table of a face made for it, with a glyph count
// taken from the program itself (the reader takes glyph names from a compact program
// only when the face's count and the program's agree).
#include "charset.hpp"

#include <hb.h>

namespace platform::pdf::detail {

namespace {

// The big-endian number of `n` bytes at `at`, none past the end.
std::optional<std::uint32_t> read_be(std::span<const std::uint8_t> data, std::size_t at, unsigned n)
{
    if (at > data.size() || n > data.size() - at)
        return std::nullopt;
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v = (v << 8) | data[at + i];
    return v;
}

// An INDEX: where it ends, its first object, and how many objects it holds.
struct Index {
    std::size_t end = 0, first = 0, first_end = 0;
    std::uint32_t count = 0;
};

std::optional<Index> read_index(std::span<const std::uint8_t> data, std::size_t at)
{
    const auto count = read_be(data, at, 2);
    if (!count)
        return std::nullopt;
    if (*count == 0)
        return Index{at + 2, 0, 0, 0};
    const auto size = read_be(data, at + 2, 1);
    if (!size || *size < 1 || *size > 4)
        return std::nullopt;
    const std::size_t offsets = at + 3;
    const std::size_t base = offsets + (std::size_t{*count} + 1) * *size - 1;
    const auto first = read_be(data, offsets, *size);
    const auto second = read_be(data, offsets + *size, *size);
    const auto last = read_be(data, offsets + std::size_t{*count} * *size, *size);
    if (!first || !second || !last || base + *last > data.size() || *second < *first)
        return std::nullopt;
    return Index{base + *last, base + *first, base + *second, *count};
}

// The count of the CharStrings INDEX the first Top DICT names (operator 17).
std::optional<std::uint32_t> glyph_count(std::span<const std::uint8_t> cff)
{
    const auto header_size = read_be(cff, 2, 1);
    if (!header_size)
        return std::nullopt;
    const auto names = read_index(cff, *header_size);
    if (!names)
        return std::nullopt;
    const auto top = read_index(cff, names->end);
    if (!top || top->count == 0)
        return std::nullopt;
    std::int64_t operand = 0;
    for (std::size_t at = top->first; at < top->first_end;) {
        const std::uint8_t b = cff[at];
        if (b == 17) {
            if (operand < 0)
                return std::nullopt;
            const auto strings = read_index(cff, static_cast<std::size_t>(operand));
            return strings ? std::optional(strings->count) : std::nullopt;
        }
        if (b == 12) {
            at += 2;
        } else if (b <= 21) {
            ++at;
        } else if (b == 28 || b == 29) {
            const auto v = read_be(cff, at + 1, b == 28 ? 2 : 4);
            if (!v)
                return std::nullopt;
            operand = b == 28 ? std::int64_t{static_cast<std::int16_t>(*v)} : std::int64_t{static_cast<std::int32_t>(*v)};
            at += b == 28 ? 3 : 5;
        } else if (b == 30) {
            // A real: nibbles up to the one that ends it. No offset is a real.
            for (++at; at < top->first_end; ++at)
                if ((cff[at] & 0x0f) == 0x0f || (cff[at] >> 4) == 0x0f)
                    break;
            ++at;
            operand = -1;
        } else if (b >= 32 && b <= 246) {
            operand = b - 139;
            ++at;
        } else if (b >= 247 && b <= 254 && at + 1 < cff.size()) {
            const std::int64_t second = cff[at + 1];
            operand = b <= 250 ? (b - 247) * 256 + second + 108 : -(b - 251) * 256 - second - 108;
            at += 2;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> compact_font_charset(std::span<const std::uint8_t> program)
{
    const auto count = glyph_count(program);
    if (!count || *count == 0 || *count > 65535)
        return std::nullopt;
    hb_blob_t* cff = hb_blob_create(reinterpret_cast<const char*>(program.data()), static_cast<unsigned>(program.size()),
                                    HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    const char maxp[6] = {0, 0, 0x50, 0, static_cast<char>(*count >> 8), static_cast<char>(*count & 0xff)};
    hb_blob_t* glyphs = hb_blob_create(maxp, sizeof maxp, HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* builder = hb_face_builder_create();
    hb_face_builder_add_table(builder, HB_TAG('C', 'F', 'F', ' '), cff);
    hb_face_builder_add_table(builder, HB_TAG('m', 'a', 'x', 'p'), glyphs);
    hb_blob_t* sfnt = hb_face_reference_blob(builder);
    hb_face_t* face = hb_face_create(sfnt, 0);
    hb_font_t* font = hb_font_create(face);
    std::optional<std::string> names = std::string();
    char name[128];
    for (hb_codepoint_t glyph = 1; glyph < *count && names; ++glyph) {
        if (!hb_font_get_glyph_name(font, glyph, name, sizeof name)) {
            names.reset();
            break;
        }
        *names += '/';
        *names += name;
    }
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(sfnt);
    hb_face_destroy(builder);
    hb_blob_destroy(glyphs);
    hb_blob_destroy(cff);
    return names;
}

} // namespace platform::pdf::detail
