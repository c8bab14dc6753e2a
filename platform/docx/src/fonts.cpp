// fonts.cpp - finding a family's faces in a folder and subsetting them for embedding.
//
// Only the table directory, the name table and the OS/2 table of each file are read to
// tell its family and face; the file is read whole only when its face is taken.
#include "platform/docx/fonts.hpp"

#include <hb-subset.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

namespace platform::docx {

namespace {

namespace fs = std::filesystem;

// Tables larger than this are not a font's name or OS/2 table.
constexpr std::uint32_t max_table = 1 << 20;

std::uint16_t u16(std::string_view b, std::size_t at)
{
    return at + 2 <= b.size() ? static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8)
                                                           | static_cast<unsigned char>(b[at + 1]))
                              : 0;
}

std::uint32_t u32(std::string_view b, std::size_t at)
{
    return (static_cast<std::uint32_t>(u16(b, at)) << 16) | u16(b, at + 2);
}

std::string read_at(std::ifstream& in, std::uint64_t offset, std::uint32_t length)
{
    std::string out(length, '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(out.data(), length);
    out.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    in.clear();
    return out;
}

std::string lower_ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The family a name table names: the typographic family (16) before the family (1), a
// Windows Unicode record before a Macintosh Roman one. Families are compared as ASCII
// names (the program's own are): a letter outside ASCII is kept as "?", so such a name
// matches no family asked for.
std::string family_name(std::string_view name)
{
    const std::uint16_t count = u16(name, 2);
    const std::uint16_t strings = u16(name, 4);
    std::string best;
    int best_rank = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t record = 6 + std::size_t{i} * 12;
        const std::uint16_t platform = u16(name, record);
        const std::uint16_t encoding = u16(name, record + 2);
        const std::uint16_t id = u16(name, record + 6);
        const std::uint16_t length = u16(name, record + 8);
        const std::uint16_t offset = u16(name, record + 10);
        if (id != 1 && id != 16)
            continue;
        const bool windows = platform == 3 && (encoding == 1 || encoding == 10);
        const bool mac = platform == 1 && encoding == 0;
        if (!windows && !mac)
            continue;
        const int rank = (id == 16 ? 4 : 0) + (windows ? 2 : 1);
        if (rank <= best_rank)
            continue;
        const std::size_t start = std::size_t{strings} + offset;
        if (start + length > name.size())
            continue;
        std::string text;
        const std::size_t unit = windows ? 2 : 1;
        for (std::size_t j = 0; j + unit <= length; j += unit) {
            const unsigned c = windows ? u16(name, start + j) : static_cast<unsigned char>(name[start + j]);
            text += c < 0x80 ? static_cast<char>(c) : '?';
        }
        best = std::move(text);
        best_rank = rank;
    }
    return best;
}

struct Face {
    fs::path path;
    std::string family;
    int weight = 400;
    bool italic = false;
    bool embeddable = true;
};

std::optional<Face> read_face(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string head = read_at(in, 0, 12);
    const std::uint32_t version = u32(head, 0);
    // TrueType outlines, or CFF ("OTTO"); not collections.
    if (head.size() < 12 || (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565))
        return std::nullopt;
    const std::uint16_t tables = u16(head, 4);
    const std::string directory = read_at(in, 12, std::uint32_t{tables} * 16);
    std::string name, os2;
    for (std::uint16_t i = 0; i < tables; ++i) {
        const std::size_t entry = std::size_t{i} * 16;
        const std::string_view tag(directory.data() + std::min(entry, directory.size()),
                                   std::min<std::size_t>(4, directory.size() - std::min(entry, directory.size())));
        const std::uint32_t offset = u32(directory, entry + 8);
        const std::uint32_t length = u32(directory, entry + 12);
        if (length > max_table)
            continue;
        if (tag == "name")
            name = read_at(in, offset, length);
        else if (tag == "OS/2")
            os2 = read_at(in, offset, length);
    }
    Face face{path, family_name(name)};
    if (face.family.empty())
        return std::nullopt;
    if (os2.size() >= 64) {
        face.weight = u16(os2, 4);
        const std::uint16_t type = u16(os2, 8);
        // Restricted licence (bit 1) or bitmaps only (bit 9): not to be embedded.
        face.embeddable = (type & 0x0002) == 0 && (type & 0x0200) == 0;
        face.italic = (u16(os2, 62) & 0x0001) != 0;
    }
    return face;
}

std::optional<std::string> read_whole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct BlobDeleter {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct FaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct InputDeleter {
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};

// The face cut down to `letters` and printable ASCII; the whole face when HarfBuzz
// cannot cut it.
std::string subset(std::string bytes, const std::set<char32_t>& letters)
{
    const std::unique_ptr<hb_blob_t, BlobDeleter> blob(
        hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const std::unique_ptr<hb_face_t, FaceDeleter> face(hb_face_create(blob.get(), 0));
    const std::unique_ptr<hb_subset_input_t, InputDeleter> input(hb_subset_input_create_or_fail());
    if (!input)
        return bytes;
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (char32_t c = 0x20; c < 0x7F; ++c)
        hb_set_add(unicodes, c);
    for (const char32_t c : letters)
        hb_set_add(unicodes, c);
    const std::unique_ptr<hb_face_t, FaceDeleter> cut(hb_subset_or_fail(face.get(), input.get()));
    if (!cut)
        return bytes;
    const std::unique_ptr<hb_blob_t, BlobDeleter> out(hb_face_reference_blob(cut.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(out.get(), &length);
    if (data == nullptr || length == 0)
        return bytes;
    return std::string(data, length);
}

} // namespace

std::optional<wml::EmbeddedFont> embeddable_family(const fs::path& folder, std::string_view family,
                                                   const std::set<char32_t>& letters)
{
    const std::string wanted = lower_ascii(family);
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error || wanted.empty())
        return std::nullopt;
    // The face nearest each of the four kinds' weights.
    std::array<std::optional<Face>, 4> best; // regular, bold, italic, bold italic
    for (const auto& entry : entries) {
        const std::string extension = lower_ascii(entry.path().extension().string());
        if (!entry.is_regular_file(error) || (extension != ".ttf" && extension != ".otf"))
            continue;
        auto face = read_face(entry.path());
        if (!face || !face->embeddable || lower_ascii(face->family) != wanted)
            continue;
        const bool bold = face->weight >= 600;
        const std::size_t kind = (bold ? 1 : 0) + (face->italic ? 2 : 0);
        const int target = bold ? 700 : 400;
        auto& slot = best[kind];
        if (!slot || std::abs(face->weight - target) < std::abs(slot->weight - target)
            || (std::abs(face->weight - target) == std::abs(slot->weight - target) && face->path < slot->path))
            slot = std::move(face);
    }
    wml::EmbeddedFont out{std::string(family), {}, {}, {}, {}};
    std::optional<std::string>* faces[] = {&out.regular, &out.bold, &out.italic, &out.bold_italic};
    bool any = false;
    for (std::size_t kind = 0; kind < best.size(); ++kind) {
        if (!best[kind])
            continue;
        auto bytes = read_whole(best[kind]->path);
        if (!bytes)
            continue;
        *faces[kind] = subset(std::move(*bytes), letters);
        any = true;
    }
    if (!any)
        return std::nullopt;
    return out;
}

} // namespace platform::docx
