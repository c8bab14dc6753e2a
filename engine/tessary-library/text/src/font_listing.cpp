// font_listing.cpp - listing the faces of a font file from its directories and the
// tables that describe them.
#include "tessary/text/font_listing.hpp"

#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_face.hpp"
#include "tessary/text/font_metrics.hpp"

#include "font_bytes.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace tessary::text {

namespace {

// The tables whose bytes the description and the load's checks read, but for the
// character map: of the others the directory's record is all they look at. The
// character map, the larger part of the tables in many faces, is read only when the
// face's coverage is asked for (read_face_coverage).
constexpr std::uint32_t tag_value(const char (&tag)[5]) noexcept
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[3]));
}
constexpr std::uint32_t listing_tables[] = {tag_value("head"), tag_value("hhea"), tag_value("maxp"),
                                            tag_value("name"), tag_value("OS/2"), tag_value("post")};
constexpr std::uint32_t coverage_tables[] = {tag_value("cmap")};
// Of post only the header is read (the underline and whether the face is fixed-pitch): the
// glyph names after it are most of the table, tens of kilobytes in many faces, and most of
// what listing a folder of fonts would read.
constexpr std::uint32_t post_tag = tag_value("post");
constexpr std::size_t post_header_bytes = 32;

// The pages a thread lists its font files in, kept from one file to the next: a folder's
// files have their directories and most of their listed tables in the same first pages,
// which are then written again instead of being mapped and faulted in afresh for every
// file. Unmapped when the thread ends.
class ListingPages {
public:
    ListingPages() = default;
    ListingPages(const ListingPages&) = delete;
    ListingPages& operator=(const ListingPages&) = delete;
    ~ListingPages()
    {
        if (m_bytes != nullptr)
            ::munmap(m_bytes, m_size);
    }

    // Zero pages for a file of `size` bytes, or none while another file holds them.
    [[nodiscard]] std::uint8_t* take(std::size_t size)
    {
        if (m_taken)
            return nullptr;
        if (size > m_size) {
            std::uint8_t* larger = map_zero(size);
            if (m_bytes != nullptr)
                ::munmap(m_bytes, m_size);
            m_bytes = larger;
            m_size = size;
        }
        m_taken = true;
        return m_bytes;
    }
    // Gives the pages back, zero again.
    void give_back() noexcept { m_taken = false; }

    [[nodiscard]] static std::uint8_t* map_zero(std::size_t size)
    {
        void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<std::uint8_t*>(pages);
    }

private:
    std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
    bool m_taken = false;
};

thread_local ListingPages t_listing_pages;

// A buffer of the file's size, zero but where parts were read into it: pages of which those
// never written are never touched, so a file of megabytes costs the few pages read. The
// thread's listing pages when they are free, cleared where they were read into as the
// file is done with.
class SparseFile {
public:
    SparseFile(std::size_t size, const FontFileRead& read) : m_size(size), m_read(read)
    {
        m_bytes = t_listing_pages.take(m_size);
        m_own = m_bytes == nullptr;
        if (m_own)
            m_bytes = ListingPages::map_zero(m_size);
    }
    SparseFile(const SparseFile&) = delete;
    SparseFile& operator=(const SparseFile&) = delete;
    ~SparseFile()
    {
        if (m_own) {
            ::munmap(m_bytes, m_size);
            return;
        }
        for (const auto& [at, length] : m_filled)
            std::memset(m_bytes + at, 0, length);
        t_listing_pages.give_back();
    }

    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept { return {m_bytes, m_size}; }

    // Reads the bytes from `at` on, as many of `length` as the file holds: 0 or an errno.
    [[nodiscard]] int fill(std::size_t at, std::size_t length)
    {
        if (at >= m_size)
            return 0;
        length = std::min(length, m_size - at);
        const std::pair<std::size_t, std::size_t> range{at, length};
        if (length == 0 || std::ranges::find(m_filled, range) != m_filled.end())
            return 0;  // faces of a collection share tables
        m_filled.push_back(range);
        return m_read(at, {m_bytes + at, length});
    }

private:
    std::uint8_t* m_bytes = nullptr;
    std::size_t m_size;
    bool m_own = false;
    const FontFileRead& m_read;
    std::vector<std::pair<std::size_t, std::size_t>> m_filled;
};

