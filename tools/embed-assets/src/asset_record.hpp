// asset_record.hpp - the shape of the generated asset table, shared by the generated
// source and the code that serves from it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace folvane::assets {

struct AssetRecord {
    std::string_view path;         // URL path, beginning with "/"
    std::string_view content_type;
    std::uint64_t offset;          // of the Brotli stream in the blob
    std::uint64_t compressed_size;
    std::uint64_t size;            // after decompression
};

struct PageScriptHashes {
    std::string_view page;
    std::span<const std::string_view> hashes;
};

namespace generated {

std::span<const AssetRecord> records(); // sorted by path
std::span<const unsigned char> blob();
std::span<const std::string_view> global_script_hashes();
std::span<const PageScriptHashes> page_script_hashes(); // sorted by page
std::string_view blob_digest();

} // namespace generated
} // namespace folvane::assets
