/*
 * Follows a section save through all it touches: the guard against blanking stored text, the
 * contents row, the day's word tally, the per-book save counter and the backup that each tenth
 * counted save requests. The tests vary one of these at a time and read the tables back with SQL.
 * They also cover many threads saving at once, and a database failure after the text has been
 * written, which must undo the whole save. Backups run apart from the save that requests them, so
 * tests have to wait for their results.
 */
#include "store_app.hpp"

#include "folvane/commands/backup/backup_lane.hpp"

#include <thread>

using namespace folvane;
using namespace folvane::commands::testing;
using namespace std::chrono_literals;

namespace {

// The guard protects stored text of more than 10 characters, so this one is well inside its reach.
constexpr std::string_view long_text = "<p>A stored paragraph.</p>"; // 26 characters
// One paragraph without content is what counts as an empty document; the case with two such
// paragraphs is saved as text.
constexpr std::string_view empty_doc = R"({"type":"doc","content":[{"type":"paragraph"}]})";

// An unset optional means that there is no row, which is not the same as a row holding 0. A save
// with an unchanged count leaves no row for the day, while a lowered count on a new day leaves a
// row with 0.
struct SaveCase {
    const char* name;
    std::optional<std::string_view> stored; // the contents row before the save (10 words), or none
    std::optional<std::int64_t> day_before; // the day's tally before the save, or no row
    std::string content;
    std::int64_t words;
    bool blocked;                          // the save is refused with the warning line
    std::optional<std::int64_t> day_after; // the day's tally after, or no row
};

} // namespace

TEST(SaveRoad, BlankGuardAndDailyTally)
{
    const std::string blank_spaces = " \n\t  ";
    // The tally moves by the new count minus the stored one and never drops below 0. Over the
    // stored 10 words, 12 turns a tally of 7 into 9, 5 turns 8 into 3, and 0 turns 3 into 0
    // instead of -7. For the guard, white space around the content is ignored, but a space inside
    // the paragraph makes it text.
    const SaveCase cases[] = {
        {"empty over long", long_text, {}, "", 0, true, {}},
        {"spaced empty paragraph over long", long_text, {}, "  <p></p>\n ", 0, true, {}},
        {"null over long", long_text, {}, "null", 0, true, {}},
        {"undefined over long", long_text, {}, " undefined ", 0, true, {}},
        {"white space over long", long_text, {}, blank_spaces, 0, true, {}},
        {"empty document over long", long_text, {}, std::string(empty_doc), 0, true, {}},
        {"blank over exactly 11 characters", "12345678901", {}, "", 0, true, {}},
        {"blank over exactly 10 characters", "1234567890", {}, "", 0, false, 0},
        {"blank without a row", {}, {}, "<p></p>", 0, false, {}},
        {"NULL in capitals is text", long_text, {}, "NULL", 1, false, 0},
        {"a paragraph holding a space is text", long_text, {}, "<p> </p>", 0, false, 0},
        {"two empty paragraphs are text", long_text, {},
         R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}]})", 0, false, 0},
        {"words gained", long_text, {}, "<p>more</p>", 15, false, 5},
        {"words gained on a day with a tally", long_text, 7, "<p>more</p>", 12, false, 9},
        {"unchanged count writes no tally", long_text, {}, "<p>changed text</p>", 10, false, {}},
        {"lowered count on a new day starts at 0", long_text, {}, "<p>less</p>", 4, false, 0},
        {"lowered below the tally stops at 0", long_text, 3, "<p>less</p>", 0, false, 0},
        {"lowered within the tally", long_text, 8, "<p>less</p>", 5, false, 3},
        {"first save of a new section", {}, {}, "<p>new words</p>", 2, false, 2},
    };
    StoreApp s;
    add_fixture_books(s);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own node and its own day, so no tally or stored text carries over
        // from one case to the next. Only the book's counter is shared.
        const auto node = "T" + std::to_string(++n);
        const auto day = "2026-03-" + std::to_string(10 + n);
        s.add_node("b1", node, "section", c.name, "C1", 10 + n);
        // The old text is inserted directly, not saved, so that it adds nothing to the tally or
        // the counter. The word 'before' in updated_at later shows whether the row was written.
        if (c.stored)
            ok(s.pool().execute("INSERT INTO contents (node_id, content, word_count, updated_at) "
                                "VALUES (?, ?, 10, 'before')",
                                {node, std::string(*c.stored)}));
        if (c.day_before)
            ok(s.pool().execute("INSERT INTO daily_progress (date, word_count) VALUES (?, ?)", {day, *c.day_before}));
        // The counter grows through the whole loop, so only its change around this one save says
        // anything.
        const auto counter_before = s.sqlite("SELECT value FROM settings WHERE key = 'save_counter_b1'");

        ::testing::internal::CaptureStderr();
        // A refused save says so, with the length of the text it kept.
        const auto answer = c.blocked ? Json{{"kept_characters", c.stored->size()}} : Json();
        EXPECT_EQ(s.save(node, c.content, c.words, day), answer);
        const auto err = ::testing::internal::GetCapturedStderr();

        const auto stored = s.sqlite("SELECT content, word_count, updated_at FROM contents WHERE node_id = '" + node
                                     + "'");
        const auto tally = s.sqlite("SELECT word_count FROM daily_progress WHERE date = '" + day + "'");
        const auto counter_after = s.sqlite("SELECT value FROM settings WHERE key = 'save_counter_b1'");
        if (c.blocked) {
            // A refused save leaves the old text, its count of 10 and its time alone, and it does
            // not count towards the next backup either.
            EXPECT_EQ(stored, std::string(*c.stored) + "|10|before\n");
            EXPECT_EQ(err, "WARNING: blocked empty save over " + std::to_string(c.stored->size())
                               + " bytes of content for node " + node + "\n");
            EXPECT_EQ(counter_after, counter_before);
        } else {
            // The content is stored as sent, without trimming, even when it is blank.
            EXPECT_EQ(stored, c.content + "|" + std::to_string(c.words) + "|" + fixture_now + "\n");
            EXPECT_EQ(err.find("WARNING"), std::string::npos) << err;
            // The counter moves on for an accepted save even if the word count is unchanged and
            // the tally therefore gets no row.
            EXPECT_NE(counter_after, counter_before);
        }
        // This holds for refused saves as well, where no tally row may appear.
        EXPECT_EQ(tally, c.day_after ? std::to_string(*c.day_after) + "\n" : "");
    }
}

