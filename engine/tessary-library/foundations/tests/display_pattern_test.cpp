// Datetime display patterns: defaults, components and modifiers, nesting, escapes, and
// every parse and format failure with its message.
#include "tessary/foundations/values/display_pattern.hpp"

#include "call_helper.hpp"
#include "time_values.hpp"
#include "tessary/foundations/values/datetime_type.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Calls the script method `display` on the datetime and returns the text, or "error: " plus the
// first message, so that one table can hold both kinds of result.
std::string show(const Datetime& value, const Value& pattern)
{
    ArgList args;
    args.pos(Value(value));
    // None stands for a call without a pattern and must not be passed on. Auto is passed as a real
    // argument, and the table expects the same default text from both.
    if (!pattern.is(ValueKind::None))
        args.pos(pattern);
    auto r = call(method(datetime_scope(), "display"), args);
    return r ? r->as_str().str() : "error: " + r.error()[0].message.str();
}

TEST(DisplayPattern, Formatting)
{
    // Day 61 of a leap year (31 + 29 + 1), hence "061" for the ordinal. As a Friday it is 6 when
    // counting from Sunday at one, 5 from Monday at one, and 4 from Monday at zero.
    const Datetime march = date(2024, 3, 1);  // a Friday
    // Has no date, so patterns asking for a year or weekday fail. On the 12-hour clock 18 becomes
    // 06 with PM.
    const Datetime evening = time(18, 2, 23);
    // The last argument is in nanoseconds: 45'600'000 is 0.0456 s. Without a digits modifier the
    // subsecond prints as "0456", dropping trailing zeros but keeping the leading one, while
    // digits:3 cuts it to "045".
    const Datetime full = both(2024, 3, 1, 18, 2, 23, 45'600'000);
    // Several dates sit where calendars disagree. 30 December 2024 is in ISO week 1 of 2025, and 1
    // January 2021 in week 53 of 2020, so an ISO week needs the year with base:iso_week. 1 January
    // 2023 is a Sunday, which gives week 01 when weeks start on Sunday but 00 when they start on
    // Monday. If one component lacks its data, the whole call fails and no partial text comes
    // back.
    struct Case {
        Datetime value;
        Value pattern;  // none: no pattern argument
        std::string expected;
    } cases[] = {
        {march, Value(), "2024-03-01"},
        {evening, Value(), "18:02:23"},
        {full, Value(), "2024-03-01 18:02:23"},
        {full, Value::auto_(), "2024-03-01 18:02:23"},
        {date(5, 1, 2), Value(), "0005-01-02"},
        {date(-44, 3, 15), Value(), "-0044-03-15"},
        {date(2020, 1, 1), Value("[year repr:last_two]"), "20"},
        {date(2024, 1, 1), Value("[year repr:century]"), "20"},
        {march, Value("[year sign:mandatory]"), "+2024"},
        {evening, Value("[hour repr:12][period]"), "06PM"},
        {time(0, 5, 0), Value("[hour repr:12]:[minute] [period case:lower]"), "12:05 am"},
        {time(12, 0, 0), Value("[hour repr:12] [period]"), "12 PM"},
        {march, Value("[month repr:long] [day padding:none], [year]"), "March 1, 2024"},
        {march, Value("[month repr:short]/[day padding:space]"), "Mar/ 1"},
        {march, Value("[month repr:LONG]"), "March"},  // values match regardless of case
        {march, Value("[weekday] [weekday repr:short]"), "Friday Fri"},
        {march, Value("[weekday repr:sunday] [weekday repr:monday] [weekday repr:monday one_indexed:false]"),
         "6 5 4"},
        {date(2024, 3, 3), Value("[weekday repr:sunday one_indexed:false]"), "0"},
        {march, Value("[ordinal]"), "061"},
        {march, Value("[week_number] [week_number repr:sunday] [week_number repr:monday]"), "09 08 09"},
        {date(2021, 1, 1), Value("[year base:iso_week]-W[week_number repr:ISO]"), "2020-W53"},
        {date(2024, 12, 30), Value("[year base:iso_week]-W[week_number]"), "2025-W01"},
        {date(2023, 1, 1), Value("[week_number repr:sunday] [week_number repr:monday]"), "01 00"},
        {full, Value("[second].[subsecond digits:3] [subsecond]"), "23.045 0456"},
        {evening, Value("[subsecond]"), "0"},
        {march, Value("\\[[year]\\] \\\\"), "[2024] \\"},
        {march, Value("a ] b"), "a ] b"},  // a closing bracket outside an item is text
        {march, Value("[optional [<[year]>]]"), "<2024>"},
        {march, Value("[first [[month repr:short]] [[month]]]"), "Mar"},
        {march, Value("[year][ignore count:3][end]"), "2024"},
        {march, Value("[hour]"), "error: failed to format datetime (insufficient information)"},
        {evening, Value("[year]"), "error: failed to format datetime (insufficient information)"},
        {evening, Value("[period] [weekday]"), "error: failed to format datetime (insufficient information)"},
        {full, Value("[offset_hour]"), "error: failed to format datetime (insufficient information)"},
        {full, Value("[unix_timestamp]"), "error: failed to format datetime (insufficient information)"},
        {march, Value(5), "error: expected string or auto, found integer"},
    };
    for (const auto& c : cases) {
        // Labels a failing case with the raw pattern text. Values that are not strings, such as
        // auto or the integer 5, are labelled by their code form.
        std::string pattern = c.pattern.is(ValueKind::Str) ? c.pattern.as_str().str() : value_repr(c.pattern);
        EXPECT_EQ(show(c.value, c.pattern), c.expected) << pattern;
    }
}

