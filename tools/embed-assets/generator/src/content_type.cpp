/*
 * Maps a path's last extension to a content type through a small fixed table, with a byte-stream
 * type for whatever the table lacks.
 */
#include "folvane/asset_generator/content_type.hpp"

#include <array>
#include <utility>

namespace folvane::asset_generator {

std::string_view content_type_for(std::string_view path)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> types{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain"},
        {".map", "application/json"},
    }};
    // Cutting to the last path segment first keeps a dot in a folder name from counting as an
    // extension.
    const auto slash = path.find_last_of('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return "application/octet-stream";
    // The whole extension is compared, case included, so ".woff" cannot match ".woff2" and the
    // table's order does not matter; ".HTML" is served as bytes.
    const auto ext = name.substr(dot);
    for (const auto& [suffix, type] : types)
        if (ext == suffix)
            return type;
    return "application/octet-stream";
}

} // namespace folvane::asset_generator
