// import_file.hpp - the checks every imported file passes before its text is read.
//
// The size is checked from the file's metadata before anything is read; the type tests
// look at the first 512 bytes, read with one call. A file is read whole only after
// that, and never past the import size limit, however it has grown in between.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace folvane::commands::import {

inline constexpr std::uint64_t max_import_bytes = 52'428'800; // 50 MiB

struct ImportFileHead {
    std::string extension; // lower-cased; empty when the name has none
    std::string head;      // the bytes of the one read, at most 512
};

[[nodiscard]] std::expected<ImportFileHead, std::string> read_import_file_head(const std::filesystem::path& path);

// The proposed book title of a file: its name without the extension, or
// "Imported Book" when there is none to take.
[[nodiscard]] std::string default_import_title(const std::filesystem::path& path);

[[nodiscard]] bool starts_as_pdf(std::string_view head);
// More than five zero bytes in the head: a binary file (or UTF-16 text).
[[nodiscard]] bool looks_binary(std::string_view head);

// The whole file as UTF-8 text; "Failed to read file: " and the cause when it cannot be.
[[nodiscard]] std::expected<std::string, std::string> read_import_text(const std::filesystem::path& path);

// The whole file's bytes, or the system's error text.
[[nodiscard]] std::expected<std::string, std::string> read_import_bytes(const std::filesystem::path& path);

} // namespace folvane::commands::import
