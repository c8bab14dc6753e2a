/*
 * Checks the base helpers for times, ids, white space, UTF-8, Base64, JSON reading, list numbers
 * and blank paragraphs. Most tests walk a table of inputs and expected results, and print the
 * failing input or its name, so a new case is usually one more row. The time tests build their
 * moments with at() and pin the zone through the environment of the whole process, which lasts as
 * long as the Zone object.
 */
#include "folvane/utils/base64.hpp"
#include "folvane/utils/document_attrs.hpp"
#include "folvane/utils/json_events.hpp"
#include "folvane/utils/time_text.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/utf8.hpp"
#include "folvane/utils/uuid.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace folvane::utils;
using namespace std::chrono;

namespace {

// The cast goes to the clock's own tick; with a tick coarser than a nanosecond the finest
// fractions expected below would be lost.
Clock::time_point at(std::int64_t seconds, std::int64_t nanos)
{
    return Clock::time_point(duration_cast<Clock::duration>(std::chrono::seconds(seconds) + nanoseconds(nanos)));
}

// Pins the local zone for one test.
struct Zone {
    explicit Zone(const char* tz)
    {
        // The C library reads TZ from the environment, and tzset makes it take up the new value.
        // The object must be a named local, since a temporary would undo the setting before the
        // next statement.
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone()
    {
        // Removes the variable instead of putting back an earlier value, so what runs afterwards
        // uses the system's default zone.
        unsetenv("TZ");
        tzset();
    }
};

} // namespace

TEST(TimeText, UtcFractionTakesTheFewestDigits)
{
    struct Case {
        std::int64_t nanos;
        const char* expected;
    } cases[] = {
        {0, "2025-01-31T10:15:00+00:00"},
        {123'000'000, "2025-01-31T10:15:00.123+00:00"},
        {100'000'000, "2025-01-31T10:15:00.100+00:00"},
        {123'456'000, "2025-01-31T10:15:00.123456+00:00"},
        {123'456'789, "2025-01-31T10:15:00.123456789+00:00"},
        {1, "2025-01-31T10:15:00.000000001+00:00"},
    };
    // 1738318500 is 2025-01-31T10:15:00 UTC, the second shared by the expected texts; only the
    // fraction changes from row to row.
    for (const auto& c : cases)
        EXPECT_EQ(rfc3339_utc(at(1738318500, c.nanos)), c.expected) << c.nanos;
}

TEST(TimeText, LocalTimeCarriesItsOffset)
{
    {
        // POSIX zone rules count hours west of Greenwich as positive, so "-1" means one hour ahead
        // of UTC. The M rules start and end summer time on the last Sundays of March and October,
        // which leaves January at +01:00.
        Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        const auto local = to_local(at(1738318500, 5'000'000)); // 10:15 UTC in winter
        EXPECT_EQ(rfc3339_local(local), "2025-01-31T11:15:00.005+01:00");
        EXPECT_EQ(format_local(local, "%Y-%m-%d"), "2025-01-31");
        EXPECT_EQ(format_local(local, "%H-%M"), "11-15");
        EXPECT_EQ(format_local(local, "%Y-%m-%d_%H-%M-%S"), "2025-01-31_11-15-00");
    }
    {
        // The angle brackets allow a zone name with a sign and digits. 10:15 less 3:30 is 06:45,
        // which tries a negative offset that is not a whole hour.
        Zone zone("<-0330>3:30");
        EXPECT_EQ(rfc3339_local(to_local(at(1738318500, 0))), "2025-01-31T06:45:00-03:30");
    }
}

TEST(TimeText, RecognisesTimesAndDaysOfTheCalendar)
{
    // Both checks run on each text, so a row also shows that a time is not taken for a day, nor a
    // day for a time.
    struct Case {
        const char* text;
        bool time;
        bool day;
    } cases[] = {
        {"2026-01-02T03:04:05.678Z", true, false}, // what the page sends
        {"2026-01-02T03:04:05+00:00", true, false},
        {"2026-01-02t03:04:05.123456789-05:30", true, false},
        {"2016-12-31T23:59:60Z", true, false}, // a leap second
        {"2024-02-29T00:00:00z", true, false},
        {"2026-01-02", false, true},
        {"2024-02-29", false, true},
        // not times, not days
        {"garbage", false, false},
        {"", false, false},
        {"2023-02-29", false, false},
        {"2026-13-01", false, false},
        {"2026-1-02", false, false},
        {"2026-01-02 ", false, false},
        {"+2026-01-02", false, false},
        {"2026-01-02T03:04:05", false, false},      // no zone
        {"2026-01-02T24:00:00Z", false, false},
        {"2026-01-02T03:60:00Z", false, false},
        {"2026-01-02T03:04:05.Z", false, false},    // a point without digits
        {"2026-01-02T03:04:05+0100", false, false},
        {"2026-01-02T03:04:05+24:00", false, false},
        {"2026-01-02 03:04:05Z", false, false},
        {"2026-01-02T03:04:05ZZ", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_rfc3339_time(c.text), c.time) << c.text;
        EXPECT_EQ(is_calendar_day(c.text), c.day) << c.text;
    }
}

TEST(Uuid, RandomVersionFourInLowerCase)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const auto id = new_uuid_v4();
        ASSERT_EQ(id.size(), 36u);
        // Position 14 holds the version digit. Position 19 holds the variant, whose top two bits
        // are 10, which leaves 8, 9, a or b.
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        for (std::size_t k : {8u, 13u, 18u, 23u})
            EXPECT_EQ(id[k], '-');
        EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos);
        seen.insert(id);
    }
    // A repeated id would leave the set smaller than the number of rounds.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(UnicodeSpace, TrimsEveryWhiteSpaceCharacterAtBothEnds)
{
    struct Case {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"", ""},
        {"  \t\n\r\v\f", ""},
        {"  Hello  ", "Hello"},
        {"\u00A0\u2003x y\u3000\u2029", "x y"}, // no-break, em and ideographic spaces
        {"\u200Bx", "\u200Bx"},                  // zero-width space is not white space
        {" \xFF ", "\xFF"},                      // a stray byte stays, spaces go
        {"é ", "é"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trim_unicode_space(c.in), c.out) << c.in;
}

