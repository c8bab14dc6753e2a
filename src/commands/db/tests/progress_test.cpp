/*
 * Checks the writing statistics at two levels: the streak calculation called directly with rows in
 * memory, and the commands that read daily totals and logged sessions from the store. The direct
 * tests fix how the walk back from today counts, stops or fails. The command tests then show that
 * the same results and messages come through with database rows. A streak asked for with a goal of
 * 0 has to be answered without opening the database.
 */
#include "store_app.hpp"

using namespace folvane;
using namespace folvane::commands::testing;
using commands::db::streak_days;

namespace {

using Days = std::vector<std::pair<std::string, std::int64_t>>;

// The pairs are taken over in the order given. Nothing sorts them, so a case must list its newest
// day first.
std::vector<commands::db::DayRow> rows(const Days& days)
{
    return {days.begin(), days.end()};
}

} // namespace

TEST(WritingProgress, StreaksCountBackFromToday)
{
    // In the first case the goal is 500: 600 and 500 both reach it and 100 does not, so the streak
    // is 2. In the gap case the 7th counts, the 6th has no row, and the 5th is therefore never
    // counted, which leaves 1.
    const struct {
        const char* name;
        Days rows; // newest first, as the query gives them
        const char* today;
        // A goal of 0 or less gives 0 before today is parsed, as the case with "not a day" shows.
        std::int64_t goal;
        std::int64_t streak;
    } cases[] = {
        {"a count equal to the goal counts", {{"2025-03-07", 600}, {"2025-03-06", 500}, {"2025-03-05", 100}},
         "2025-03-07", 500, 2},
        {"today below the goal ends it at once", {{"2025-03-07", 499}, {"2025-03-06", 1000}}, "2025-03-07", 500, 0},
        {"no row for today", {{"2025-03-06", 1000}, {"2025-03-05", 1000}}, "2025-03-07", 500, 0},
        {"a later day is passed over", {{"2025-03-08", 1000}, {"2025-03-07", 1000}}, "2025-03-07", 500, 1},
        {"a gap ends it", {{"2025-03-07", 900}, {"2025-03-05", 900}}, "2025-03-07", 500, 1},
        {"across a month end", {{"2025-03-01", 900}, {"2025-02-28", 900}, {"2025-02-27", 900}}, "2025-03-01", 500, 3},
        {"across a year end", {{"2025-01-01", 900}, {"2024-12-31", 900}}, "2025-01-01", 500, 2},
        {"across a leap day", {{"2024-03-01", 900}, {"2024-02-29", 900}, {"2024-02-28", 900}}, "2024-03-01", 500, 3},
        {"no leap day in 2025", {{"2025-03-01", 900}, {"2025-02-28", 900}}, "2025-03-01", 500, 2},
        {"a goal of 0 is 0, whatever today says", {{"2025-03-07", 900}}, "not a day", 0, 0},
        {"a negative goal", {{"2025-03-07", 900}}, "2025-03-07", -5, 0},
        {"no rows", {}, "2025-03-07", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ok(streak_days(rows(c.rows), c.today, c.goal)), c.streak);
    }
}

TEST(WritingProgress, DaysThatDoNotParseFailWithTheParsersMessage)
{
    // Two kinds of failure are told apart. 2025-02-29 has the right form but names no real day, so
    // it is out of range, while 2025-03 simply ends too early.
    const struct {
        const char* today;
        const char* message;
    } cases[] = {
        {"2025/03/07", "input contains invalid characters"},
        {"2025-03", "premature end of input"},
        {"", "premature end of input"},
        {"2025-03-07x", "trailing input"},
        {"2025-13-01", "input is out of range"},
        {"2025-02-29", "input is out of range"},
        {"March 7", "input contains invalid characters"},
    };
    // With no rows to walk, the error can only come from today. The goal must be above 0 here, or
    // the call would answer 0 without parsing anything.
    for (const auto& c : cases)
        EXPECT_EQ(streak_days({}, c.today, 500).error(), c.message) << c.today;
    // A stored day that does not parse fails the walk too.
    EXPECT_EQ(streak_days(rows({{"2025-3-x", 900}}), "2025-03-07", 1).error(), "input contains invalid characters");
}

