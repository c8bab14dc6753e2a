// Hand-made font files for the tests of face reading: only the tables and fields the
// reading looks at, written big-endian as a font file would hold them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::text::testing {

using ByteList = std::vector<std::uint8_t>;

// Builds font files in memory from small pieces. The free functions each return the bytes of one
// table or one character map subtable, and SfntBuilder collects tables by tag and lays them out as
// a single font or a collection. Sizes and offsets that are not known when a field is written go
// in as zero and are patched later with set16, so the field must already exist in the buffer.
// Lengths and counts are cast down to the field width without a check, so inputs have to stay
// small enough to fit.
inline void put16(ByteList& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void put32(ByteList& out, std::uint32_t value)
{
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// Overwrites two bytes in place and never grows the list: both at and at + 1 must lie inside it.
inline void set16(ByteList& out, std::size_t at, std::uint32_t value)
{
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}

// Writes code units as they come, so a character outside the basic plane takes four bytes, as its
// surrogate pair.
inline ByteList utf16be(std::u16string_view text)
{
    ByteList out;
    for (char16_t unit : text)
        put16(out, unit);
    return out;
}

inline ByteList bytes_of(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The text is raw bytes, already in the encoding that platform and encoding declare; nothing here
// converts it or checks that they agree.
struct NameRecord {
    std::uint16_t platform = 3;
    std::uint16_t encoding = 1;
    std::uint16_t id = 1;
    ByteList text;
};

inline NameRecord windows_name(std::uint16_t id, std::u16string_view text)
{
    return {3, 1, id, utf16be(text)};
}

// The strings follow the records in one storage area, which starts at 6 + 12 per record: with two
// records, at byte 30. Each record's string offset counts from that start, so it is read from
// storage before the text is appended.
inline ByteList name_table(const std::vector<NameRecord>& records)
{
    ByteList out;
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(records.size()));
    put16(out, static_cast<std::uint32_t>(6 + records.size() * 12));
    ByteList storage;
    for (const NameRecord& r : records) {
        put16(out, r.platform);
        put16(out, r.encoding);
        put16(out, r.platform == 3 ? 0x409 : 0); // language
        put16(out, r.id);
        put16(out, static_cast<std::uint32_t>(r.text.size()));
        put16(out, static_cast<std::uint32_t>(storage.size()));
        storage.insert(storage.end(), r.text.begin(), r.text.end());
    }
    out.insert(out.end(), storage.begin(), storage.end());
    return out;
}

struct Os2Fields {
    std::uint16_t version = 4;
    std::uint16_t weight = 400;
    std::uint16_t width = 5;
    std::uint8_t panose_kind = 2;
    std::uint8_t panose_serif = 11; // sans serif
    std::uint16_t selection = 0;
    std::size_t length = 96; // a version 4 table; shorter lengths cut the table
};

// The fields are set in a buffer of at least 96 bytes and cut afterwards, so a short length cannot
// make the writes run past the end. A length of 40, for example, keeps the panose bytes at 32 and
// 33 but drops the selection at 62.
inline ByteList os2_table(const Os2Fields& f)
{
    ByteList out(std::max<std::size_t>(f.length, 96), 0);
    set16(out, 0, f.version);
    set16(out, 4, f.weight);
    set16(out, 6, f.width);
    out[32] = f.panose_kind;
    out[33] = f.panose_serif;
    set16(out, 62, f.selection);
    out.resize(f.length);
    return out;
}

inline ByteList post_table(bool fixed_pitch)
{
    ByteList out;
    put32(out, 0x00030000);
    put32(out, 0); // italic angle
    put16(out, 0); // underline position
    put16(out, 0); // underline thickness
    put32(out, fixed_pitch ? 1 : 0);
    out.resize(32, 0);
    return out;
}

struct CmapSubtable {
    std::uint16_t platform = 3;
    std::uint16_t encoding = 1;
    ByteList bytes;
};

inline ByteList cmap_table(const std::vector<CmapSubtable>& subtables)
{
    ByteList out;
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(subtables.size()));
    // Offsets count from the start of the table, past the 4-byte header and 8 bytes per record.
    // With two subtables the first lies at 20, and the second follows it directly, without
    // padding.
    std::uint32_t offset = static_cast<std::uint32_t>(4 + subtables.size() * 8);
    for (const CmapSubtable& s : subtables) {
        put16(out, s.platform);
        put16(out, s.encoding);
        put32(out, offset);
        offset += static_cast<std::uint32_t>(s.bytes.size());
    }
    for (const CmapSubtable& s : subtables)
        out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    return out;
}

// Format 4 with one segment per entry {first, last, delta}, plus the closing segment.
struct Segment {
    std::uint16_t first;
    std::uint16_t last;
    std::int16_t delta;
};

// Segments are written in the order given, without sorting. The segment indices in arrays count
// within that list, and the glyph arrays are appended in the order they are listed.
inline ByteList cmap_format4(std::vector<Segment> segments, const std::vector<std::pair<std::size_t, ByteList>>& arrays = {})
{
    // The closing segment maps 0xFFFF with delta 1, which wraps to glyph 0 in 16 bits. It counts
    // towards the segment total in the header.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const std::size_t count = segments.size();
    ByteList out;
    put16(out, 4);
    put16(out, 0); // length, patched below
    put16(out, 0); // language
    put16(out, static_cast<std::uint32_t>(count * 2));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0); // search fields: not read
    for (const Segment& s : segments)
        put16(out, s.last);
    put16(out, 0); // reserved pad
    for (const Segment& s : segments)
        put16(out, s.first);
    for (const Segment& s : segments)
        put16(out, static_cast<std::uint16_t>(s.delta));
    // idRangeOffset: zero, or pointing at a glyph array after the offsets for the
    // segments listed in `arrays` (segment index, glyph ids as bytes).
    const std::size_t offsets_at = out.size();
    for (std::size_t i = 0; i < count; ++i)
        put16(out, 0);
    for (const auto& [segment, glyphs] : arrays) {
        // The value is the distance from the segment's own offset slot to its glyph array, not
        // from the table start. With one segment plus the closing one, the slots begin at byte 28
        // and end at 32, so an array for segment 0 gets 4. It must be computed before the glyphs
        // are inserted, while the end of the buffer is still where they will start.
        set16(out, offsets_at + segment * 2, static_cast<std::uint32_t>(out.size() - (offsets_at + segment * 2)));
        out.insert(out.end(), glyphs.begin(), glyphs.end());
    }
    set16(out, 2, static_cast<std::uint32_t>(out.size()));
    return out;
}

