#include "folvane/utils/base64.hpp"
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

Clock::time_point at(std::int64_t seconds, std::int64_t nanos)
{
    return Clock::time_point(duration_cast<Clock::duration>(std::chrono::seconds(seconds) + nanoseconds(nanos)));
}

// Pins the local zone for one test.
struct Zone {
    explicit Zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone()
    {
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
    for (const auto& c : cases)
        EXPECT_EQ(rfc3339_utc(at(1738318500, c.nanos)), c.expected) << c.nanos;
}

TEST(TimeText, LocalTimeCarriesItsOffset)
{
    {
        Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        const auto local = to_local(at(1738318500, 5'000'000)); // 10:15 UTC in winter
        EXPECT_EQ(rfc3339_local(local), "2025-01-31T11:15:00.005+01:00");
        EXPECT_EQ(format_local(local, "%Y-%m-%d"), "2025-01-31");
        EXPECT_EQ(format_local(local, "%H-%M"), "11-15");
        EXPECT_EQ(format_local(local, "%Y-%m-%d_%H-%M-%S"), "2025-01-31_11-15-00");
    }
    {
        Zone zone("<-0330>3:30");
        EXPECT_EQ(rfc3339_local(to_local(at(1738318500, 0))), "2025-01-31T06:45:00-03:30");
    }
}

TEST(Uuid, RandomVersionFourInLowerCase)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const auto id = new_uuid_v4();
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        for (std::size_t k : {8u, 13u, 18u, 23u})
            EXPECT_EQ(id[k], '-');
        EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos);
        seen.insert(id);
    }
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
