// The application lock and the book locks: set, verify, lockout, and changing a password.
#include "folvane/commands/security/lockout.hpp"

#include "care_app.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace folvane::commands::security {
namespace {

using namespace commands::testing;

// Drives the application lock and the book locks through their commands, and looks into the
// settings and books tables where an answer alone would not show what was stored. The two helpers
// build the expected JSON answers for a status and for an application unlock. Tests that need
// exact remaining seconds stop the clock first and then move it by hand; the others run on real
// time and so avoid exact seconds during a lockout.
Json status(bool locked, bool has_password, std::uint64_t left)
{
    return {{"locked", locked}, {"has_password", has_password}, {"lockout_remaining_secs", left}};
}
Json unlock(bool success, std::uint64_t left, unsigned failures)
{
    return {{"success", success}, {"lockout_remaining_secs", left}, {"failures", failures}};
}

// The lockouts' clock of a running program, stopped, and moved on by the test.
struct StoppedClock {
    // The lambda holds a pointer to this object, so the object must stay alive for as long as
    // commands may ask for the time.
    explicit StoppedClock(CareApp& s)
    {
        s.app.shell->handle().try_state<lib::LockoutState>()->set_clock([this] { return at.load(); });
    }
    // A load and a separate store are enough because only the test's own thread moves the time. A
    // negative span sets the clock back.
    void pass(std::chrono::seconds time) { at = at.load() + time; }
    // Atomic, so that a command running on another thread can read the time while the test owns
    // it. It starts at the real time.
    std::atomic<lib::LockoutState::Clock::time_point> at{lib::LockoutState::Clock::now()};
};

TEST(AppLock, WithoutPasswordEverythingIsOpen)
{
    CareApp s;
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, false, 0));
    EXPECT_EQ(s.call("verify_app_password", {{"password", "anything"}}), unlock(true, 0, 0));
    // Having no password is stored as two rows with empty values, not as missing rows. No lockout
    // row appears, since the check above counted no failure.
    EXPECT_EQ(s.sqlite("SELECT key, value FROM settings WHERE key LIKE 'app_lock_%' ORDER BY key"),
              "app_lock_hash|\napp_lock_salt|\n");
}

TEST(AppLock, SetVerifyAndFiveFailuresLockFor30Seconds)
{
    CareApp s;
    StoppedClock clock(s);
    EXPECT_EQ(s.call("set_app_password", {{"password", "secret"}}), nullptr);
    // Whoever set it knows it: this run stays open.
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, true, 0));
    // The lengths are those of hex texts: 32 hash bytes give 64 digits and 16 salt bytes give 32.
    // Ordering by key puts the hash first.
    EXPECT_EQ(s.sqlite("SELECT length(value) FROM settings WHERE key IN ('app_lock_hash', 'app_lock_salt') "
                       "ORDER BY key"),
              "64\n32\n");
    EXPECT_EQ(s.call("verify_app_password", {{"password", "secret"}}), unlock(true, 0, 0));

    for (unsigned failures = 1; failures <= 4; ++failures)
        EXPECT_EQ(s.call("verify_app_password", {{"password", "wrong"}}), unlock(false, 0, failures));
    // The fifth failure starts the lockout. Remaining time is rounded down to whole seconds, so
    // exactly 30 can be expected only because the clock stands still.
    EXPECT_EQ(s.call("verify_app_password", {{"password", "wrong"}}), unlock(false, 30, 5));

    // The right password is refused while the lockout runs, to its last second.
    clock.pass(std::chrono::seconds(12));
    // 30 - 12 leaves 18 seconds. The failures stay at 5, as a check refused during a lockout is
    // not counted.
    EXPECT_EQ(s.call("verify_app_password", {{"password", "secret"}}), unlock(false, 18, 5));
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, true, 18));
    clock.pass(std::chrono::seconds(17));
    EXPECT_EQ(s.call("verify_app_password", {{"password", "secret"}}), unlock(false, 1, 5));

    // 12 + 17 + 1 makes exactly 30 seconds, and a lockout is over at its end time, not just after
    // it.
    clock.pass(std::chrono::seconds(1));
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, true, 0));
    // The ended lockout took its count along, so this failure is number 1 and not number 6.
    EXPECT_EQ(s.call("verify_app_password", {{"password", "wrong"}}), unlock(false, 0, 1));
    EXPECT_EQ(s.call("verify_app_password", {{"password", "secret"}}), unlock(true, 0, 0));
    // The count lies in the settings, out of reach of the settings commands.
    EXPECT_EQ(s.fail("save_setting", {{"key", "app_lock_lockout"}, {"value", "0"}}),
              "The setting \"app_lock_lockout\" belongs to the application lock");
    EXPECT_EQ(s.fail("get_setting", {{"key", "book_lock_lockout_b1"}}),
              "The setting \"book_lock_lockout_b1\" belongs to a book's lock");
}

TEST(AppLock, ALockoutThatWouldOutlastThirtySecondsIsCutShort)
{
    CareApp s;
    StoppedClock clock(s);
    s.call("set_app_password", {{"password", "secret"}});
    for (int i = 0; i < 5; ++i)
        s.call("verify_app_password", {{"password", "wrong"}});
    // The clock is set back an hour: the lockout still ends 30 seconds from now.
    clock.pass(-std::chrono::hours(1));
    // The stored end now lies 3630 seconds ahead, more than a lockout may last, so this read
    // rewrites it to 30 seconds from the current time. The read must come before the clock moves
    // on, or the cut would only happen at the later check and refuse it.
    EXPECT_EQ(s.call("get_app_lock_status")["lockout_remaining_secs"], 30);
    clock.pass(std::chrono::seconds(30));
    EXPECT_EQ(s.call("verify_app_password", {{"password", "secret"}}), unlock(true, 0, 0));
}

