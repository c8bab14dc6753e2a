// font_cmap.cpp - gathering the covered code points from a face's character maps.
//
// Each subtable yields closed ranges; the ranges of all Unicode subtables are merged
// into runs at the end. The work is bounded by the size of the table, not by what its
// fields claim: a format 4 map is walked once over the 16-bit code points whatever its
// segments say, and the 32-bit formats turn each group into one range.
#include "font_cmap.hpp"

#include "font_bytes.hpp"

#include <algorithm>

namespace tessary::text::detail {

namespace {

constexpr std::uint32_t last_codepoint = 0x10FFFF;

// Collects ranges, joining a code point to the open range when it follows it. The open
// range is kept aside until a code point does not follow it, or until `close`: a face's
// listing adds its code points one at a time, tens of thousands of them.
class RangeSink {
public:
    explicit RangeSink(std::vector<CodepointRange>& out) : m_out(out) {}

    void add(std::uint32_t c)
    {
        if (c > last_codepoint)
            return;
        if (m_open && m_last + 1 == c) {
            m_last = c;
            return;
        }
        close();
        m_first = m_last = c;
        m_open = true;
    }

    // Adds the code points [first, last] of the 16-bit range, joined to the open range
    // when they follow it.
    void add_run(std::uint32_t first, std::uint32_t last)
    {
        if (m_open && m_last + 1 == first) {
            m_last = last;
            return;
        }
        close();
        m_first = first;
        m_last = last;
        m_open = true;
    }

    void add_range(std::uint64_t first, std::uint64_t last)
    {
        close();
        last = std::min<std::uint64_t>(last, last_codepoint);
        if (first > last)
            return;
        m_out.push_back({static_cast<char32_t>(first), static_cast<char32_t>(last)});
    }

    // Puts the open range with the others.
    void close()
    {
        if (m_open)
            m_out.push_back({static_cast<char32_t>(m_first), static_cast<char32_t>(m_last)});
        m_open = false;
    }

private:
    std::vector<CodepointRange>& m_out;
    bool m_open = false; // whether a range grown code point by code point is open
    std::uint32_t m_first = 0;
    std::uint32_t m_last = 0;
};

// Format 0: one byte of glyph id for each of the code points 0 to 255.
void read_format0(const FontBytes& map, RangeSink& sink)
{
    for (std::uint32_t c = 0; c < 256; ++c) {
        const auto glyph = map.u8(6 + c);
        if (!glyph)
            return;
        if (*glyph != 0)
            sink.add(c);
    }
}

// A big-endian 16-bit value at `p`, which the caller has checked lies in the table.
std::uint16_t be16(const std::uint8_t* p) noexcept { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Format 4: segments of 16-bit code points, each mapped by a delta or through the glyph
// array. A code point belongs to the first segment whose end is not below it. The
// segments read are those whose four fields the table holds (the last array's field is
// the furthest); at the first it cuts short the map ends.
void read_format4(const FontBytes& map, RangeSink& sink)
{
    const auto doubled_count = map.u16(6);
    if (!doubled_count)
        return;
    const std::size_t segments = *doubled_count / 2;
    const std::size_t ends = 14;
    const std::size_t starts = ends + segments * 2 + 2; // after the reserved pad
    const std::size_t deltas = starts + segments * 2;
    const std::size_t range_offsets = deltas + segments * 2;
    const std::size_t held_segments =
        map.size() >= range_offsets + 2 ? std::min(segments, (map.size() - range_offsets) / 2) : 0;
    const std::uint8_t* const table = map.bytes().data();

    std::uint32_t next = 0; // the lowest code point that no earlier segment decided
    for (std::size_t i = 0; i < held_segments && next <= 0xFFFF; ++i) {
        const std::uint16_t end = be16(table + ends + i * 2);
        const std::uint16_t start = be16(table + starts + i * 2);
        const std::uint16_t delta = be16(table + deltas + i * 2);
        const std::uint16_t range_offset = be16(table + range_offsets + i * 2);
        if (end < next)
            continue;
        const std::uint32_t first = std::max<std::uint32_t>(start, next);
        next = std::uint32_t{end} + 1;
        if (range_offset == 0) {
            // A delta maps one code point of the 65,536 to glyph 0: the segment less that.
            const std::uint32_t unmapped = (0x10000 - delta) & 0xFFFF;
            if (unmapped < first || unmapped > end) {
                sink.add_range(first, end);  // nothing when the segment was decided before
            } else {
                if (unmapped > first)
                    sink.add_range(first, unmapped - 1);
                sink.add_range(std::uint64_t{unmapped} + 1, end);
            }
            continue;
        }
        // The glyph ids of the segment's code points from `first`, as far as the table
        // holds them; the offset counts from the segment's own idRangeOffset entry.
        if (first > end)
            continue;
        const std::size_t from = range_offsets + i * 2 + range_offset + (first - start) * 2;
        const std::size_t held = from < map.size() ? (map.size() - from) / 2 : 0;
        if (held == 0)
            continue;
        const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, std::uint64_t{first} + held - 1));
        // A code point is covered when its glyph id, and that id moved by the delta, are
        // both other than 0; taken a run of covered ones at a time.
        const std::uint8_t* glyph = table + from;
        const auto covered = [delta](const std::uint8_t* at) {
            const std::uint16_t raw = be16(at);
            return raw != 0 && ((raw + delta) & 0xFFFF) != 0;
        };
        for (std::uint32_t c = first; c <= last;) {
            if (!covered(glyph)) {
                ++c;
                glyph += 2;
                continue;
            }
            const std::uint32_t run_first = c;
            do {
                ++c;
                glyph += 2;
            } while (c <= last && covered(glyph));
            sink.add_run(run_first, c - 1);
        }
    }
}

// Format 6: a dense array of glyph ids for the 16-bit code points from the first one.
void read_format6(const FontBytes& map, RangeSink& sink)
{
    const auto first = map.u16(6);
    const auto count = map.u16(8);
    if (!first || !count)
        return;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto glyph = map.u16(10 + std::size_t{i} * 2);
        if (!glyph)
            return;
        if (*glyph != 0)
            sink.add(*first + i);
    }
}

