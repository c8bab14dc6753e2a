// book_locks.cpp - a single book's lock: its status, setting or removing its password,
// and checking a password under the lockout rules.

#include "folvane/commands/security/security.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "current_password.hpp"

#include "folvane/commands/security/lockout.hpp"
#include "folvane/commands/security/password_hash.hpp"

namespace folvane::commands::security {

namespace {

// The book's lock columns (NULL or no text: empty), or nothing when no book has the id.
[[nodiscard]] platform::sql::Result<std::optional<StoredLock>> read_book_lock(const platform::sql::Pool& pool,
                                                                const std::string& book_id)
{
    auto row = pool.fetch_optional("SELECT lock_hash, lock_salt FROM books WHERE id = ?", {book_id});
    if (!row)
        return std::unexpected(row.error());
    if (!*row)
        return std::optional<StoredLock>();
    // Reading a column can fail or give NULL. The first value_or turns a failed read into NULL,
    // the second turns NULL into the empty text, so both count as no password.
    auto text = [&](std::string_view column) {
        return (*row)->get<std::optional<std::string>>(column).value_or(std::nullopt).value_or(std::string());
    };
    // StoredLock takes the salt first, though the statement selects the hash first. Both are
    // strings, so swapped arguments would compile and no password would match.
    return std::optional<StoredLock>(StoredLock{text("lock_salt"), text("lock_hash")});
}

// Sets, changes or removes the password; an empty one removes it. The current password is checked
// before anything is written, so a refusal leaves the stored pair as it was.
[[nodiscard]] lib::CommandResult set_book_password(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(password, call.arg<std::string>("password"));
    TRY_ARG(current, call.optional_arg<std::string>("currentPassword"));
    TRY_POOL(pool, call);
    TRY_SQL(stored, read_book_lock(pool, book_id));
    if (!stored)
        return std::unexpected(db::book_not_found(book_id));
    auto& lockout = call.lockout();
    if (auto allowed = check_current_password(pool, book_lockout_key(book_id), lockout, *stored, current); !allowed)
        return std::unexpected(allowed.error());
    if (password.empty()) {
        TRY_EXEC(pool.execute("UPDATE books SET lock_hash = NULL, lock_salt = NULL WHERE id = ?", {book_id}));
        return db::null_result();
    }
    auto made = hash_new_password(password);
    if (!made)
        return std::unexpected(made.error());
    // Hash and salt change in one statement, so a failure cannot leave a new hash beside an old
    // salt.
    TRY_EXEC(pool.execute("UPDATE books SET lock_hash = ?, lock_salt = ? WHERE id = ?",
                          {made->hash, made->salt, book_id}));
    // Whoever set the password knows it: the book stays open in this run.
    lockout.unlock_book(book_id);
    return db::null_result();
}

// Answers only true or false: a running lockout and a wrong password look the same to the caller,
// without the seconds left.
[[nodiscard]] lib::CommandResult verify_book_password(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(password, call.arg<std::string>("password"));
    TRY_POOL(pool, call);
    auto& lockout = call.lockout();
    // The lockout record is read before the book is looked up, so during a lockout the stored hash
    // is not even fetched.
    const auto key = book_lockout_key(book_id);
    TRY_SQL(refused, refusal_during_lockout(pool, key, lockout));
    if (refused)
        return lib::Json(false);
    TRY_SQL(stored, read_book_lock(pool, book_id));
    if (!stored)
        return std::unexpected(db::book_not_found(book_id)); // as set_book_password says it
    // Without a password any text is accepted, and neither the failure count nor the unlocked
    // state is touched.
    if (stored->hash.empty())
        return lib::Json(true);
    if (!password_matches(password, stored->salt, stored->hash)) {
        TRY_SQL(failed, record_failure(pool, key, lockout));
        return lib::Json(failed.success);
    }
    // The count is reset before the book is opened: if that write fails, the call ends in an error
    // and the book stays locked.
    TRY_SQL(opened, record_success(pool, key));
    lockout.unlock_book(book_id);
    return lib::Json(opened.success);
}

// Tells whether a password is set, not whether it is still to be given: the answer stays true
// after verify_book_password has opened the book. An unknown id gives false, not an error.
[[nodiscard]] lib::CommandResult get_book_lock_status(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_POOL(pool, call);
    TRY_SQL(stored, read_book_lock(pool, book_id));
    return lib::Json(stored && !stored->hash.empty());
}

constexpr lib::CommandSpec book_locks_specs[] = {
    {"set_book_password", lib::RunsOn::Task, set_book_password, "set the book's password"},
    {"verify_book_password", lib::RunsOn::Task, verify_book_password, "check the book's password"},
    {"get_book_lock_status", lib::RunsOn::Task, get_book_lock_status, "read the book's lock"},
};

} // namespace

std::span<const lib::CommandSpec> book_lock_commands() { return book_locks_specs; }

} // namespace folvane::commands::security
