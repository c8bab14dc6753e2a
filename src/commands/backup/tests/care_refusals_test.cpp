// Bad input to book care: a clear text, and the database exactly as it was.
#include "care_app.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::backup {
namespace {

using namespace commands::testing;

TEST(CareRefusals, MissingBooksAndUnusableFolders)
{
    CareApp s;
    add_fixture_books(s);
    const struct {
        const char* command;
        Json args;
        std::string error;
    } cases[] = {
        {"restore_book", {{"id", "nope"}}, "Book not found: nope"},
        {"set_book_password", {{"bookId", "nope"}, {"password", "secret"}}, "Book not found: nope"},
        {"ensure_journal_today", {{"bookId", "nope"}, {"now", fixture_now}}, "Book not found: nope"},
        {"restore_from_backup", {{"backupPath", "/etc/passwd"}, {"bookId", "nope"}}, "Book not found: nope"},
        {"validate_backup_path", {{"path", "../../etc"}}, "The backup folder must be an absolute path: ../../etc"},
        {"validate_backup_path", {{"path", "/etc"}}, "The backup folder cannot be a system folder: /etc"},
        {"validate_backup_path", {{"path", "/"}}, "The backup folder cannot be a system folder: /"},
    };
    for (const auto& c : cases)
        s.expect_refusal(c.command, c.args, c.error);
    EXPECT_FALSE(std::filesystem::exists("/etc/.folvane-write-test"));
}

} // namespace
} // namespace folvane::commands::backup
