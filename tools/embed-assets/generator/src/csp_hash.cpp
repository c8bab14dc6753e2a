/*
 * Finds the inline scripts of a page with a small forward scan instead of a full HTML parser, and
 * turns bytes into the hash form a policy lists. The two public functions are independent: the
 * caller passes each text found by the scan to the hash function. The scan copies nothing, so its
 * results are views that stay valid only as long as the page's own buffer.
 */
#include "folvane/asset_generator/csp_hash.hpp"

#include <openssl/sha.h>

#include <array>
#include <cctype>

namespace folvane::asset_generator {
namespace {

std::string base64(const unsigned char* data, std::size_t size)
{
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each group of up to three bytes gives four characters, so a 32-byte digest takes (32 + 2) /
    // 3 * 4 = 44. Its last group holds two bytes and ends in one "=".
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t a = data[i];
        const std::uint32_t b = i + 1 < size ? data[i + 1] : 0;
        const std::uint32_t c = i + 2 < size ? data[i + 2] : 0;
        const std::uint32_t triple = (a << 16) | (b << 8) | c;
        out += alphabet[(triple >> 18) & 63];
        out += alphabet[(triple >> 12) & 63];
        out += i + 1 < size ? alphabet[(triple >> 6) & 63] : '=';
        out += i + 2 < size ? alphabet[triple & 63] : '=';
    }
    return out;
}

// Only the text is lowered, so `prefix` must already be lower case. `at` must not exceed the
// text's size, or the subtraction wraps around.
bool iequals_prefix(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    return true;
}

// The first "<" at or after `from` that opens `tag`, compared without case.
std::size_t find_tag(std::string_view html, std::string_view tag, std::size_t from)
{
    for (auto at = html.find('<', from); at != std::string_view::npos; at = html.find('<', at + 1))
        if (iequals_prefix(html, at, tag))
            return at;
    return std::string_view::npos;
}

bool has_src_attribute(std::string_view attributes)
{
    for (std::size_t i = 0; i + 3 <= attributes.size(); ++i) {
        if (!iequals_prefix(attributes, i, "src"))
            continue;
        // Requiring white space before the name keeps "data-src" from counting as "src".
        if (i > 0 && !std::isspace(static_cast<unsigned char>(attributes[i - 1])))
            continue;
        // Blanks may stand between the name and "=", as in "src = 'y.js'".
        const auto eq = attributes.find_first_not_of(" \t\r\n", i + 3);
        if (eq != std::string_view::npos && attributes[eq] == '=')
            return true;
    }
    return false;
}

} // namespace

std::string csp_sha256(std::string_view bytes)
{
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return "sha256-" + base64(digest.data(), digest.size());
}

std::vector<std::string_view> inline_scripts(std::string_view html)
{
    static constexpr std::string_view open = "<script";
    static constexpr std::string_view close = "</script>";
    std::vector<std::string_view> scripts;
    for (auto start = find_tag(html, open, 0); start != std::string_view::npos;
         start = find_tag(html, open, start + 1)) {
        const auto after = start + open.size();
        // "<scripts>" or "<script-x>" is another element.
        if (after < html.size() && html[after] != '>' && !std::isspace(static_cast<unsigned char>(html[after])))
            continue;
        const auto tag_end = html.find('>', after);
        if (tag_end == std::string_view::npos)
            break;
        // The search for the closing tag starts past the opening one, so any other "<" in the
        // code, as in "a < b", is passed over.
        const auto body_end = find_tag(html, close, tag_end + 1);
        if (body_end == std::string_view::npos)
            break; // an unclosed script element has no text the browser would hash
        if (!has_src_attribute(html.substr(after, tag_end - after)))
            scripts.push_back(html.substr(tag_end + 1, body_end - tag_end - 1));
        // Resuming at the closing tag keeps a "<script" inside this script's text from being taken
        // for a new element.
        start = body_end;
    }
    return scripts;
}

} // namespace folvane::asset_generator
