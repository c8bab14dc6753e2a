// pdf_syntax_test.cpp - numbers, names and strings as the writer spells them.
#include "pdf_syntax.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    };
    for (const auto& c : cases) {
        std::string out;
        write_number(out, c.value);
        EXPECT_EQ(out, c.want) << c.value;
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
