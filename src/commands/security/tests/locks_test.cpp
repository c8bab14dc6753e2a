// The application lock and the book locks: set, verify, lockout, and changing a password.
#include "folvane/commands/security/lockout.hpp"

#include "care_app.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::security {
namespace {

using namespace commands::testing;

Json status(bool locked, std::uint64_t left)
{
    return {{"locked", locked}, {"has_password", locked}, {"lockout_remaining_secs", left}};
}
Json unlock(bool success, std::uint64_t left, unsigned failures)
{
    return {{"success", success}, {"lockout_remaining_secs", left}, {"failures", failures}};
}

// Ends a running lockout as if its 30 seconds had passed.
void let_lockout_expire(lib::LockoutState& state)
{
    std::lock_guard lock(state.mutex);
    state.locked_until = std::chrono::steady_clock::now() - std::chrono::seconds(1);
}

TEST(AppLock, WithoutPasswordEverythingIsOpen)
{
    CareApp s;
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, 0));
    EXPECT_EQ(s.call("verify_app_password", {{"password", "anything"}}), unlock(true, 0, 0));
    EXPECT_EQ(s.sqlite("SELECT key, value FROM settings WHERE key LIKE 'app_lock_%' ORDER BY key"),
              "app_lock_hash|\napp_lock_salt|\n");
}

TEST(AppLock, SetVerifyAndFiveFailuresLockFor30Seconds)
{
    CareApp s;
    EXPECT_EQ(s.call("set_app_password", {{"password", "secret"}}), nullptr);
    EXPECT_EQ(s.call("get_app_lock_status"), status(true, 0));
    EXPECT_EQ(s.sqlite("SELECT length(value) FROM settings WHERE key IN ('app_lock_hash', 'app_lock_salt') "
                       "ORDER BY key"),
              "64\n32\n");
    EXPECT_EQ(s.call("verify_app_password", {{"password", "secret"}}), unlock(true, 0, 0));

    for (unsigned failures = 1; failures <= 4; ++failures)
        EXPECT_EQ(s.call("verify_app_password", {{"password", "wrong"}}), unlock(false, 0, failures));
    auto fifth = s.call("verify_app_password", {{"password", "wrong"}});
    EXPECT_EQ(fifth["success"], false);
    EXPECT_EQ(fifth["failures"], 5);
    EXPECT_GE(fifth["lockout_remaining_secs"], 29);
    EXPECT_LE(fifth["lockout_remaining_secs"], 30);

    // The right password is refused while the lockout runs.
    EXPECT_EQ(s.call("verify_app_password", {{"password", "secret"}})["success"], false);
    EXPECT_GE(s.call("get_app_lock_status")["lockout_remaining_secs"], 29);

    let_lockout_expire(*s.app.shell->handle().try_state<lib::LockoutState>());
    EXPECT_EQ(s.call("get_app_lock_status"), status(true, 0));
    EXPECT_EQ(s.call("verify_app_password", {{"password", "wrong"}}), unlock(false, 0, 1));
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

    s.call("set_app_password", {{"password", ""}, {"currentPassword", "second"}});
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, 0));
    EXPECT_EQ(s.sqlite("SELECT value FROM settings WHERE key IN ('app_lock_hash', 'app_lock_salt')"), "\n\n");
}

TEST(AppLock, AChangeDuringALockoutIsRefused)
{
    CareApp s;
    s.call("set_app_password", {{"password", "first"}});
    for (int i = 0; i < 4; ++i)
        s.call("verify_app_password", {{"password", "wrong"}});
    EXPECT_TRUE(s.fail("set_app_password", {{"password", "x"}, {"currentPassword", "wrong"}})
                    .starts_with("Too many failed attempts; try again in "));
    EXPECT_TRUE(s.fail("set_app_password", {{"password", "x"}, {"currentPassword", "first"}})
                    .starts_with("Too many failed attempts; try again in "));
    EXPECT_EQ(s.call("get_app_lock_status")["has_password"], true);
}

TEST(BookLock, SetVerifyLockoutAndChange)
{
    CareApp s;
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

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "no"}}), false);
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "pw"}}), false); // locked out
    // Other books and the application keep their own counts.
    s.call("set_book_password", {{"bookId", "b2"}, {"password", "pw2"}});
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b2"}, {"password", "pw2"}}), true);
    EXPECT_EQ(s.call("get_app_lock_status"), status(false, 0));

    let_lockout_expire(*s.app.shell->handle().try_state<BookLockouts>()->of("b1"));
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "pw"}}), true);

    EXPECT_EQ(s.fail("set_book_password", {{"bookId", "b1"}, {"password", ""}}), "The current password is required");
    EXPECT_EQ(s.fail("set_book_password", {{"bookId", "b1"}, {"password", ""}, {"currentPassword", "no"}}),
              "The current password is wrong");
    s.call("set_book_password", {{"bookId", "b1"}, {"password", ""}, {"currentPassword", "pw"}});
    EXPECT_EQ(s.sqlite("SELECT lock_hash IS NULL, lock_salt IS NULL FROM books WHERE id = 'b1'"), "1|1\n");
}

TEST(BookLock, AnEmptyStoredHashCountsAsUnlocked)
{
    CareApp s;
    add_fixture_books(s);
    ok(s.pool().execute("UPDATE books SET lock_hash = '', lock_salt = 'x' WHERE id = 'b1'"));
    EXPECT_EQ(s.call("get_book_lock_status", {{"bookId", "b1"}}), false);
    EXPECT_EQ(s.call("verify_book_password", {{"bookId", "b1"}, {"password", "any"}}), true);
}

} // namespace
} // namespace folvane::commands::security