// Reads the table directory of the face at `start` and those of `wanted` it names.
int fill_face(SparseFile& file, std::size_t start, std::span<const std::uint32_t> wanted)
{
    if (const int error = file.fill(start, 12))
        return error;
    const detail::FontBytes data(file.bytes());
    const std::size_t tables = data.u16(start + 4).value_or(0);
    if (const int error = file.fill(start + 12, tables * 16))
        return error;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = start + 12 + i * 16;
        const auto tag = data.u32(record);
        const auto offset = data.u32(record + 8);
        const auto length = data.u32(record + 12);
        if (!tag || !offset || !length || std::ranges::find(wanted, *tag) == wanted.end())
            continue;
        const std::size_t read = *tag == post_tag ? std::min<std::size_t>(*length, post_header_bytes) : *length;
        if (const int error = file.fill(*offset, read))
            return error;
    }
    return 0;
}

// What Font::load checks before it gives a font, and the description it gives it but
// for its coverage.
std::optional<FontDescription> loadable_face(std::span<const std::uint8_t> bytes, std::uint32_t index)
{
    const auto face = FontFace::parse(bytes, index);
    if (!face || !read_advance_table(*face))
        return std::nullopt;
    auto description = describe_font_face(*face, FaceCoverage::Unread);
    if (!description || !read_font_metrics(*face, GlyphTopReader{}))
        return std::nullopt;
    return description;
}

// The header of the file, and with a collection its list of faces: 0 or an errno.
int fill_header(SparseFile& file, bool& collection, std::uint32_t& count)
{
    if (const int error = file.fill(0, 12))
        return error;
    const detail::FontBytes data(file.bytes());
    count = FontFace::count_in(file.bytes());
    collection = data.u32(0) == std::optional<std::uint32_t>(tag_value("ttcf"));
    if (collection)
        if (const int error = file.fill(12, std::size_t{count} * 4))
            return error;
    return 0;
}

std::size_t face_start(const SparseFile& file, bool collection, std::uint32_t index)
{
    return collection ? detail::FontBytes(file.bytes()).u32(12 + std::size_t{index} * 4).value_or(0) : 0;
}

} // namespace

std::expected<std::vector<ListedFace>, int> list_font_faces(std::uint64_t size, const FontFileRead& read)
{
    std::vector<ListedFace> faces;
    // Font::load takes no more than this.
    if (size == 0 || size > std::numeric_limits<unsigned>::max())
        return faces;
    SparseFile file(static_cast<std::size_t>(size), read);
    bool collection = false;
    std::uint32_t count = 0;
    if (const int error = fill_header(file, collection, count))
        return std::unexpected(error);
    for (std::uint32_t index = 0; index < count; ++index) {
        if (const int error = fill_face(file, face_start(file, collection, index), listing_tables))
            return std::unexpected(error);
        if (auto description = loadable_face(file.bytes(), index))
            faces.push_back({index, std::move(*description)});
    }
    return faces;
}

std::expected<CodepointRuns, int> read_face_coverage(std::uint64_t size, const FontFileRead& read,
                                                     std::uint32_t index)
{
    if (size == 0 || size > std::numeric_limits<unsigned>::max())
        return CodepointRuns();
    SparseFile file(static_cast<std::size_t>(size), read);
    bool collection = false;
    std::uint32_t count = 0;
    if (const int error = fill_header(file, collection, count))
        return std::unexpected(error);
    if (index >= count)
        return CodepointRuns();
    if (const int error = fill_face(file, face_start(file, collection, index), coverage_tables))
        return std::unexpected(error);
    const auto face = FontFace::parse(file.bytes(), index);
    return face ? font_face_coverage(*face) : CodepointRuns();
}

} // namespace tessary::text