TEST(Utf8, OnlyWellFormedSequencesAreValid)
{
    // The limits are tried from both sides: F4 8F BF BF is U+10FFFF, while F4 90 80 80 would be
    // 0x110000. The row with a NUL passes its length, because a string built from a bare pointer
    // would end at "a".
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII and NUL", std::string("a\0b", 3), true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x93\x96", true},
        {"the last code point", "\xF4\x8F\xBF\xBF", true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a lone continuation byte", "\x80", false},
        {"cut short", "\xE2\x80", false},
        {"Latin-1", "caf\xE9", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    }
}

TEST(Base64, PadsEachTail)
{
    // The rows cover remainders of one, two and no bytes after the groups of three. The last one
    // splits 00 FF FE into 0, 15, 63 and 62, which reaches "/" and "+" at the end of the alphabet.
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64_encode(c.bytes), c.text) << c.text;
        EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64, DecodingRefusesEverythingButTheStrictForm)
{
    // Some of these would decode under a lenient reader. "Zh==" carries the same eight bits as
    // "Zg==" and differs only in the four left over, so refusing it keeps a single text for each
    // byte string.
    const char* refused[] = {
        "Zg",       // padding left out
        "Zg=",      // half the padding
        "Zm9",      // a length that is no multiple of four
        "Zm 9v",    // white space
        "Zm9v\n",  // a line break
        "Z===",     // one letter cannot make a byte
        "Zg==Zm9v", // padding before the end
        "Zm=v",     // "=" inside a group
        "Zm9-",     // the URL-safe alphabet
        "Zh==",     // padding bits that are not zero
        "Zm9=",     // the same with one padding letter
    };
    for (const char* text : refused)
        EXPECT_EQ(base64_decode(text), std::nullopt) << text;
}

