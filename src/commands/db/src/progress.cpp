// progress.cpp - the writer's progress: today's words, the day streak and the writing
// sessions, with the strict reading of a "%Y-%m-%d" day.

#include "folvane/commands/db/progress.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/sessions_summary.hpp"
#include "folvane/utils/time_text.hpp"
#include "folvane/utils/uuid.hpp"

namespace folvane::commands::db {

namespace {

// DayReader hands these texts out as views, which stay valid because the constants outlive the
// reader. parse_day copies them into strings for its callers.
constexpr std::string_view out_of_range = "input is out of range";
constexpr std::string_view invalid_characters = "input contains invalid characters";
constexpr std::string_view premature_end = "premature end of input";
constexpr std::string_view trailing_input = "trailing input";

// A reader of one "%Y-%m-%d" text; the first fault found is its answer.
class DayReader {
public:
    explicit DayReader(std::string_view text)
        : m_text(text)
    {
    }

    // At least one and at most `max_digits` digits; a year may carry a sign.
    [[nodiscard]] std::expected<long, std::string_view> number(int max_digits, bool signed_field)
    {
        bool negative = false;
        // The comparison also steps past the sign, so '+' is consumed too and leaves the value
        // positive. A sign with nothing after it still fails the digit count below.
        if (signed_field && m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
            negative = m_text[m_at++] == '-';
        long value = 0;
        int digits = 0;
        // Stops at max_digits without judging what follows, which also keeps the value far from
        // overflow. From "20245-01-01" the year is 2024, and the left-over 5 is then refused by
        // literal.
        while (digits < max_digits && m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
            value = value * 10 + (m_text[m_at++] - '0');
            ++digits;
        }
        // Tells a text that stopped too early from one with a wrong character: for the month,
        // "2024-" gives the premature end and "2024-x" the invalid characters.
        if (digits == 0)
            return std::unexpected(m_at < m_text.size() ? invalid_characters : premature_end);
        return negative ? -value : value;
    }

    [[nodiscard]] std::expected<void, std::string_view> literal(char c)
    {
        if (m_at >= m_text.size())
            return std::unexpected(premature_end);
        if (m_text[m_at] != c)
            return std::unexpected(invalid_characters);
        ++m_at;
        return {};
    }

    [[nodiscard]] bool at_end() const { return m_at == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

// Reads the fields strictly from left to right, so the leftmost fault is reported. Leading zeros
// are optional: "2024-3-5" and "2024-03-05" are the same day.
std::expected<std::chrono::year_month_day, std::string> parse_day(std::string_view text)
{
    auto fail = [](std::string_view message) { return std::unexpected(std::string(message)); };
    DayReader reader(text);
    auto year = reader.number(4, true);
    if (!year)
        return fail(year.error());
    if (auto dash = reader.literal('-'); !dash)
        return fail(dash.error());
    auto month = reader.number(2, false);
    if (!month)
        return fail(month.error());
    if (auto dash = reader.literal('-'); !dash)
        return fail(dash.error());
    auto day = reader.number(2, false);
    if (!day)
        return fail(day.error());
    // Needed because number stops after two digits: "2024-03-055" reads day 5 and leaves a 5
    // behind.
    if (!reader.at_end())
        return fail(trailing_input);
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // The digits alone do not make a date: month 13, day 0 or "2024-02-30" get this far and are
    // refused here, with leap years taken into account.
    if (!date.ok())
        return fail(out_of_range);
    return date;
}

// Counts the days in a row, ending with today, that reached the goal. Rows must come newest first,
// because the first row older than the expected day ends the count. If today has no row or is
// below the goal, the streak is 0 whatever the days before it hold.
std::expected<std::int64_t, std::string> streak_days(const std::vector<DayRow>& rows_newest_first,
                                                     std::string_view today, std::int64_t daily_goal)
{
    if (daily_goal <= 0)
        return 0;
    auto expected_day = parse_day(today);
    if (!expected_day)
        return std::unexpected(expected_day.error());
    // Counting in sys_days makes the step back by one day cross months and years correctly, as
    // from 2024-03-01 to 2024-02-29.
    std::chrono::sys_days expected = *expected_day;
    std::int64_t streak = 0;
    for (const auto& row : rows_newest_first) {
        // A row that could not be read fails the count only when the walk reaches it; one beyond
        // the end of the streak is never looked at.
        if (!row)
            return std::unexpected(row.error());
        const auto& [date_text, words] = *row;
        auto date = parse_day(date_text);
        if (!date)
            return std::unexpected(date.error());
        const std::chrono::sys_days day = *date;
        if (day < expected)
            break;
        // Rows newer than the expected day, and rows below the goal, are passed over without
        // moving it. With goal 500, today 2024-03-02 and words 600, 500, 200, 900 on that day and
        // the three before, the streak reaches 2; the 200 leaves 2024-02-29 expected, and the
        // older 900 then breaks the loop.
        if (day == expected && words >= daily_goal) {
            ++streak;
            expected -= std::chrono::days(1);
        }
    }
    return streak;
}

namespace {

// The day is matched as text, exactly as sent, and is not parsed. No row for it, or a count that
// cannot be read, answers 0.
[[nodiscard]] lib::CommandResult get_today_words(lib::CommandCall& call)
{
    TRY_ARG(today, call.arg<std::string>("today"));
    TRY_POOL(pool, call);
    TRY_SQL(row, pool.fetch_optional("SELECT word_count FROM daily_progress WHERE date = ?", {today}));
    if (!row)
        return lib::Json(0);
    return lib::Json(row->get<std::int64_t>("word_count").value_or(0));
}

[[nodiscard]] lib::CommandResult get_streak(lib::CommandCall& call)
{
    TRY_ARG(today, call.arg<std::string>("today"));
    TRY_ARG(daily_goal, call.arg<std::int64_t>("dailyGoal"));
    if (daily_goal <= 0)
        return lib::Json(0); // before the pool: this answers while the database starts
    TRY_POOL(pool, call);
    // This order is what streak_days relies on. The dates sort as text, which agrees with the
    // calendar for four-digit years and two-digit months and days.
    TRY_SQL(rows, pool.fetch_all("SELECT date, word_count FROM daily_progress ORDER BY date DESC"));
    std::vector<DayRow> days;
    days.reserve(rows.size());
    // A failed column read is stored in its row instead of returned at once, so streak_days
    // decides whether that row matters.
    for (const auto& row : rows) {
        auto date = row.get<std::string>("date");
        auto words = row.get<std::int64_t>("word_count");
        if (!date)
            days.emplace_back(std::unexpected(date.error().text()));
        else if (!words)
            days.emplace_back(std::unexpected(words.error().text()));
        else
            days.emplace_back(std::pair(std::move(*date), *words));
    }
    auto streak = streak_days(days, today, daily_goal);
    if (!streak)
        return std::unexpected(std::move(streak.error()));
    return lib::Json(*streak);
}

// Stores one finished session. All times and counts are checked before the pool is asked for, and
// the book before the insert. The row's id is made here, unlike a node's, which the caller sends.
[[nodiscard]] lib::CommandResult log_writing_session(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(started_at, call.arg<std::string>("startedAt"));
    TRY_ARG(ended_at, call.arg<std::string>("endedAt"));
    TRY_ARG(duration_secs, call.arg<std::int64_t>("durationSecs"));
    TRY_ARG(words_start, call.arg<std::int64_t>("wordsStart"));
    TRY_ARG(words_end, call.arg<std::int64_t>("wordsEnd"));
    TRY_ARG(words_written, call.arg<std::int64_t>("wordsWritten"));
    TRY_ARG(pomodoros, call.arg<std::int64_t>("pomodoros"));
    TRY_CHECK(check_time(started_at));
    TRY_CHECK(check_time(ended_at));
    TRY_CHECK(check_count(duration_secs, "duration", max_session_seconds));
    TRY_CHECK(check_count(words_start, "word count"));
    TRY_CHECK(check_count(words_end, "word count"));
    TRY_CHECK(check_count(words_written, "word count"));
    TRY_CHECK(check_count(pomodoros, "pomodoro count", max_session_seconds));
    TRY_POOL(pool, call);
    TRY_CHECK(check_book(pool, book_id));
    // Taken once, so that created_at and updated_at of the new row are equal.
    const auto now = utils::utc_now_text();
    TRY_EXEC(pool.execute("INSERT INTO sessions_log (id, book_id, started_at, ended_at, duration_secs, words_start, "
                          "words_end, words_written, pomodoros, created_at, updated_at) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {utils::new_uuid_v4(), book_id, started_at, ended_at, duration_secs, words_start, words_end,
                           words_written, pomodoros, now, now}));
    return null_result();
}

[[nodiscard]] lib::CommandResult get_today_sessions_summary(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(start, call.arg<std::string>("localTodayStart"));
    TRY_ARG(end, call.arg<std::string>("localTodayEnd"));
    TRY_POOL(pool, call);
    // An aggregate without GROUP BY gives exactly one row, so fetch_one fits even with no
    // sessions; SUM is then NULL, which COALESCE turns into 0. A session belongs to the day by its
    // start alone, both bounds included, so one begun before the start bound is left out even if
    // it ended after it.
    TRY_SQL(row, pool.fetch_one("SELECT COALESCE(SUM(pomodoros), 0) AS total_pomodoros, "
                                "COALESCE(SUM(words_written), 0) AS total_words FROM sessions_log "
                                "WHERE book_id = ? AND started_at >= ? AND started_at <= ?",
                                {book_id, start, end}));
    TRY_SQL(pomodoros, row.get<std::int64_t>("total_pomodoros"));
    TRY_SQL(words, row.get<std::int64_t>("total_words"));
    return records::value_to_json(records::SessionsSummary{pomodoros, words});
}

constexpr lib::CommandSpec progress_specs[] = {
    {"get_today_words", lib::RunsOn::Task, get_today_words, "read today's words"},
    {"get_streak", lib::RunsOn::Task, get_streak, "count the streak"},
    {"log_writing_session", lib::RunsOn::Task, log_writing_session, "log the writing session"},
    {"get_today_sessions_summary", lib::RunsOn::Task, get_today_sessions_summary, "sum up today's sessions"},
};

} // namespace

// The view is of a static array, so the caller may keep it without owning anything.
std::span<const lib::CommandSpec> progress_commands() { return progress_specs; }

} // namespace folvane::commands::db