TEST(WritingProgress, TodayWordsAndStreakThroughTheCommands)
{
    StoreApp s;
    // A day without a row counts as 0 words.
    EXPECT_EQ(s.call("get_today_words", {{"today", "2025-03-07"}}), 0);
    // SQLite keeps the text 'many' even in a numeric column, which gives the tests below a count
    // that cannot be read as a number.
    ok(s.pool().execute("INSERT INTO daily_progress (date, word_count) VALUES ('2025-03-07', 250), "
                        "('2025-03-06', 900), ('2025-03-05', 'many')"));
    EXPECT_EQ(s.call("get_today_words", {{"today", "2025-03-07"}}), 250);
    EXPECT_EQ(s.call("get_today_words", {{"today", "2025-03-05"}}), 0); // an unreadable count reads as 0
    // How far the walk gets depends on the goal. With 300, today's 250 already ends it; with 200
    // further down, 250 and 900 both pass and the walk runs into the unreadable row.
    EXPECT_EQ(s.call("get_streak", {{"today", "2025-03-07"}, {"dailyGoal", 300}}), 0);
    EXPECT_EQ(s.call("get_streak", {{"today", "2025-03-09"}, {"dailyGoal", 1}}), 0); // stops before the bad row
    // An unreadable count fails the walk when the walk reaches it.
    s.fail_in_database("get_streak", {{"today", "2025-03-07"}, {"dailyGoal", 200}}, "word_count");
    // The parser's message reaches the caller unchanged, without the general database sentence.
    EXPECT_EQ(s.fail("get_streak", {{"today", "2025-03"}, {"dailyGoal", 200}}), "premature end of input");
}

TEST(WritingProgress, AGoalOfZeroAnswersBeforeTheDatabase)
{
    // This app has no open database. The first call succeeds anyway, which proves that a goal of 0
    // is settled before the pool or the day is looked at.
    StoreApp s(false);
    EXPECT_EQ(s.call("get_streak", {{"today", "whenever"}, {"dailyGoal", 0}}), 0);
    EXPECT_EQ(s.fail("get_streak", {{"today", "2025-03-07"}, {"dailyGoal", 1}}), "database not initialized");
    EXPECT_EQ(s.fail("get_today_words", {{"today", "2025-03-07"}}), "database not initialized");
}

TEST(WritingProgress, SessionsAreLoggedAsGivenAndSummedForOneLocalDay)
{
    StoreApp s;
    add_fixture_books(s);
    // wordsEnd lies below wordsStart on purpose: the words written are taken as sent and not
    // worked out from the other two.
    auto session = [](const std::string& started, std::int64_t pomodoros, std::int64_t words) {
        return Json{{"bookId", "b1"}, {"startedAt", started}, {"endedAt", "2025-03-08T09:00:00+01:00"}, {"durationSecs", 1500},
                    {"wordsStart", 10}, {"wordsEnd", 5}, {"wordsWritten", words}, {"pomodoros", pomodoros}};
    };
    // With no session logged the sums must be 0, not the NULL that SUM gives over no rows in SQL.
    EXPECT_EQ(s.call("get_today_sessions_summary",
                     {{"bookId", "b1"}, {"localTodayStart", "2025-03-07T00:00:00+01:00"}, {"localTodayEnd", "2025-03-07T23:59:59+01:00"}})
                  .dump(),
              "{\"total_pomodoros\":0,\"total_words_written\":0}");
    s.call("log_writing_session", session("2025-03-07T00:00:00+01:00", 1, 100)); // the start bound counts
    s.call("log_writing_session", session("2025-03-07T23:59:59+01:00", 2, 50));  // so does the end bound
    s.call("log_writing_session", session("2025-03-07T23:59:59+01:00", 2, 50));  // the same values again
    s.call("log_writing_session", session("2025-03-08T00:00:00+01:00", 4, 1000)); // the next day
    // The two identical sessions are two rows with their own ids, so logging does not merge
    // repeats. All four rows have equal created_at and updated_at.
    EXPECT_EQ(s.sqlite("SELECT COUNT(DISTINCT id), SUM(created_at = updated_at), MIN(words_written) FROM sessions_log"),
              "4|4|50\n");
    // The pomodoros add up to 1 + 2 + 2 and the words to 100 + 50 + 50. The session of the next
    // day, with 4 and 1000, stays out.
    EXPECT_EQ(s.call("get_today_sessions_summary",
                     {{"bookId", "b1"}, {"localTodayStart", "2025-03-07T00:00:00+01:00"}, {"localTodayEnd", "2025-03-07T23:59:59+01:00"}})
                  .dump(),
              "{\"total_pomodoros\":5,\"total_words_written\":200}");
    auto stranger = session("2025-03-07T10:00:00+01:00", 1, 1);
    stranger["bookId"] = "nobody";
    s.expect_refusal("log_writing_session", stranger, "Book not found: nobody");
}