// Nesting is bounded while the text is read, so a tree too deep to copy is never built.
TEST(JsonReader, NestingIsBoundedAsItIsRead)
{
    // The object is the first level and the arrays are the rest, so nested(3) is {"a":[[]]}.
    // `levels` must be at least 1, or the unsigned subtraction wraps. `after` goes in before the
    // closing brace.
    const auto nested = [](std::size_t levels, std::string_view after = "") {
        return "{\"a\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + std::string(after) + "}";
    };
    const struct {
        std::string text;
        std::size_t bound;
        std::optional<JsonFault> fault;
    } cases[] = {
        {nested(512), 512, std::nullopt},
        {nested(513), 512, JsonFault::TooDeep},
        {nested(100'000, R"(,"b":1)"), 512, JsonFault::TooDeep}, // copied whole, it overflowed the stack
        {"[[]]", 1, JsonFault::TooDeep},                          // an empty container is a level
        {"[[],[]]", 2, std::nullopt},
        {nested(3, ",]"), 512, JsonFault::Invalid},
        {"[" + std::string(600, '[') + "x", 512, JsonFault::TooDeep}, // the bound is met before the fault
    };
    for (const auto& c : cases) {
        // Cut to 40 characters so that the deepest case does not flood the trace.
        SCOPED_TRACE(c.text.substr(0, 40) + " bound " + std::to_string(c.bound));
        const auto parsed = parse_json(c.text, c.bound);
        // Has to be an ASSERT: after a mismatch, the lines below could read an error or a fault
        // that is not there.
        ASSERT_EQ(parsed.has_value(), !c.fault.has_value());
        if (!parsed)
            EXPECT_EQ(parsed.error(), *c.fault);
    }
    // With a repeated key the later value wins, even over a container that was already read.
    EXPECT_EQ(parse_json(R"({"a":[1,{"b":2}],"a":3})")->dump(), R"({"a":3})");
}

TEST(ListNumbers, LettersAndRomanNumeralsOfAnyNumber)
{
    using enum ListNumbers;
    // Letters have no zero: 26 is "z", 27 starts again at "aa", 702 (26 * 26 + 26) is "zz" and 703
    // is "AAA". Roman numerals stop at 3999, and numbers outside either system are written in
    // decimal.
    const struct {
        std::int64_t n;
        ListNumbers numbers;
        std::string_view text;
    } cases[] = {
        {1, LowerAlpha, "a"},   {26, LowerAlpha, "z"},       {27, LowerAlpha, "aa"},      {28, UpperAlpha, "AB"},
        {702, LowerAlpha, "zz"}, {703, UpperAlpha, "AAA"},    {4, LowerRoman, "iv"},       {1994, UpperRoman, "MCMXCIV"},
        {3999, LowerRoman, "mmmcmxcix"}, {4000, UpperRoman, "4000"}, {0, LowerRoman, "0"}, {0, LowerAlpha, "0"},
        {12, Decimal, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list_number_text(c.n, c.numbers), c.text) << c.n;

    // Takes any JSON value, so that wrong types can be tried as well as wrong letters.
    const auto list = [](nlohmann::ordered_json type) {
        return nlohmann::ordered_json{{"type", "orderedList"}, {"attrs", {{"type", std::move(type)}}}};
    };
    EXPECT_EQ(ordered_list_numbers(list("a")), LowerAlpha);
    EXPECT_EQ(ordered_list_numbers(list("I")), UpperRoman);
    // Anything unrecognised falls back to decimal: two letters, null, a number, or no attributes
    // at all.
    for (const auto& other : {list("1"), list("ab"), list(nullptr), list(1), nlohmann::ordered_json{{"type", "orderedList"}}})
        EXPECT_EQ(ordered_list_numbers(other), Decimal) << other.dump();
}

TEST(BlankParagraph, OnlyWhiteSpaceTextIsBlank)
{
    using nlohmann::ordered_json;
    const auto text = [](const char* t) { return ordered_json{{"type", "text"}, {"text", t}}; };
    EXPECT_TRUE(is_blank_paragraph({{"type", "paragraph"}}));
    EXPECT_TRUE(is_blank_paragraph({{"type", "paragraph"}, {"content", ordered_json::array({text(" "), text("\u00A0")})}}));
    EXPECT_FALSE(is_blank_paragraph({{"type", "paragraph"}, {"content", ordered_json::array({text(" "), text("x")})}}));
    // A line break is not text, so a paragraph that holds just one is not blank, although it shows
    // no letters.
    EXPECT_FALSE(is_blank_paragraph({{"type", "paragraph"}, {"content", ordered_json::array({{{"type", "hardBreak"}}})}}));
}
