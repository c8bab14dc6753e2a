// asset_protocol.hpp - which local file the page may load through the "asset" scheme.
//
// The page names a file by its absolute path, percent-encoded as one path segment
// ("asset://localhost/%2Fhome%2Fa%2Fcover.png"). Only regular files below the scope
// folder are served, judged after ".." and symbolic links are resolved, so a link or a
// climbing path cannot reach anything else.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::shell {

inline constexpr std::size_t max_asset_file_bytes = 256u << 20;

// The resolved file for a request path of the scheme, or why it is refused.
[[nodiscard]] std::expected<std::filesystem::path, std::string>
confine_asset_path(const std::filesystem::path& scope, std::string_view request_path);

// The file's bytes, refused above max_asset_file_bytes.
[[nodiscard]] std::expected<std::string, std::string> read_asset_file(const std::filesystem::path& file);

} // namespace platform::shell
