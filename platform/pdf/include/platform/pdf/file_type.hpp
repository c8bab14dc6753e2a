// file_type.hpp - the type of a file from its leading bytes: a category and a MIME type.
//
// The table knows the compressed archives, audio and video formats that are not worth
// compressing again, and a few common types besides; anything else is not recognised.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::pdf {

enum class FileCategory : std::uint8_t { Archive, Audio, Video, Image, Document };

struct FileType {
    FileCategory category;
    std::string_view mime;
    friend bool operator==(const FileType&, const FileType&) = default;
};

[[nodiscard]] std::optional<FileType> detect_file_type(std::span<const std::uint8_t> bytes) noexcept;

// Whether data of the type is already compressed, so that compressing it again gains nothing.
[[nodiscard]] bool is_compressed_type(const FileType& type) noexcept;

} // namespace platform::pdf