TEST(SaveRoad, TheDayCountsWordsWrittenForTheManuscript)
{
    // A save of 12 words over 10: what the day gains, by where the words went and came from.
    const struct {
        // Pasted words are taken off the gain: 2 gained with none pasted gives 2, and 2 gained
        // with 2 pasted gives nothing. With 50 pasted the result is below zero, and still no row
        // is written, not even one with 0.
        const char* name;
        const char* page;    // the front-matter page the save goes to, or null for the body
        Json pasted;         // the save's pastedWords, or null when it sends none
        const char* day;     // the tally after the save, "" for no row
    } cases[] = {
        {"typed in the body", nullptr, nullptr, "2\n"},
        {"typed, none pasted", nullptr, 0, "2\n"},
        {"pasted words are no writing", nullptr, 2, ""},
        {"more pasted than gained", nullptr, 50, ""},
        {"the program's copyright page is no writing", "copyright", nullptr, ""},
        {"a preface is writing", "preface", 0, "2\n"},
    };
    StoreApp s;
    add_fixture_books(s);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto node = "W" + std::to_string(++n);
        const auto day = "2026-04-" + std::to_string(10 + n);
        if (c.page)
            s.call("add_front_matter_node", {{"id", node}, {"bookId", "b1"}, {"subtype", c.page}, {"title", c.page},
                                             {"position", 4}, {"now", fixture_now}});
        else
            s.add_node("b1", node, "section", c.name, "C1", 20 + n);
        // This puts 10 words in the row under another date, so the save under test gains exactly 2
        // on its own day.
        s.save(node, "<p>ten</p>", 10, "2026-03-01"); // the day before, out of the way
        Json args{{"nodeId", node}, {"content", "<p>twelve</p>"}, {"wordCount", 12}, {"now", fixture_now}, {"today", day}};
        // The argument is left out altogether when the case has none, so that a missing value and
        // an explicit 0 are both tried.
        if (!c.pasted.is_null())
            args["pastedWords"] = c.pasted;
        s.call("save_content", args);
        EXPECT_EQ(s.sqlite("SELECT word_count FROM daily_progress WHERE date = '" + day + "'"), c.day);
        // The section's own count is the full 12 in every case; pasting and the kind of page
        // affect the day's tally only.
        EXPECT_EQ(s.sqlite("SELECT word_count FROM contents WHERE node_id = '" + node + "'"), "12\n");
    }
    // A negative number would raise the tally if it were subtracted, so it is refused by name.
    EXPECT_EQ(s.fail("save_content", {{"nodeId", "W1"}, {"content", "x"}, {"wordCount", 1}, {"now", fixture_now},
                                      {"today", "2026-04-30"}, {"pastedWords", -1}}),
              "Invalid pasted word count: -1");
}

