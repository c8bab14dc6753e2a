// file_error.hpp - FileError: why the world could not hand over a file, and its text.
//
// The world's file access is the only producer of these; loaders and imports report
// them at the span of the argument that named the file, through file_error_message.
#pragma once

#include "tessary/utils/shared_text.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary::diag {

struct PackageError {
    enum class Kind : std::uint8_t { NotFound, VersionNotFound, NetworkFailed, MalformedArchive, Other };

    Kind kind = Kind::Other;
    std::string reference;               // NotFound: the package reference searched for
    std::string version;                 // VersionNotFound: the version asked for
    std::string latest;                  // VersionNotFound: the latest version there is
    std::optional<std::string> message;  // NetworkFailed, MalformedArchive, Other

    friend bool operator==(const PackageError&, const PackageError&) = default;
};

struct FileError {
    enum class Kind : std::uint8_t { NotFound, AccessDenied, IsDirectory, NotSource, InvalidUtf8, Package, Other };

    Kind kind = Kind::Other;
    std::string path;                    // NotFound: the path that was searched, as the host prints it
    std::optional<std::string> message;  // Other
    PackageError package;                // Package

    [[nodiscard]] static FileError not_found(std::string path) { return {Kind::NotFound, std::move(path), {}, {}}; }
    [[nodiscard]] static FileError access_denied() { return {Kind::AccessDenied, {}, {}, {}}; }
    [[nodiscard]] static FileError is_directory() { return {Kind::IsDirectory, {}, {}, {}}; }
    [[nodiscard]] static FileError other(std::optional<std::string> message)
    {
        return {Kind::Other, {}, std::move(message), {}};
    }

    friend bool operator==(const FileError&, const FileError&) = default;
};

// The error's display text: "file not found (searched at /p/a.txt)",
// "failed to load file (access denied)" and so on.
[[nodiscard]] std::string file_error_display(const FileError& error);
[[nodiscard]] utils::SharedText file_error_message(FileError error);

} // namespace tessary::diag
