// markup_numbers.cpp - decimal numbers read strictly, and written in the shortest or a
// fixed form as markup numbers.
#include "markup_numbers.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace folvane::utils::tessary_converter {

namespace {

bool markup_numbers_is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t digits_from(std::string_view text, std::size_t i)
{
    std::size_t k = i;
    while (k < text.size() && markup_numbers_is_digit(text[k]))
        ++k;
    return k - i;
}

} // namespace

std::optional<double> read_decimal(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t whole = digits_from(text, i);
    i += whole;
    std::size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits_from(text, i);
        i += fraction;
    }
    if (whole + fraction == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponent = digits_from(text, i);
        if (exponent == 0)
            return std::nullopt;
        i += exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // from_chars takes no "+".
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool is_plain_decimal(std::string_view text)
{
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t whole = digits_from(text, i);
    if (whole == 0)
        return false;
    i += whole;
    if (i == text.size())
        return true;
    if (text[i] != '.')
        return false;
    const std::size_t fraction = digits_from(text, i + 1);
    return fraction > 0 && i + 1 + fraction == text.size();
}

std::string shortest_decimal(double value)
{
    if (value == 0)
        return "0"; // no "-0"
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return fmt::format("{:f}", value);
    return std::string(buffer, end);
}

std::string fixed_decimal(double value, int decimals) { return fmt::format("{:.{}f}", value, decimals); }

} // namespace folvane::utils::tessary_converter