TEST(SaveRoad, CounterTextsThatAreNotNumbersCountAsZero)
{
    // The stored text before one save, and the count the save leaves.
    const struct {
        // A number is an optional single sign followed by digits, within the signed 64-bit range.
        // Thus +7 becomes 8 and 007 becomes 8, while 9223372036854775808, one past the end, counts
        // as 0 and becomes 1.
        const char* text;
        const char* after;
    } cases[] = {
        {"12", "13"}, {"+7", "8"}, {"-3", "-2"}, {"0", "1"}, {"007", "8"}, {"-0", "1"},
        // not numbers: counted as 0
        {"", "1"}, {"letters", "1"}, {" 5", "1"}, {"5 ", "1"}, {"+-5", "1"}, {"-", "1"}, {"1e3", "1"},
        {"9223372036854775808", "1"}, {"-9223372036854775809", "1"}, {"99999999999999999999", "1"},
        // the ends of the range: the last count wraps instead of turning into a REAL
        {"9223372036854775807", "-9223372036854775808"}, {"-9223372036854775808", "-9223372036854775807"},
    };
    StoreApp s;
    add_fixture_books(s);
    // The row has to exist first, because the loop sets each text with an UPDATE.
    ok(s.pool().execute("INSERT INTO settings (key, value) VALUES ('save_counter_b1', '')"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ok(s.pool().execute("UPDATE settings SET value = ? WHERE key = 'save_counter_b1'", {c.text}));
        s.save("S1", "<p>x</p>", 1);
        // The type is checked along with the value: the counter must stay text, and a sum that
        // overflowed into a REAL would lose digits.
        EXPECT_EQ(s.sqlite("SELECT value, typeof(value) FROM settings WHERE key = 'save_counter_b1'"),
                  std::string(c.after) + "|text\n");
    }
}

TEST(SaveRoad, ConcurrentSavesLoseNoCountAndBackUpOneAtATime)
{
    StoreApp s;
    add_fixture_books(s);
    ::testing::internal::CaptureStderr(); // the backups' warnings, if any, stay out of the log
    // 8 threads with 50 saves each make 400 counted saves, so any increment lost between two
    // threads shows in the total. Every tenth count from 10 to 400 requests a backup, which makes
    // 40.
    constexpr int threads = 8;
    constexpr int saves_each = 50;
    // Each text is unique to its thread and round, so finding one in the backup file identifies
    // the save it came from.
    const auto text = [](int t, int i) { return "<p>saver " + std::to_string(t) + " save " + std::to_string(i) + "</p>"; };
    std::vector<std::thread> savers;
    for (int t = 0; t < threads; ++t)
        savers.emplace_back([&s, &text, t] {
            // Odd threads write S1 and even ones S4. Four threads thus compete for each section,
            // and all eight for the counter of the same book.
            for (int i = 0; i < saves_each; ++i)
                s.save(t % 2 ? "S1" : "S4", text(t, i), i + 1);
        });
    for (auto& saver : savers)
        saver.join();
    EXPECT_EQ(s.sqlite("SELECT value FROM settings WHERE key = 'save_counter_b1'"), "400\n");
    // One request for each tenth save; the lane folds those that find the book's backup
    // waiting or running, never runs two at once, and ends with the last saves backed up.
    const auto lane = commands::backup::BackupLane::of(s.app.shell->handle());
    // Joining the savers does not end the backups. The counts and the newest file are final only
    // once the lane is idle.
    EXPECT_TRUE(eventually([&] { return lane->idle(); }));
    const auto counts = lane->counts();
    EXPECT_EQ(counts.requested, 40);
    EXPECT_EQ(counts.most_at_once, 1);
    // How many requests are folded depends on timing, so only a lower bound can be given for the
    // backups that ran.
    EXPECT_GE(counts.ran, 1);
    int announced = 0;
    for (const auto& event : s.app.shell->emitted())
        announced += event.event == "backup-complete";
    // One event is sent for each backup that ran, not for each request.
    EXPECT_EQ(announced, counts.ran);
    // Backups may share a created_at value, so rowid decides which of them is the last.
    const auto newest = s.sqlite("SELECT file_path FROM backup_log WHERE trigger = 'auto' ORDER BY created_at DESC, "
                                 "rowid DESC LIMIT 1");
    // The query output ends in a newline, which has to be cut off before the text can serve as a
    // path. The same is done with the contents below.
    const auto backed_up = read_file(newest.substr(0, newest.size() - 1));
    for (const auto* node : {"S1", "S4"}) {
        // Which thread saved last is not known in advance, so the expected text is read from the
        // table.
        const auto last = s.sqlite(std::string("SELECT content FROM contents WHERE node_id = '") + node + "'");
        EXPECT_NE(backed_up.find(last.substr(0, last.size() - 1)), std::string::npos) << node;
    }
    ::testing::internal::GetCapturedStderr();
}

TEST(SaveRoad, ASaveIsStoredWholeOrNotAtAll)
{
    // A statement after the document's that the database refuses takes the document,
    // the day's tally and the counter back with it.
    const struct {
        // The triggers fire on UPDATE only, so the rows they guard must exist already. The save
        // made before the trigger is created sees to that.
        const char* name;
        const char* trigger;
        const char* detail;
    } cases[] = {
        {"the tally", "CREATE TRIGGER refuse BEFORE UPDATE ON daily_progress BEGIN SELECT RAISE(ABORT, 'no tally'); END",
         "no tally"},
        {"the counter", "CREATE TRIGGER refuse BEFORE UPDATE ON settings WHEN NEW.key = 'save_counter_b1' "
                        "BEGIN SELECT RAISE(ABORT, 'no count'); END",
         "no count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, since both triggers have the same name and the first would
        // otherwise stay in force.
        StoreApp s;
        add_fixture_books(s);
        s.save("S1", "<p>one two</p>", 2);
        // Gathers the three things one save writes into a single text, so one comparison shows
        // whether any of them was left behind.
        const auto rows = [&] {
            return s.sqlite("SELECT content, word_count FROM contents WHERE node_id = 'S1'")
                + s.sqlite("SELECT * FROM daily_progress") + s.sqlite("SELECT value FROM settings WHERE key = "
                                                                       "'save_counter_b1'");
        };
        const auto before = rows();
        ok(s.pool().execute(c.trigger));
        // The count has to differ from the stored 2: a save with an unchanged count writes no
        // tally, and the first trigger would never fire.
        EXPECT_EQ(s.fail_in_database("save_content",
                                     {{"nodeId", "S1"}, {"content", "<p>one two three</p>"}, {"wordCount", 3},
                                      {"now", fixture_now}, {"today", "2026-01-02"}},
                                     c.detail),
                  "Could not save the section because of a database error; the error log has the details");
        EXPECT_EQ(rows(), before);
    }
}

TEST(SaveRoad, EveryTenthSaveOfABookWritesABackup)
{
    StoreApp s;
    add_fixture_books(s);
    // A node without a book can be saved, but there is no book whose counter it could raise.
    ok(s.pool().execute("INSERT INTO nodes (id, type, title, position, created_at, updated_at, book_id) "
                        "VALUES ('N0', 'section', 'no book', 0, '', '', NULL)"));
    const auto backups = [&] { return s.sqlite("SELECT COUNT(*) FROM backup_log WHERE book_id = 'b1'"); };
    // The nine saves alternate between two sections, since the count belongs to the book and not
    // to the section. The bookless saves in between must not bring the tenth forward.
    for (int i = 1; i <= 9; ++i) {
        s.save(i % 2 ? "S1" : "S4", "<p>save " + std::to_string(i) + "</p>", i);
        s.save("N0", "<p>bookless " + std::to_string(i) + "</p>", i); // saved and tallied, never counted
    }
    // This is the tenth save among those that belong to a book, but it counts for b2, so neither
    // book has reached ten.
    s.call("save_content", {{"nodeId", "D1"}, {"content", "<p>other book</p>"}, {"wordCount", 1},
                            {"now", fixture_now}, {"today", "2026-01-02"}});
    // A backup appears some time after its save. The pause gives one started too early the time to
    // show up before the count is read.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(backups(), "0\n");
    // The tenth save goes to a section not used so far, and the backup still comes.
    s.save("S2", "<p>the tenth</p>", 3);
    EXPECT_TRUE(eventually([&] { return backups() == "1\n"; })) << backups();
    EXPECT_EQ(s.sqlite("SELECT trigger FROM backup_log"), "auto\n");
    // Saves 11 to 19 request nothing; the counter keeps running after a backup, and 20 is the next
    // multiple of ten.
    for (int i = 11; i <= 19; ++i)
        s.save("S3", "<p>save " + std::to_string(i) + "</p>", i);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(backups(), "1\n");
    s.save("S3", "<p>the twentieth</p>", 20);
    EXPECT_TRUE(eventually([&] { return backups() == "2\n"; })) << backups();

    // N0 left no counter row at all, though its last text is stored as the next check shows.
    EXPECT_EQ(s.sqlite("SELECT key, value FROM settings WHERE key LIKE 'save_counter_%' ORDER BY key"),
              "save_counter_b1|20\nsave_counter_b2|1\n");
    EXPECT_EQ(s.sqlite("SELECT content FROM contents WHERE node_id = 'N0'"), "<p>bookless 9</p>\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log WHERE book_id != 'b1'"), "0\n");
}

TEST(Contents, ReadAndClear)
{
    StoreApp s;
    add_fixture_books(s);
    // A section that was never saved reads as an empty string, not as null or an error.
    EXPECT_EQ(s.call("get_content", {{"nodeId", "S1"}}), "");
    s.save("S1", "<p>kept in the trash</p>", 4);
    s.call("delete_node", {{"id", "S1"}});
    // Trashing a node keeps its text, and reading does not ask whether the node is live.
    EXPECT_EQ(s.call("get_content", {{"nodeId", "S1"}}), "<p>kept in the trash</p>");

    ok(s.pool().execute("UPDATE contents SET updated_at = 'before' WHERE node_id = 'S1'"));
    const auto tally = s.sqlite("SELECT * FROM daily_progress");
    // Clearing is not held back by the blank guard: the stored text is longer than 10 characters,
    // and a blank save over it would have been refused. It also leaves updated_at as it was.
    s.call("clear_section_content", {{"nodeId", "S1"}});
    EXPECT_EQ(s.sqlite("SELECT quote(content), word_count, updated_at FROM contents WHERE node_id = 'S1'"),
              "''|0|before\n");
    // The 4 cleared words stay in the day's tally, unlike a save with a lowered count, which takes
    // them off.
    EXPECT_EQ(s.sqlite("SELECT * FROM daily_progress"), tally);
    // Clearing a section without a contents row succeeds and, as the next check shows, creates
    // none.
    EXPECT_EQ(s.call("clear_section_content", {{"nodeId", "S2"}}), Json());
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents WHERE node_id = 'S2'"), "0\n");

    EXPECT_EQ(s.fail("save_content", {{"nodeId", "nobody"}, {"content", "x"}, {"wordCount", 1},
                                      {"now", fixture_now}, {"today", "2026-01-02"}}),
              "Node not found: nobody");
}
