/*
 * Maps a request path to an asset of the source and settles its MIME type. The path is
 * percent-decoded into valid UTF-8, rebuilt as a key with single forward slashes, and looked up
 * under a few candidate names. The first hit wins, and its name supplies the type when the source
 * gave none.
 */
#include "platform/shell/asset_resolver.hpp"

#include <array>
#include <utility>
#include <vector>

namespace platform::shell {

namespace {

// -1 marks a character that is no hex digit, by which percent_decode recognises a malformed
// escape.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence at `at`, or 0 when it is not one.
std::size_t utf8_sequence(std::string_view s, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    // Continuation bytes (0x80 to 0xBF) and the leads 0xC0 and 0xC1, which could only start
    // overlong forms, get length 0. A sequence cut off by the end of the text is refused before
    // its later bytes are read.
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (len == 0 || lead > 0xF4 || at + len > s.size())
        return 0;
    for (std::size_t i = 1; i < len; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    unsigned char second = byte(at + 1);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0;
    return len;
}

} // namespace

// Works in two passes because one character may span several escapes: "%C3%A9" must become two
// bytes before they can be checked as one "é". A malformed escape such as "%zz", or a "%" at the
// end, stays as written.
std::string percent_decode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        auto len = utf8_sequence(bytes, i);
        if (len == 0) {
            // U+FFFD stands in for one bad byte, and checking resumes at the very next one.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(bytes, i, len);
        i += len;
    }
    return out;
}

std::string_view mime_type_for(std::string_view path)
{
    // Suffixes match in lower case only: "a.PNG" falls through to the general binary type.
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html"},       {".js", "text/javascript"},   {".mjs", "text/javascript"},
        {".css", "text/css"},         {".json", "application/json"}, {".woff2", "font/woff2"},
        {".woff", "font/woff"},       {".svg", "image/svg+xml"},    {".png", "image/png"},
        {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},      {".webp", "image/webp"},
        {".ico", "image/x-icon"},     {".txt", "text/plain"},       {".wasm", "application/wasm"},
    };
    auto slash = path.find_last_of('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (auto [ext, type] : types)
        if (name.ends_with(ext))
            return type;
    return "application/octet-stream";
}

std::optional<ResolvedAsset> resolve_asset(const AssetSource& source, std::string_view request_path)
{
    if (request_path.ends_with('/'))
        request_path.remove_suffix(1);
    // `path` is a view into `decoded`, which must therefore outlive it.
    auto decoded = percent_decode(request_path);
    std::string_view path = decoded;
    if (path.starts_with('/'))
        path.remove_prefix(1);
    if (path.empty())
        path = "index.html";

    // Empty parts are dropped and backslashes separate too, so "a//b\c" gives "/a/b/c".
    std::string key;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find_first_of("/\\", start);
        auto part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty()) {
            key += '/';
            key += part;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Reached when only separators were left, as for "///".
    if (key.empty())
        key = "/index.html";

    // "/docs" tries "/docs", "/docs.html", "/docs/index.html", then the start page, so nothing is
    // returned only when the source lacks "/index.html" as well.
    const std::array<std::string, 4> tries = {key, key + ".html", key + "/index.html", "/index.html"};
    for (const auto& candidate : tries) {
        auto asset = source.get(candidate);
        if (!asset)
            continue;
        // The type follows the name that was found, not the one requested: "/docs" answered by
        // "/docs.html" is "text/html".
        if (asset->mime_type.empty())
            asset->mime_type = std::string(mime_type_for(candidate));
        return ResolvedAsset{candidate, std::move(*asset)};
    }
    return std::nullopt;
}

} // namespace platform::shell
