// font_collections.hpp - font collections assembled from packaged single-face files
// (fonts-dejavu-core), for the tests of font collection and search.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace tessary::as_lib::testing {

using ByteList = std::vector<std::uint8_t>;

inline const std::filesystem::path dejavu_folder = "/usr/share/fonts/truetype/dejavu";

inline ByteList read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t get32(const ByteList& data, std::size_t at)
{
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 | std::uint32_t{data[at + 2]} << 8 |
           data[at + 3];
}

inline void set32(ByteList& data, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A collection of the faces: the header "ttcf", version 1.0, the count (or `claimed`
// instead) and one offset per face; each face's whole file follows, 4-byte aligned, with
// the offsets of its table records moved by where the face now starts.
inline ByteList build_collection(const std::vector<ByteList>& faces, std::optional<std::uint32_t> claimed = {})
{
    ByteList out(12 + 4 * faces.size(), 0);
    out[0] = 't', out[1] = 't', out[2] = 'c', out[3] = 'f';
    set32(out, 4, 0x00010000);
    set32(out, 8, claimed.value_or(static_cast<std::uint32_t>(faces.size())));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        while (out.size() % 4 != 0)
            out.push_back(0);
        const auto start = static_cast<std::uint32_t>(out.size());
        set32(out, 12 + 4 * i, start);
        out.insert(out.end(), faces[i].begin(), faces[i].end());
        const std::uint32_t tables = std::uint32_t{faces[i][4]} << 8 | faces[i][5];
        for (std::uint32_t t = 0; t < tables; ++t) {
            const std::size_t record = start + 12 + 16 * t;
            set32(out, record + 8, get32(out, record + 8) + start);
        }
    }
    return out;
}

} // namespace tessary::as_lib::testing
