// css_values.cpp - CSS lengths, line heights and colours (hex, rgb() and named) read from
// a document and written anew as markup values, or dropped.
#include "folvane/utils/tessary_converter/css_values.hpp"

#include "ascii_text.hpp"
#include "css_color_names.hpp"
#include "markup_numbers.hpp"

#include "folvane/utils/unicode_space.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace folvane::utils::tessary_converter {

namespace {

// Turns the text of a CSS value into a markup length, a line-height factor or a colour call, with
// an empty optional for what it can't read. The three public functions trim their input, pick a
// case by prefix or suffix, and leave the number to read_decimal. Suffix tests run in a fixed
// order, because some units end in others. Colours of each notation end in rgb_call as hex digits.
// Nothing is kept between calls.
std::string_view trim(std::string_view text) { return trim_unicode_space(text); }

// The number with its own digits when they are a plain decimal ("12", "-1.5"), which
// the markup reads the same way; otherwise written anew ("+5" -> "5", "1e2" -> "100").
std::optional<std::string> number_text(std::string_view text)
{
    const auto value = read_decimal(text);
    if (!value)
        return std::nullopt;
    if (is_plain_decimal(text))
        return std::string(text);
    return shortest_decimal(*value);
}

// The number is trimmed again because space may stand before the unit: "12 em" gives "12em".
std::optional<std::string> with_unit(std::string_view number, std::string_view unit)
{
    auto text = number_text(trim(number));
    if (!text)
        return std::nullopt;
    return *text + std::string(unit);
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The digits go into a quoted string unescaped, so callers must pass hex digits only.
std::string rgb_call(std::string_view hex_digits) { return fmt::format("rgb(\"#{}\")", hex_digits); }

// Takes the digits without their "#". Lengths other than 3, 4, 6 and 8 give no colour, the empty
// text included.
std::optional<std::string> hex_color(std::string_view digits)
{
    if (!std::all_of(digits.begin(), digits.end(), is_hex_digit))
        return std::nullopt;
    if (digits.size() == 6 || digits.size() == 8)
        return rgb_call(digits);
    if (digits.size() != 3 && digits.size() != 4)
        return std::nullopt;
    // Short forms double each digit: "1af" becomes "11aaff", and "f008" becomes "ff000088" with
    // its alpha kept.
    std::string full;
    for (char c : digits)
        full += std::string(2, c);
    return rgb_call(full);
}

// One channel of rgb(): a number from 0 to 255 or a percentage; clamped.
std::optional<long> channel(std::string_view token, double full_scale)
{
    double value = 0;
    if (token.ends_with('%')) {
        const auto v = read_decimal(token.substr(0, token.size() - 1));
        if (!v)
            return std::nullopt;
        // A percentage is always of 255, whatever full_scale is: 50% is 127.5, which rounds to
        // 128.
        value = *v / 100.0 * 255.0;
    } else {
        const auto v = read_decimal(token);
        if (!v)
            return std::nullopt;
        // full_scale is the number that means full strength: 255 for a colour channel, 1 for
        // alpha, so an alpha of 0.5 also gives 128.
        value = *v * (255.0 / full_scale);
    }
    // Clamped before rounding, so 300 becomes 255 and -5 becomes 0, and the result fits two hex
    // digits.
    return std::lround(std::clamp(value, 0.0, 255.0));
}

// "rgb(31, 41, 55)", "rgba(31, 41, 55, 0.5)", "rgb(31 41 55 / 50%)", "rgb(100%, 0%, 0%)".
std::optional<std::string> functional_color(std::string_view inner)
{
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    // Runs one step past the last character, so the final token is closed too; the size is tested
    // before inner[i] is read.
    for (std::size_t i = 0; i <= inner.size(); ++i) {
        const bool separator = i == inner.size() || inner[i] == ',' || inner[i] == ' ' || inner[i] == '\t'
                            || inner[i] == '/';
        if (!separator)
            continue;
        // Neighbouring separators, as in ", ", leave no empty token.
        if (i > start)
            tokens.push_back(inner.substr(start, i - start));
        start = i + 1;
    }
    if (tokens.size() != 3 && tokens.size() != 4)
        return std::nullopt;
    std::string hex;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto value = channel(tokens[k], 255.0);
        if (!value)
            return std::nullopt;
        hex += fmt::format("{:02x}", *value);
    }
    if (tokens.size() == 4) {
        const auto alpha = channel(tokens[3], 1.0);
        if (!alpha)
            return std::nullopt;
        // Full opacity is left out: alpha 1 on 31, 41, 55 gives "1f2937", alpha 0.5 gives
        // "1f293780".
        if (*alpha != 255)
            hex += fmt::format("{:02x}", *alpha);
    }
    return rgb_call(hex);
}

} // namespace

std::optional<std::string> css_length_to_markup(std::string_view css)
{
    const std::string_view t = trim(css);
    if (t.empty())
        return std::nullopt;
    // Must come before "em", which would match too and leave an "r" in the number.
    if (t.size() >= 3 && t.ends_with("rem"))
        return with_unit(t.substr(0, t.size() - 3), "em");
    if (t == "%")
        return "1em";
    if (t.ends_with("px")) {
        const auto value = read_decimal(trim(t.substr(0, t.size() - 2)));
        if (!value)
            return std::nullopt;
        // CSS has 96 pixels and 72 points to the inch, so 16px becomes 12pt.
        return shortest_decimal(*value * 0.75) + "pt";
    }
    // Sizes relative to the window or the parent become one em; their number is not read.
    if (t.ends_with("vh") || t.ends_with("vw") || t.ends_with('%'))
        return "1em";
    for (std::string_view unit : {"em", "pt", "in", "cm", "mm"})
        if (t.ends_with(unit))
            return with_unit(t.substr(0, t.size() - 2), unit);
    // A bare number counts as points: "12" gives "12pt".
    return with_unit(t, "pt");
}

std::optional<double> parse_css_line_height(std::string_view css)
{
    const std::string_view t = trim(css);
    if (t.empty())
        return std::nullopt;
    if (t.ends_with('%')) {
        const auto value = read_decimal(trim(t.substr(0, t.size() - 1)));
        if (!value)
            return std::nullopt;
        return *value / 100.0;
    }
    if (t.size() >= 3 && t.ends_with("rem"))
        return read_decimal(trim(t.substr(0, t.size() - 3)));
    if (t.ends_with("em"))
        return read_decimal(trim(t.substr(0, t.size() - 2)));
    // A height in pixels is no factor without the font size, so it gives none.
    if (t.ends_with("px"))
        return std::nullopt;
    return read_decimal(t);
}

std::optional<std::string> css_color_to_markup(std::string_view css)
{
    const std::string_view t = trim(css);
    if (t.starts_with('#'))
        return hex_color(t.substr(1));
    // Function and colour names match in any case; hex digits, handled above, keep theirs.
    const std::string lower = ascii_lower(t);
    for (std::string_view function : {"rgb(", "rgba("}) {
        if (lower.starts_with(function) && lower.ends_with(')'))
            return functional_color(std::string_view(lower).substr(function.size(), lower.size() - function.size() - 1));
    }
    if (const auto hex = css_color_name_hex(lower))
        return rgb_call(*hex);
    return std::nullopt;
}

} // namespace folvane::utils::tessary_converter
