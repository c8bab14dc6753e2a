// font_listing.hpp - the faces of a font file as a listing of a fonts folder gives them,
// read from the few parts of the file that say what they are.
//
// A folder of fonts is listed at the start of every export, and most of its faces are
// never used: listing one reads the file's header and table directories and the tables
// the description and the load's checks read (head, hhea, maxp, name, OS/2, post), a
// few kilobytes of a file of hundreds, and leaves the outlines unread. What a face
// covers is read from its character map apart, only when it is asked for.
#pragma once

#include "tessary/text/font_description.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <vector>

namespace tessary::text {

// A face of a font file: its index in the file and the description the font book lists,
// without its coverage (read_face_coverage reads it).
struct ListedFace {
    std::uint32_t index = 0;
    FontDescription description;

    friend bool operator==(const ListedFace&, const ListedFace&) = default;
};

// Fills `into` with the file's bytes from `offset` (never past the file's size): 0, or the
// errno of the read that failed. Bytes past an end the file has reached since are zero.
using FontFileRead = std::function<int(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Every face of a font file of `size` bytes that Font::load would load from the whole
// file, in index order, each with the description the loaded font would give but for
// its coverage, which is left empty; or the errno of a read that failed. A file that is
// not a face or a collection of them (a compressed web font, say) has none.
[[nodiscard]] std::expected<std::vector<ListedFace>, int> list_font_faces(std::uint64_t size, const FontFileRead& read);

// The coverage that the loaded font's description gives face `index` of a font file of
// `size` bytes, read from its header, its table directory and its character map; or
// the errno of a read that failed. A face the file does not hold covers nothing.
[[nodiscard]] std::expected<CodepointRuns, int> read_face_coverage(std::uint64_t size, const FontFileRead& read,
                                                                   std::uint32_t index);

} // namespace tessary::text