TEST(AppLock, ChangingOrRemovingNeedsTheCurrentPassword)
{
    CareApp s;
    s.call("set_app_password", {{"password", "first"}});
    EXPECT_EQ(s.fail("set_app_password", {{"password", "second"}}), "The current password is required");
    EXPECT_EQ(s.fail("set_app_password", {{"password", ""}}), "The current password is required");
    EXPECT_EQ(s.fail("set_app_password", {{"password", "second"}, {"currentPassword", "wrong"}}),
              "The current password is wrong");
    // That wrong current password counted as a failed check.
    EXPECT_EQ(s.call("verify_app_password", {{"password", "wrong"}}), unlock(false, 0, 2));
    EXPECT_EQ(s.call("verify_app_password", {{"password", "first"}}), unlock(true, 0, 0));

    s.call("set_app_password", {{"password", "second"}, {"currentPassword", "first"}});
    EXPECT_EQ(s.call("verify_app_password", {{"password", "first"}})["success"], false);
    EXPECT_EQ(s.call("verify_app_password", {{"password", "second"}})["success"], true);

    // An empty new password removes the lock. The hash and salt rows remain with empty values,
    // which is why the query below gives two blank lines.
    s.call("set_app_password", {{"password", ""}, {"currentPassword", "second"}});
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, false, 0));
    EXPECT_EQ(s.sqlite("SELECT value FROM settings WHERE key IN ('app_lock_hash', 'app_lock_salt')"), "\n\n");
}

TEST(AppLock, AChangeDuringALockoutIsRefused)
{
    CareApp s;
    s.call("set_app_password", {{"password", "first"}});
    // Four failures stop one short of a lockout; the fifth comes from the change itself, which
    // then answers with the lockout text instead of calling the password wrong.
    for (int i = 0; i < 4; ++i)
        s.call("verify_app_password", {{"password", "wrong"}});
    EXPECT_TRUE(s.fail("set_app_password", {{"password", "x"}, {"currentPassword", "wrong"}})
                    .starts_with("Too many failed attempts; try again in "));
    // Even the right current password is refused now, so a change is no way around a running
    // lockout. Only the start of the text is compared, because real time passes here and the
    // seconds may differ.
    EXPECT_TRUE(s.fail("set_app_password", {{"password", "x"}, {"currentPassword", "first"}})
                    .starts_with("Too many failed attempts; try again in "));
    EXPECT_EQ(s.call("get_app_lock_status")["has_password"], true);
}

TEST(BookLock, SetVerifyLockoutAndChange)
{
    CareApp s;
    StoppedClock clock(s);
    add_fixture_books(s);
    EXPECT_EQ(s.call("get_book_lock_status", {{"bookId", "b1"}}), false);
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", ""}}), true);
    // A book that is not there answers as set_book_password does.
    EXPECT_EQ(s.fail("verify_book_password", {{"bookId", "nope"}, {"password", ""}}), "Book not found: nope");
    EXPECT_EQ(s.fail("set_book_password", {{"bookId", "nope"}, {"password", ""}}), "Book not found: nope");

    s.call("set_book_password", {{"bookId", "b1"}, {"password", "pw"}});
    EXPECT_EQ(s.call("get_book_lock_status", {{"bookId", "b1"}}), true);
    EXPECT_EQ(s.call("get_book", {{"id", "b1"}})["is_locked"], true);
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "pw"}}), true);

    // The book command answers with a bare true or false, without seconds or a count, so a lockout
    // shows only when the right password is refused as well.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "no"}}), false);
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "pw"}}), false); // locked out
    // Other books and the application keep their own counts.
    s.call("set_book_password", {{"bookId", "b2"}, {"password", "pw2"}});
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b2"}, {"password", "pw2"}}), true);
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, false, 0));

    clock.pass(std::chrono::seconds(30));
    // This success clears the count. The wrong current password below is therefore failure 1, well
    // short of 5, and the removal after it is not refused.
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "pw"}}), true);

    EXPECT_EQ(s.fail("set_book_password", {{"bookId", "b1"}, {"password", ""}}), "The current password is required");
    EXPECT_EQ(s.fail("set_book_password", {{"bookId", "b1"}, {"password", ""}, {"currentPassword", "no"}}),
              "The current password is wrong");
    s.call("set_book_password", {{"bookId", "b1"}, {"password", ""}, {"currentPassword", "pw"}});
    // A removed book lock leaves NULL in both columns, unlike the application lock, which leaves
    // empty texts.
    EXPECT_EQ(s.sqlite("SELECT lock_hash IS NULL, lock_salt IS NULL FROM books WHERE id = 'b1'"), "1|1\n");
}

TEST(BookLock, AnEmptyStoredHashCountsAsUnlocked)
{
    CareApp s;
    add_fixture_books(s);
    // Written straight to the table to get a state with a salt but an empty hash. The salt x is
    // not 32 hex digits, so comparing against it could never succeed; the true below shows that
    // the empty hash alone decides.
    ok(s.pool().execute("UPDATE books SET lock_hash = '', lock_salt = 'x' WHERE id = 'b1'"));
    EXPECT_EQ(s.call("get_book_lock_status", {{"bookId", "b1"}}), false);
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "any"}}), true);
}

} // namespace
} // namespace folvane::commands::security
