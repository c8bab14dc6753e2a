// asset_table.hpp - the front-end's build output turned into the embedded asset table.
//
// Every file below the build folder becomes one entry keyed by its URL path ("/" and
// the relative path), stored as one Brotli stream in a shared blob. Every script file
// adds its hash to the global list; every HTML page lists the hashes of its inline
// scripts, so the shell can allow exactly those in the page's policy.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::asset_generator {

// Limits that keep a runaway build folder from exhausting memory.
inline constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
inline constexpr std::uintmax_t kMaxTotalBytes = 512u << 20;

struct SourceFile {
    std::string path; // URL path, "/_app/version.json"
    std::string bytes;
};

struct TableEntry {
    std::string path;
    std::string content_type;
    std::uint64_t offset = 0;          // into the blob
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;            // after decompression
};

struct PageHashes {
    std::string page;
    std::vector<std::string> hashes;
};

struct AssetTable {
    std::vector<TableEntry> entries;   // sorted by path
    std::string blob;                  // the Brotli streams, one after another
    std::vector<std::string> global_script_hashes;
    std::vector<PageHashes> page_hashes; // sorted by page
};

// Reads every regular file below `root` (symbolic links are not followed), sorted by
// URL path. Fails when `root` is no folder or a limit is passed.
[[nodiscard]] std::expected<std::vector<SourceFile>, std::string>
read_build_folder(const std::filesystem::path& root);

// Compresses and hashes the files. `quality` is Brotli's 0..11.
[[nodiscard]] std::expected<AssetTable, std::string>
build_asset_table(const std::vector<SourceFile>& files, int quality = 11);

} // namespace folvane::asset_generator
