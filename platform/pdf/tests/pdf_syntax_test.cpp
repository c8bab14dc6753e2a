// pdf_syntax_test.cpp - numbers, names and strings as the writer spells them.
#include "pdf_syntax.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace platform::pdf::detail {
namespace {

TEST(PdfSyntax, Numbers)
{
    struct Case {
        double value;
        const char* want;
    };
    const Case cases[] = {
        {0, "0"},          {-0.0, "0"},         {3, "3"},          {-12, "-12"},
        {0.5, "0.5"},      {1.25, "1.25"},      {1.0 / 3, "0.33333"}, {-0.000001, "0"},  // rounds to zero
        {841.89, "841.89"}, {1e9, "1000000000"}, {2.999999999, "3"},
        // Exactly halfway at the fifth decimal: to the even digit, as the formatter rounds.
        {0.015625, "0.01562"}, {0.046875, "0.04688"}, {-0.015625, "-0.01562"},
        {-0.000006, "-0.00001"}, {1234567.125, "1234567.125"}, {0x1p41 + 0.5, "2199023255552.5"},
        // Within five millionths of a whole number, on either side, and halves, which are not.
        {3.000004, "3"}, {-2.999996, "-3"}, {7.000006, "7.00001"}, {2.5, "2.5"}, {-2.5, "-2.5"},
        {0x1p51 - 0.5, "2251799813685247.5"}, {0x1p51 + 1, "2251799813685249"}, {0x1p52 - 0.5, "4503599627370495.5"},
    };
    for (const auto& c : cases) {
        std::string out;
        write_number(out, c.value);
        EXPECT_EQ(out, c.want) << c.value;
    }
}

// Integers and object references, at the edges of each count of digits and of the types,
// with either sign: as the formatter prints them.
TEST(PdfSyntax, IntegersAndReferences)
{
    std::vector<std::int64_t> values = {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t power = 1;; power *= 10) {
        for (const std::int64_t v : {power - 1, power, power + 1})
            for (const std::int64_t sign : {1, -1})
                values.push_back(sign * v);
        if (power > std::numeric_limits<std::int64_t>::max() / 10)
            break;
    }
    for (const std::int64_t v : values) {
        std::string out = "[";
        write_int(out, v);
        EXPECT_EQ(out, "[" + fmt::format("{}", v)) << v;
        if (v < 0 || v > std::numeric_limits<std::uint32_t>::max())
            continue;
        out = "[";
        write_ref(out, static_cast<std::uint32_t>(v));
        EXPECT_EQ(out, "[" + fmt::format("{} 0 R", v)) << v;
    }
    std::string out;
    write_ref(out, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(out, "4294967295 0 R");
}

// What the writer has always spelt: the whole number when the value lies within five
// millionths of one below 9e15, else what the formatter prints with five decimals, without
// trailing zeros and without the sign of a zero.
std::string spelt_as_ever(double value)
{
    if (std::abs(value - std::round(value)) < 5e-6 && std::abs(std::round(value)) < 9e15)
        return fmt::format("{}", static_cast<std::int64_t>(std::round(value)));
    std::string text = fmt::format("{:.5f}", value);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? std::string("0") : text;
}

// The writer's own roads (whole numbers, floats, other doubles, the formatter's) spell
// every value as above: halfway cases, the layout's floats and the doubles computed from
// them, tiny and large values, and the edges of each road, with either sign. The short
// writer, and its common road written inline, spell them the same where they take them.
TEST(PdfSyntax, NumbersAsTheyHaveAlwaysBeenSpelt)
{
    std::vector<double> values;
    for (int k = -40000; k <= 40000; ++k) {
        values.push_back(k / 64.0);
        values.push_back(k / 4096.0 + 700);
        values.push_back(k / 200000.0);             // halfway at the fifth decimal, as a double
        values.push_back(static_cast<float>(k / 200000.0));
        values.push_back(k * 0.00001 + 1e-6 * (k % 11 - 5));  // near the whole-number window
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-2000, 2000);
    std::uniform_real_distribution<double> exponent(-12, 16);
    for (int i = 0; i < 50000; ++i) {
        const double v = spread(random);
        values.push_back(v);
        values.push_back(static_cast<float>(v));
        values.push_back(v / 1e4);
        values.push_back(static_cast<float>(v / 1e4));
        values.push_back(static_cast<float>(v) * 1000 / 12);  // an adjustment in a text array
        values.push_back(841.89 - static_cast<float>(v));
        const double scaled = std::pow(10.0, exponent(random)) * (v < 0 ? -1 : 1);
        values.push_back(scaled);
        values.push_back(static_cast<float>(scaled));
    }
    for (const double edge : {0x1p34, 0x1p40, 0x1p51, 0x1p52, 9e15, 1e16, 1e300})
        for (const double step : {0.0, 0.5, 0.25, 1.0, 0.001})
            for (const double sign : {1.0, -1.0}) {
                values.push_back(sign * (edge - step));
                values.push_back(sign * (edge + step));
                values.push_back(sign * std::nextafter(edge, 0.0));
                values.push_back(sign * std::nextafter(edge, 1e308));
            }
    for (const double v : {0.0, -0.0, 4.99999e-6, 5e-6, 5.00001e-6, -5.00001e-6, 0.999995, 0.9999949, 0.0000049999,
                           -0.0000050001, 1.000005, 2.999995, 0.015625, 0.046875, 1e-300, 4.9e-324, -4.9e-324,
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(), static_cast<double>(std::numeric_limits<float>::max()),
                           9999.99999, 9999.999995, 99999.999995, 123456789.123455, 0.1, 0.2, 0.3, 1.0 / 3})
        values.push_back(v);
    for (const double v : values) {
        std::string out;
        write_number(out, v);
        ASSERT_EQ(out, spelt_as_ever(v)) << fmt::format("{:.17g}", v);
        char text[short_number_room];
        if (const char* end = write_short_number(text, v)) {
            ASSERT_EQ(std::string_view(text, static_cast<std::size_t>(end - text)), out) << fmt::format("{:.17g}", v);
        }
        if (const char* end = write_common_number(text, v)) {
            ASSERT_EQ(std::string_view(text, static_cast<std::size_t>(end - text)), out) << fmt::format("{:.17g}", v);
        }
    }
}

TEST(PdfSyntax, NonFiniteNumbersAreRefused)
{
    for (const double v : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        std::string out;
        EXPECT_THROW(write_number(out, v), NonFiniteNumber);
        EXPECT_EQ(out, "");
    }
}

TEST(PdfSyntax, NamesAndStrings)
{
    struct Case {
        const char* name;
        void (*write)(std::string&, std::string_view);
        std::string_view input;
        const char* want;
    };
    const Case cases[] = {
        {"plain name", write_name, "F0", "/F0"},
        {"name with space and delimiters", write_name, "A B/(x)#", "/A#20B#2F#28x#29#23"},
        {"name with UTF-8", write_name, "\xC3\xA9", "/#C3#A9"},
        {"literal with parentheses", write_literal_string, "a(b)\\c", "(a\\(b\\)\\\\c)"},
        {"literal with a newline", write_literal_string, "a\nb", "(a\\012b)"},
        {"ASCII text", write_text_string, "Page ", "(Page )"},
        {"accented text", write_text_string, "\xC3\xA9", "<FEFF00E9>"},
        {"text beyond the BMP", write_text_string, "\xF0\x9F\x98\x80", "<FEFFD83DDE00>"},
        {"malformed UTF-8", write_text_string, "\xC3", "<FEFFFFFD>"},
    };
    for (const auto& c : cases) {
        std::string out;
        c.write(out, c.input);
        EXPECT_EQ(out, c.want) << c.name;
    }
}

} // namespace
} // namespace platform::pdf::detail