struct Group {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t glyph;
};

// Serves the formats that share this layout of 32-bit groups; the format number is written as
// given and does not change the bytes after it. The length is the 16-byte header plus 12 per
// group.
inline ByteList cmap_groups(std::uint16_t format, const std::vector<Group>& groups)
{
    ByteList out;
    put16(out, format);
    put16(out, 0);
    put32(out, static_cast<std::uint32_t>(16 + groups.size() * 12));
    put32(out, 0); // language
    put32(out, static_cast<std::uint32_t>(groups.size()));
    for (const Group& g : groups) {
        put32(out, g.first);
        put32(out, g.last);
        put32(out, g.glyph);
    }
    return out;
}

// The map is sparse, but the format needs all 256 entries, so codes without one get glyph 0. The
// fixed length is 6 header bytes plus those 256.
inline ByteList cmap_format0(const std::map<std::uint8_t, std::uint8_t>& glyphs)
{
    ByteList out;
    put16(out, 0);
    put16(out, 262);
    put16(out, 0);
    for (int c = 0; c < 256; ++c) {
        const auto found = glyphs.find(static_cast<std::uint8_t>(c));
        out.push_back(found == glyphs.end() ? 0 : found->second);
    }
    return out;
}

// Glyphs belong to consecutive codes from first on: with first 65 and two glyphs, the codes are 65
// and 66 and the length is 14.
inline ByteList cmap_format6(std::uint16_t first, const std::vector<std::uint16_t>& glyphs)
{
    ByteList out;
    put16(out, 6);
    put16(out, static_cast<std::uint32_t>(10 + glyphs.size() * 2));
    put16(out, 0);
    put16(out, first);
    put16(out, static_cast<std::uint32_t>(glyphs.size()));
    for (std::uint16_t g : glyphs)
        put16(out, g);
    return out;
}

// Unlike format 6, the length, first code and count take 32 bits, which makes the header 20 bytes
// and allows codes above 0xFFFF.
inline ByteList cmap_format10(std::uint32_t first, const std::vector<std::uint16_t>& glyphs)
{
    ByteList out;
    put16(out, 10);
    put16(out, 0);
    put32(out, static_cast<std::uint32_t>(20 + glyphs.size() * 2));
    put32(out, 0);
    put32(out, first);
    put32(out, static_cast<std::uint32_t>(glyphs.size()));
    for (std::uint16_t g : glyphs)
        put16(out, g);
    return out;
}

