// base64.cpp - the standard Base64 alphabet, padded with "=".
#include "tessary/utils/base64.hpp"

namespace tessary::utils {

namespace {

constexpr std::string_view base64_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string base64_encode(std::span<const std::uint8_t> data)
{
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        for (int shift : {18, 12, 6, 0})
            out += base64_alphabet[(v >> shift) & 63];
    }
    // One or two bytes are left over. The bits they lack count as zero and "=" fills the group, so
    // the single byte 0x4D becomes "TQ==".
    if (i < data.size()) {
        std::uint32_t v = data[i] << 16;
        if (i + 1 < data.size())
            v |= data[i + 1] << 8;
        out += base64_alphabet[(v >> 18) & 63];
        out += base64_alphabet[(v >> 12) & 63];
        out += i + 1 < data.size() ? base64_alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gives nullopt for a character outside the alphabet, unless it is skipped whitespace or comes
// after the first "=", where reading ends.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text)
{
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=')
            break;
        const std::size_t v = base64_alphabet.find(c);
        if (v == std::string_view::npos)
            return std::nullopt;
        // A byte leaves as soon as eight bits wait: "TQ" brings 12 bits, 0x4D goes out and the
        // last four are dropped. Bits shifted off the top were written out earlier.
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
        }
    }
    return out;
}

} // namespace tessary::utils
