// link_target.cpp - the schemes of link targets, as a browser reads them.
#include "platform/url/link_target.hpp"

#include <algorithm>
#include <array>

namespace platform::url {

namespace {

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `url` as the URL parser sees it: trimmed of C0 controls and spaces, without tabs and
// line breaks, lower-cased up to `prefix` characters (the rest as it was).
std::string normalised(std::string_view url, std::size_t prefix)
{
    while (!url.empty() && is_c0_or_space(url.front()))
        url.remove_prefix(1);
    while (!url.empty() && is_c0_or_space(url.back()))
        url.remove_suffix(1);
    std::string out;
    for (const char c : url) {
        if (is_tab_or_newline(c))
            continue;
        out.push_back(out.size() < prefix ? lower(c) : c);
    }
    return out;
}

// Longer than any scheme or data URL header looked at here.
constexpr std::size_t looked_at = 64;

} // namespace

std::optional<std::string> url_scheme(std::string_view url)
{
    const std::string text = normalised(url, looked_at);
    if (text.empty() || !is_ascii_alpha(text.front()))
        return std::nullopt;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':')
            return text.substr(0, i);
        const bool scheme_char = is_ascii_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!scheme_char)
            return std::nullopt;
    }
    return std::nullopt;
}

bool is_safe_link(std::string_view target)
{
    const std::string text = normalised(target, 0);
    if (text.starts_with('#'))
        return true;
    const auto scheme = url_scheme(text);
    return scheme && (*scheme == "http" || *scheme == "https" || *scheme == "mailto");
}

bool is_safe_image_source(std::string_view source)
{
    const std::string text = normalised(source, looked_at);
    const auto scheme = url_scheme(text);
    if (!scheme)
        return !text.empty();
    if (*scheme == "http" || *scheme == "https" || *scheme == "asset" || *scheme == "file")
        return true;
    if (*scheme != "data")
        return false;
    // "data:image/png;base64,..." or "data:image/png,...": the type ends at ";" or ",".
    constexpr std::array<std::string_view, 7> pictures = {"image/png", "image/jpeg", "image/jpg", "image/gif",
                                                          "image/webp", "image/avif", "image/bmp"};
    const std::string_view rest = std::string_view(text).substr(5);
    const auto end = rest.find_first_of(";,");
    if (end == std::string_view::npos)
        return false;
    std::string type(rest.substr(0, end));
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    return std::ranges::find(pictures, type) != pictures.end();
}

} // namespace platform::url
