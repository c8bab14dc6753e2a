// csv_test.cpp - CSV records as arrays or dictionaries, quoting, and error positions.
#include "tessary/foundations/values/repr.hpp"
#include "tessary/loading/formats.hpp"
#include "data_of.hpp"

#include <gtest/gtest.h>

namespace tessary::loading {
namespace {


// Appends the byte offset where the error range starts. The range is read without a check, so each
// CSV error tested here must carry one.
std::string csv_decoded(std::string_view text, CsvOptions options = {})
{
    auto value = csv_decode(data_of(text), options);
    if (value)
        return foundations::value_repr(*value);
    return "error: " + value.error().message + " @" + std::to_string(value.error().pos.range->start);
}

TEST(CsvTest, RecordsAndQuoting)
{
    // The rows pin these rules: blank lines give no record, the last record needs no line feed, a
    // doubled quote inside quotes is one quote, a quote in the middle of an unquoted field is
    // plain text, and empty fields are kept.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a,b\n1,2\n", "((\"a\", \"b\"), (\"1\", \"2\"))"},
        {"a,b\r\n\r\n1,2", "((\"a\", \"b\"), (\"1\", \"2\"))"},
        {"\"x,\"\"y\"\"\",\"line\nbreak\"\n", "((\"x,\\\"y\\\"\", \"line\\nbreak\"),)"},
        {"a\"b,c\n", "((\"a\\\"b\", \"c\"),)"},
        {",\n,\n", "((\"\", \"\"), (\"\", \"\"))"},
        {"", "()"},
    };
    for (const auto& [text, repr] : cases)
        EXPECT_EQ(csv_decoded(text), repr) << text;
    EXPECT_EQ(csv_decoded("a;b\n1;2\n", {';', false}), "((\"a\", \"b\"), (\"1\", \"2\"))");
    // With the second option set, the first record supplies the keys and is not returned as a row.
    EXPECT_EQ(csv_decoded("a,b\n1,2\n", {',', true}), "((a: \"1\", b: \"2\"),)");
}

TEST(CsvTest, ErrorsNameTheRecordAndStartThere)
{
    EXPECT_EQ(csv_decoded("a,b\n1\n"), "error: failed to parse CSV (found 1 instead of 2 fields in line 2) @4");
    EXPECT_EQ(csv_decoded("a,b\n1,2\n3\n", {',', true}),
              "error: failed to parse CSV (found 1 instead of 2 fields in line 3) @8");
    EXPECT_EQ(csv_decoded("a,b\n\xff,2\n"), "error: failed to parse CSV (file is not valid utf-8) @4");
    EXPECT_EQ(csv_decoded("\xff,b\n", {',', true}), "error: failed to parse CSV (file is not valid utf-8) @0");
}

} // namespace
} // namespace tessary::loading