TEST(DisplayPattern, ParseFailures)
{
    std::string deep;
    // Runs one time more than the limit, so the last opening is the first one too deep.
    for (std::size_t i = 0; i <= display_pattern_max_depth; ++i)
        deep += "[optional [";
    // Indexes are zero-based and point at the offending piece. In "[year repr:short]" the modifier
    // exists but the value does not suit it, so index 11, where "short" begins, is reported. For
    // an unclosed bracket it is the opening one: "[optional [year]" closes just the nested pattern
    // and reports 0, while "[optional [[year]" leaves the nested one open and reports 10. In the
    // deep case each opening is 11 characters with its inner bracket at offset 10, so a limit of
    // 32 gives 11 * 32 + 10 = 362. The message spells out 32, so it must change along with the
    // constant.
    struct Case {
        std::string pattern;
        std::string expected;
    } cases[] = {
        {"[year", "missing closing bracket for bracket at index 0"},
        {"x [", "missing closing bracket for bracket at index 2"},
        {"[year padding:zero", "missing closing bracket for bracket at index 0"},
        {"[optional [year]", "missing closing bracket for bracket at index 0"},
        {"[optional [[year]", "missing closing bracket for bracket at index 10"},
        {"[yaer]", "invalid component name 'yaer' at index 1"},
        {"[Year]", "invalid component name 'Year' at index 1"},
        {"[]", "expected component name at index 1"},
        {"[ year]", "expected component name at index 1"},
        {"[year foo:bar]", "invalid modifier 'foo' at index 6"},
        {"[day repr:long]", "invalid modifier 'repr' at index 5"},
        {"[year repr:short]", "invalid modifier 'short' at index 11"},
        {"[ignore count:0]", "invalid modifier '0' at index 14"},
        {"[year repr]", "expected modifier value at index 10"},
        {"[ignore]", "missing required modifier count for component at index 0"},
        {"a\\b", "expected valid escape sequence at index 1"},
        {"end\\", "expected valid escape sequence at index 3"},
        {"[optional[year]]", "expected whitespace after `optional` at index 9"},
        {"[first[year]]", "expected whitespace after `first` at index 6"},
        {"[first x]", "expected opening bracket at index 7"},
        {"[optional [a] [b]]", "expected closing bracket at index 14"},
        {deep, "nesting deeper than 32 levels is not supported in display patterns at index " +
                   std::to_string(11 * display_pattern_max_depth + 10)},
    };
    for (const auto& c : cases) {
        auto parsed = parse_display_pattern(c.pattern);
        // A pattern that parses unexpectedly shows up as "ok" against the expected message.
        EXPECT_EQ(parsed ? std::string("ok") : parsed.error().str(), c.expected) << c.pattern;
    }
    // A bad pattern fails at its argument, before anything is formatted.
    auto r = call(method(datetime_scope(), "display"), ArgList().pos(Value(date(2024, 1, 1))).pos("[yaer]"));
    ASSERT_FALSE(r);
    // The datetime is argument 0 and the pattern argument 1, so the error must point at the
    // pattern.
    EXPECT_EQ(r.error()[0].span, arg_span(1));
    auto ok = parse_display_pattern("[year]-[month]");
    ASSERT_TRUE(ok);
    // The parsed pattern keeps its source text alongside the items.
    EXPECT_EQ(ok->text.view(), "[year]-[month]");
    // The literal "-" between the two components counts as an item of its own.
    EXPECT_EQ(ok->items.size(), 3u);
}

} // namespace