// Format 10: as format 6 with 32-bit code points.
void read_format10(const FontBytes& map, RangeSink& sink)
{
    const auto first = map.u32(12);
    const auto count = map.u32(16);
    if (!first || !count)
        return;
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto glyph = map.u16(20 + i * 2);
        if (!glyph)
            return;
        if (*glyph != 0)
            sink.add(static_cast<std::uint32_t>(std::min<std::uint64_t>(*first + i, last_codepoint + 1)));
    }
}

// Formats 12 and 13: groups of 32-bit code points. In format 12 the glyph id rises with
// the code point, so only a group's first code point can map to glyph 0; in format 13
// every code point of a group maps to the same glyph.
void read_groups(const FontBytes& map, bool many_to_one, RangeSink& sink)
{
    const auto count = map.u32(12);
    if (!count)
        return;
    // The groups the table holds whole; at the first it cuts short the map ends.
    constexpr std::size_t group_size = 12;
    const std::size_t held = map.size() >= 16 ? (map.size() - 16) / group_size : 0;
    const std::size_t groups = std::min<std::size_t>(*count, held);
    const std::uint8_t* group = map.bytes().data() + 16;
    const auto be32 = [](const std::uint8_t* p) {
        return static_cast<std::uint32_t>(be16(p)) << 16 | be16(p + 2);
    };
    for (std::size_t i = 0; i < groups; ++i, group += group_size) {
        const std::uint32_t first = be32(group);
        const std::uint32_t last = be32(group + 4);
        const std::uint32_t glyph = be32(group + 8);
        if (many_to_one) {
            if (glyph != 0)
                sink.add_range(first, last);
            continue;
        }
        sink.add_range(std::uint64_t{first} + (glyph == 0 ? 1 : 0), last);
    }
}

// Whether a subtable maps Unicode code points, by its platform, encoding and format.
bool is_unicode_map(std::uint16_t platform, std::uint16_t encoding, std::uint16_t format)
{
    if (platform == 0)
        return true;
    if (platform == 3 && encoding == 1)
        return true;
    return platform == 3 && encoding == 10 && (format == 12 || format == 13);
}

void read_subtable(const FontBytes& map, std::uint16_t format, RangeSink& sink)
{
    switch (format) {
    case 0:
        read_format0(map, sink);
        return;
    case 4:
        read_format4(map, sink);
        return;
    case 6:
        read_format6(map, sink);
        return;
    case 10:
        read_format10(map, sink);
        return;
    case 12:
        read_groups(map, false, sink);
        return;
    case 13:
        read_groups(map, true, sink);
        return;
    default:
        // Formats 2 and 8 mix byte widths for the legacy multi-byte encodings, and
        // format 14 maps variation sequences rather than code points: none of them adds
        // a covered code point.
        return;
    }
}

} // namespace

CodepointRuns unicode_cmap_coverage(std::span<const std::uint8_t> bytes)
{
    const FontBytes cmap(bytes);
    std::vector<CodepointRange> ranges;
    const auto count = cmap.u16(2);
    if (!count)
        return {};
    // Records often share a subtable (the Unicode and the Windows platform name the same
    // map): one read gives its code points for all of them.
    std::vector<std::uint32_t> read_offsets;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t record = 4 + i * 8;
        const auto platform = cmap.u16(record);
        const auto encoding = cmap.u16(record + 2);
        const auto offset = cmap.u32(record + 4);
        if (!platform || !encoding || !offset)
            break;
        // Subtable lengths are often wrong in real fonts; reads are bounded by the table.
        const FontBytes map = cmap.from(*offset);
        const auto format = map.u16(0);
        if (!format || !is_unicode_map(*platform, *encoding, *format))
            continue;
        if (std::ranges::find(read_offsets, *offset) != read_offsets.end())
            continue;
        read_offsets.push_back(*offset);
        RangeSink sink(ranges);
        read_subtable(map, *format, sink);
        sink.close();
    }
    return codepoint_runs_from_ranges(std::move(ranges));
}

} // namespace tessary::text::detail
