// Journal books: the book with its first entry and optional lock, and the entry of a day.
#include "care_app.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::security {
namespace {

using namespace commands::testing;

// Runs the journal commands and then reads the database directly, to show that a journal book is
// created whole or not at all and that a calendar day leads to one live entry. Each test starts
// its own CareApp and creates book j from the shared arguments, changing single fields for the
// variants. Rows read with sqlite have their columns parted by | and end in a newline, so an id
// read that way carries one too.
constexpr const char* created = "2026-03-04T05:06:07.890Z";

Json journal(const Json& password)
{
    return {{"id", "j"}, {"title", "Diary"}, {"author", "Me"}, {"now", created}, {"coverColor", "#6b7c6e"},
            {"password", password}};
}

TEST(Journal, CreatedWithItsContextAndFirstEntry)
{
    CareApp s;
    EXPECT_EQ(s.call("create_journal_book", journal(nullptr)), nullptr);
    EXPECT_EQ(s.sqlite("SELECT book_type, word_goal, daily_word_goal, cover_color, lock_hash, lock_salt, created_at "
                       "FROM books WHERE id = 'j'"),
              "journal|0|0|#6b7c6e|NULL|NULL|" + std::string(created) + "\n");
    EXPECT_EQ(s.sqlite("SELECT master_context FROM books WHERE id = 'j'"),
              "---\n# Diary — Journal\n\n## About This Journal\nPersonal diary and reflections.\n\n"
              "## AI Assistant Hints\nWhen analyzing entries, focus on patterns, emotions, and growth.\n"
              "Be empathetic. Never judge.\n---\n");
    // The title is the date part of the given time: 2026-03-04T05:06:07.890Z becomes 2026-03-04.
    EXPECT_EQ(s.sqlite("SELECT type, title, parent_id, position, zone, created_at FROM nodes WHERE book_id = 'j'"),
              "section|2026-03-04|NULL|0|body|" + std::string(created) + "\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents WHERE node_id IN (SELECT id FROM nodes WHERE book_id = 'j')"), "0\n");
}

TEST(Journal, WithAPasswordTheBookIsLocked)
{
    CareApp s;
    s.call("create_journal_book", journal("diary-pw"));
    EXPECT_EQ(s.call("get_book_lock_status", {{"bookId", "j"}}), true);
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "j"}, {"password", "diary-pw"}}), true);
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "j"}, {"password", "other"}}), false);

    // An empty password means no lock, just as null does.
    auto unlocked = journal("");
    unlocked["id"] = "j2";
    s.call("create_journal_book", unlocked);
    EXPECT_EQ(s.call("get_book_lock_status", {{"bookId", "j2"}}), false);
}

TEST(Journal, FailedCreationLeavesNothingBehind)
{
    CareApp s;
    s.call("create_journal_book", journal(nullptr));
    EXPECT_FALSE(s.fail("create_journal_book", journal(nullptr)).empty()); // the id is taken
    // Still 1: a second entry here would mean that the refused creation had written its node
    // before failing.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = 'j'"), "1\n");
    auto dateless = journal(nullptr);
    dateless["id"] = "j3";
    dateless["now"] = "2026-03";
    EXPECT_EQ(s.fail("create_journal_book", dateless), "The time \"2026-03\" does not begin with a date");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM books WHERE id = 'j3'"), "0\n");
    auto escaping = journal(nullptr);
    escaping["id"] = "../../x";
    EXPECT_EQ(s.fail("create_journal_book", escaping), "Invalid book id: ../../x");
    // Counting all books, not one id, would also reveal a book stored under an altered form of the
    // refused id.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM books"), "2\n"); // the guide book and j
}

TEST(Journal, EachDayHasOneEntry)
{
    CareApp s;
    s.call("create_journal_book", journal(nullptr));
    const auto first = s.sqlite("SELECT id FROM nodes WHERE book_id = 'j'");
    auto today = [&](const char* now) {
        return s.call("ensure_journal_today", {{"bookId", "j"}, {"now", now}}).get<std::string>();
    };
    // The entry made along with the book at 05:06 serves until the last second of that date.
    EXPECT_EQ(today("2026-03-04T23:59:59.000Z") + "\n", first);

    const auto next = today("2026-03-05T08:00:00.000Z");
    EXPECT_EQ(today("2026-03-05T20:00:00.000Z"), next);
    EXPECT_EQ(s.sqlite("SELECT title, position FROM nodes WHERE id = '" + next + "'"), "2026-03-05|1\n");

    // A trashed entry is no entry: the day gets a new one, after every live node.
    s.call("delete_node", {{"id", next}});
    const auto again = today("2026-03-05T21:00:00.000Z");
    EXPECT_NE(again, next);
    // Position 1 is given out again, because the only live node is the first entry at position 0.
    EXPECT_EQ(s.sqlite("SELECT position FROM nodes WHERE id = '" + again + "'"), "1\n");

    // Nine ASCII bytes and a two-byte character make 11 bytes, so a cut after ten would split the
    // character. The message has to carry it whole.
    EXPECT_EQ(s.fail("ensure_journal_today", {{"bookId", "j"}, {"now", "2026-03-0\xc3\xa9"}}),
              "The time \"2026-03-0\xc3\xa9\" does not begin with a date");
}

} // namespace
} // namespace folvane::commands::security
