// The host of one compile: providers asked in order, not-found texts, fonts by slot, the
// date of the start instant, and the static files of an engine.
#include "host_fixtures.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tessary::as_lib {
namespace {

using namespace testing;
using std::chrono::sys_days;

// Builds engines from chosen providers, wraps each in an EmbeddedHost with a start instant, and
// checks what the host answers for files, sources, fonts and the date. The two answer_text
// overloads flatten a result into one string with a prefix for file, source or error, so the
// tables can hold plain text for success and failure alike. engine_with supplies engines whose
// provider list is exactly the one a test passes in.
std::string answer_text(const std::expected<foundations::Bytes, diag::FileError>& answer)
{
    return answer ? "file: " + text_of(*answer) : "error: " + diag::file_error_display(answer.error());
}

std::string answer_text(const std::expected<syntax::Source, diag::FileError>& answer)
{
    return answer ? "source: " + std::string(answer->text()) : "error: " + diag::file_error_display(answer.error());
}

// Assigns the provider list instead of appending to it, so whatever the builder held before is
// dropped and the vector's order is the order of asking.
EmbeddedEngine engine_with(std::vector<std::unique_ptr<FileProvider>> providers)
{
    auto builder = new_engine_builder("= Main");
    builder->providers = std::move(providers);
    return build_engine(std::move(*builder));
}

// The search goes on past a provider that fails, whatever its error. With order 1, "/b" first
// meets access denied and is then found in the second provider. When none succeeds, the error of
// the provider asked last is reported, so "/c" gives "gone" in order 1 and "access denied" in
// order 2.
TEST(EngineHost, ProvidersAreAskedInOrder)
{
    // The two kinds of provider differ in the error they give for an unknown path, so the text of
    // a failure shows which of them it came from.
    auto denied = [](std::map<std::string, std::string> files) {
        return std::make_unique<FixedProvider>(std::move(files), diag::FileError::access_denied());
    };
    auto missing = [](std::map<std::string, std::string> files) {
        return std::make_unique<FixedProvider>(std::move(files), diag::FileError::other("gone"));
    };
    struct Case {
        const char* name;
        int providers;  // 0: none; 1: denied{a}, missing{a,b}; 2: missing{a,b}, denied{a}
        const char* path;
        const char* file;
        const char* source;
    };
    const Case cases[] = {
        {"no provider: not found with the path without its separator", 0, "/data/x.csv",
         "error: file not found (searched at data/x.csv)", "error: file not found (searched at data/x.csv)"},
        {"both know it: the earlier answers", 1, "/a", "file: first a", "source: first a"},
        {"only the later knows it", 1, "/b", "file: second b", "source: second b"},
        {"nobody knows it: the last provider's error", 1, "/c", "error: failed to load file (gone)",
         "error: failed to load file (gone)"},
        {"the order reversed: the other error", 2, "/c", "error: failed to load file (access denied)",
         "error: failed to load file (access denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<FileProvider>> providers;
        if (c.providers == 1) {
            providers.push_back(denied({{"/a", "first a"}}));
            providers.push_back(missing({{"/a", "second a"}, {"/b", "second b"}}));
        } else if (c.providers == 2) {
            providers.push_back(missing({{"/a", "second a"}, {"/b", "second b"}}));
            providers.push_back(denied({{"/a", "first a"}}));
        }
        // The providers are moved into the engine, so each row needs a new list and a new engine.
        const EmbeddedEngine engine = engine_with(std::move(providers));
        const EmbeddedHost host(engine, std::chrono::system_clock::now());
        EXPECT_EQ(answer_text(host.file(file_at(c.path))), c.file);
        EXPECT_EQ(answer_text(host.source(file_at(c.path))), c.source);
    }
}

TEST(EngineHost, MainSourceAndStaticFiles)
{
    auto builder = new_engine_builder("= Hello");
    ASSERT_TRUE(builder.has_value());
    StaticFileMap files;
    // The entries below are built from spans over the buffers of these strings, so the strings are
    // named locals that live until the end of the test, not temporaries.
    const std::string cover = "cover bytes";
    const std::string later = "later cover";
    const std::string data = "a,b";
    const StaticFile list[] = {
        {"images/cover.png", std::span(reinterpret_cast<const std::uint8_t*>(cover.data()), cover.size())},
        {"data.csv", std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())},
        // differs only by the leading separator: the same id, and the later one stays
        {"/images/cover.png", std::span(reinterpret_cast<const std::uint8_t*>(later.data()), later.size())},
    };
    ASSERT_TRUE(collect_static_files(list, files).has_value());
    EXPECT_EQ(files.size(), 2u);
    const EmbeddedEngine engine = build_engine(add_static_file_provider(std::move(*builder), std::move(files)));
    // One provider is added above, yet two are counted: the other answers for the main source and
    // is there without being asked for.
    ASSERT_EQ(engine.providers().size(), 2u);
    // Comparing with a filled optional tells an age of zero apart from no age at all.
    EXPECT_EQ(engine.eviction_age(), std::optional<std::size_t>(0));
    const EmbeddedHost host(engine, std::chrono::system_clock::now());

    const syntax::FileId main = file_at("/main.tsr");
    // file_at interns the path anew, so this equality relies on the interner giving one id to
    // equal paths.
    EXPECT_EQ(host.main_file(), main);
    struct Case {
        const char* path;
        const char* file;
        const char* source;
    };
    // Files and sources are separate questions. The main text is known only as a source and the
    // static entries only as files, so asking for either in the other way ends in the not-found
    // error.
    const Case cases[] = {
        {"/main.tsr", "error: file not found (searched at main.tsr)", "source: = Hello"},
        {"/images/cover.png", "file: later cover", "error: file not found (searched at images/cover.png)"},
        {"/data.csv", "file: a,b", "error: file not found (searched at data.csv)"},
        {"/other.tsr", "error: file not found (searched at other.tsr)",
         "error: file not found (searched at other.tsr)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(answer_text(host.file(file_at(c.path))), c.file);
        EXPECT_EQ(answer_text(host.source(file_at(c.path))), c.source);
    }
    // The main source is one shared record, whichever compile asks.
    const EmbeddedHost other(engine, std::chrono::system_clock::now());
    EXPECT_TRUE(host.source(main)->shares_record_with(*other.source(main)));
}

// The refusal comes from the path, since the entry has no bytes at all. The expected list holds
// the error message first and its two hints after it.
TEST(EngineHost, StaticFileAboveTheRootIsRefused)
{
    StaticFileMap files;
    const StaticFile list[] = {{"../secret.txt", {}}};
    auto result = collect_static_files(list, files);
    // This has to stop the test on failure, because error() may not be called on a result that
    // holds a value.
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(embed_error_text(result.error()),
              "Tessary hinted String: HintedString([\"failed to load file (access denied)\", "
              "\"cannot read file outside of project root\", "
              "\"you can adjust the project root with the --root argument\"])");
    // A refused entry must leave nothing behind in the caller's map.
    EXPECT_TRUE(files.empty());
}

// The offset counts hours and is added to the instant before the date is taken: 20:00 on March 31
// plus 10 hours is 06:00 on April 1. Without an offset the UTC date is used. Years outside -9999
// to 9999 give no date.
TEST(EngineHost, TodayIsTheUtcDateOfTheStartInstant)
{
    using namespace std::chrono;
    // The sum is a time point in minutes, which converts implicitly to the finer time point of
    // system_clock.
    auto at = [](year_month_day day, hours h, minutes m) { return sys_days(day) + h + m; };
    // Hours from midnight of 2024-03-01 to midnight of the last day: 2913113 days times 24 is
    // 69914712. Another 24 hours reach January 1 of the year 10000, the first day refused. At the
    // other end a single hour less is enough, as it falls on December 31 of the year -10000.
    const std::int64_t to_last_day = (sys_days(9999y / December / 31) - sys_days(2024y / March / 1)).count() * 24;
    const std::int64_t to_first_day = (sys_days(year(-9999) / January / 1) - sys_days(2024y / March / 1)).count() * 24;
    struct Case {
        const char* name;
        system_clock::time_point instant;
        std::optional<std::int64_t> offset;
        std::optional<year_month_day> expected;
    };
    // The last two rows guard the arithmetic itself. 2^62 hours turned into seconds no longer fit
    // in 64 bits, and the smallest 64-bit value cannot be negated, so both must yield no date
    // instead of a wrapped one.
    const Case cases[] = {
        {"shortly before midnight UTC", at(2024y / March / 31, 23h, 59min), std::nullopt, 2024y / March / 31},
        {"offset 10 at 20:00 UTC: the next day", at(2024y / March / 31, 20h, 0min), 10, 2024y / April / 1},
        {"offset -5 at 03:00 UTC: the previous day", at(2024y / January / 1, 3h, 0min), -5, 2023y / December / 31},
        {"offset 0 is no shift", at(2024y / February / 29, 12h, 0min), 0, 2024y / February / 29},
        // The instant's clock ends in 2262; the offset reaches the ends of the year range.
        {"the last day of the year 9999", at(2024y / March / 1, 0h, 0min), to_last_day, 9999y / December / 31},
        {"a day past the year 9999", at(2024y / March / 1, 0h, 0min), to_last_day + 24, std::nullopt},
        {"the first day of the year -9999", at(2024y / March / 1, 0h, 0min), to_first_day,
         year(-9999) / January / 1},
        {"a day before the year -9999", at(2024y / March / 1, 0h, 0min), to_first_day - 1, std::nullopt},
        {"an offset far past any date", at(2024y / March / 1, 0h, 0min), std::int64_t{1} << 62, std::nullopt},
        {"the most negative offset", at(2024y / March / 1, 0h, 0min), std::numeric_limits<std::int64_t>::min(),
         std::nullopt},
    };
    // One engine serves all rows, since the instant belongs to the host and not to the engine.
    const EmbeddedEngine engine = engine_with({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EmbeddedHost host(engine, c.instant);
        auto today = host.today(c.offset);
        // Rows without an expected date end here, because the checks below dereference both
        // optionals.
        if (!c.expected) {
            EXPECT_FALSE(today.has_value());
            continue;
        }
        ASSERT_TRUE(today.has_value());
        const auto& date = today->date();
        EXPECT_EQ(date.year, static_cast<int>(c.expected->year()));
        EXPECT_EQ(foundations::date_month(date), static_cast<unsigned>(c.expected->month()));
        EXPECT_EQ(foundations::date_day(date), static_cast<unsigned>(c.expected->day()));
        // Asked twice in one compile: the same day.
        EXPECT_EQ(*host.today(c.offset), *today);
    }
}

// Without fonts even slot 0 lies past the end.
TEST(EngineHost, FontPastTheLastSlotIsNone)
{
    const EmbeddedEngine engine = engine_with({});
    const EmbeddedHost host(engine, std::chrono::system_clock::now());
    EXPECT_TRUE(engine.fonts().empty());
    // The largest index is included because a bound check written as index + 1 would wrap to 0 in
    // 32 bits and let it through.
    for (std::uint32_t index : {0u, 1u, 0xFFFFFFFFu})
        EXPECT_FALSE(host.font(index).has_value()) << index;
}

} // namespace
} // namespace tessary::as_lib