// One face: tables by tag. The tables every face needs are present unless removed.
class SfntBuilder {
public:
    // The zero-filled tables give the required sizes but no usable values; a test that needs real
    // metrics replaces them through table().
    SfntBuilder()
    {
        m_tables["head"] = ByteList(54, 0);
        m_tables["hhea"] = ByteList(36, 0);
        m_tables["maxp"] = ByteList(6, 0);
    }

    // Replaces a table already stored under the tag, including the defaults from the constructor.
    SfntBuilder& table(const std::string& tag, ByteList bytes)
    {
        m_tables[tag] = std::move(bytes);
        return *this;
    }
    SfntBuilder& without(const std::string& tag)
    {
        m_tables.erase(tag);
        return *this;
    }
    SfntBuilder& names(const std::vector<NameRecord>& records) { return table("name", name_table(records)); }
    SfntBuilder& os2(const Os2Fields& fields) { return table("OS/2", os2_table(fields)); }

    [[nodiscard]] ByteList build() const { return build_collection({*this}); }

    // A collection of faces, each with its own copy of its tables.
    [[nodiscard]] static ByteList build_collection(const std::vector<SfntBuilder>& faces, bool as_collection = false)
    {
        // A single face becomes a plain font unless as_collection asks for a header around it.
        const bool collection = as_collection || faces.size() > 1;
        ByteList out;
        if (collection) {
            put32(out, 0x74746366); // "ttcf"
            put32(out, 0x00010000);
            put32(out, static_cast<std::uint32_t>(faces.size()));
            for (std::size_t i = 0; i < faces.size(); ++i)
                put32(out, 0); // patched below
        }
        // Directory starts, counted from the start of the file. Two faces with just the default
        // tables have a 20-byte header and 60-byte directories, so these are 20 and 80, and table
        // data begins at 140.
        std::vector<std::size_t> starts;
        for (const SfntBuilder& face : faces) {
            starts.push_back(out.size());
            face.write_directory(out);
        }
        if (collection)
            for (std::size_t i = 0; i < faces.size(); ++i) {
                set16(out, 12 + i * 4, static_cast<std::uint32_t>(starts[i] >> 16));
                set16(out, 14 + i * 4, static_cast<std::uint32_t>(starts[i] & 0xFFFF));
            }
        // Runs after every directory is written, because table data goes at the end of the buffer
        // and its offsets are filled in backwards.
        for (std::size_t i = 0; i < faces.size(); ++i)
            faces[i].write_tables(out, starts[i]);
        return out;
    }

    std::uint32_t version = 0x00010000;

private:
    void write_directory(ByteList& out) const
    {
        put32(out, version);
        put16(out, static_cast<std::uint32_t>(m_tables.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        // The map yields tags in byte order, so the records come out sorted, with "OS/2" before
        // "cmap".
        for (const auto& [tag, bytes] : m_tables) {
            for (std::size_t i = 0; i < 4; ++i)
                out.push_back(i < tag.size() ? static_cast<std::uint8_t>(tag[i]) : ' ');
            put32(out, 0); // checksum: not read
            put32(out, 0); // offset, patched when the tables are written
            put32(out, static_cast<std::uint32_t>(bytes.size()));
        }
    }

    // Must walk the tables in the same order as write_directory, since records are matched by
    // position alone: 12 bytes of header, then 16 per table, with the offset field 8 bytes into
    // each.
    void write_tables(ByteList& out, std::size_t directory) const
    {
        std::size_t record = directory + 12;
        for (const auto& [tag, bytes] : m_tables) {
            // Each table starts on a multiple of four. The padding is not part of the length in
            // its record: a 54-byte table at 140 ends at 194, and the next starts at 196.
            while (out.size() % 4 != 0)
                out.push_back(0);
            const auto offset = static_cast<std::uint32_t>(out.size());
            set16(out, record + 8, offset >> 16);
            set16(out, record + 10, offset & 0xFFFF);
            out.insert(out.end(), bytes.begin(), bytes.end());
            record += 16;
        }
    }

    std::map<std::string, ByteList> m_tables;
};

} // namespace tessary::text::testing
