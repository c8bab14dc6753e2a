// asset_record.hpp - the shape of the generated asset table, shared by the generated
// source and the code that serves from it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace folvane::assets {

// A record names its path and content type by their places in one array of names, not
// by pointers: a table of pointers is written by the loader, page by page, at every start
// of the program, while this one stays in read-only pages that no start touches.
struct AssetRecord {
    std::uint32_t path_at;         // in generated::names(); the URL path begins with "/"
    std::uint32_t path_size;
    std::uint32_t content_type_at; // in generated::names()
    std::uint32_t content_type_size;
    std::uint64_t offset;          // of the Brotli stream in the blob
    std::uint64_t compressed_size;
    std::uint64_t size;            // after decompression

    [[nodiscard]] std::string_view path() const;
    [[nodiscard]] std::string_view content_type() const;
};

struct PageScriptHashes {
    std::string_view page;
    std::span<const std::string_view> hashes;
};

namespace generated {

std::span<const AssetRecord> records(); // sorted by path
std::string_view names();               // the records' paths and content types
std::span<const unsigned char> blob();
std::span<const std::string_view> global_script_hashes();
std::span<const PageScriptHashes> page_script_hashes(); // sorted by page
std::string_view blob_digest();

} // namespace generated

inline std::string_view AssetRecord::path() const { return generated::names().substr(path_at, path_size); }
inline std::string_view AssetRecord::content_type() const
{
    return generated::names().substr(content_type_at, content_type_size);
}

} // namespace folvane::assets
