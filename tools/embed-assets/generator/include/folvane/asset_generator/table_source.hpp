// table_source.hpp - the asset table written as C++ for the program to compile in.
//
// The blob goes into its own file and is pulled into read-only data by the assembler,
// so a table of several megabytes costs the compiler nothing to parse.
#pragma once

#include "folvane/asset_generator/asset_table.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace folvane::asset_generator {

// The C++ source defining the table; `blob_file` is where the blob will be.
[[nodiscard]] std::expected<std::string, std::string>
table_source(const AssetTable& table, const std::filesystem::path& blob_file);

// Writes the source and the blob, each only when its content changed (so an unchanged
// front-end rebuilds nothing), through a temporary file and a rename.
[[nodiscard]] std::expected<void, std::string>
write_table(const AssetTable& table, const std::filesystem::path& source_file,
            const std::filesystem::path& blob_file);

} // namespace folvane::asset_generator
