// journal_books.cpp - journal books: creating one (locked when a password is given),
// and finding or making today's entry in one transaction, so two calls never make two
// entries.

#include "folvane/commands/security/security.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/commands/security/password_hash.hpp"
#include "folvane/records/id_rows.hpp"
#include "folvane/utils/uuid.hpp"

namespace folvane::commands::security {

namespace {

constexpr std::size_t day_length = 10; // "2025-01-31"

std::string journal_context(std::string_view title)
{
    std::string text = "---\n# ";
    text += title;
    text += " — Journal\n"
            "\n"
            "## About This Journal\n"
            "Personal diary and reflections.\n"
            "\n"
            "## AI Assistant Hints\n"
            "When analyzing entries, focus on patterns, emotions, and growth.\n"
            "Be empathetic. Never judge.\n"
            "---";
    return text;
}

// The date part of an ISO-8601 time: its first 10 bytes, when they end on a character.
[[nodiscard]] std::expected<std::string, std::string> day_of(const std::string& now)
{
    const bool cut_inside = now.size() > day_length && (static_cast<unsigned char>(now[day_length]) & 0xC0) == 0x80;
    if (now.size() < day_length || cut_inside)
        return std::unexpected("The time \"" + now + "\" does not begin with a date");
    return now.substr(0, day_length);
}

constexpr std::string_view insert_entry
    = "INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, updated_at, book_id) "
      "VALUES (?, 'section', ?, NULL, ?, 0, 0, ?, ?, ?)";

[[nodiscard]] lib::CommandResult create_journal_book(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(author, call.arg<std::string>("author"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(cover_color, call.arg<std::string>("coverColor"));
    TRY_ARG(password, call.optional_arg<std::string>("password"));
    TRY_CHECK(db::check_book_id(id)); // it names the book's folders, as create_book's does
    auto day = day_of(now);
    if (!day)
        return std::unexpected(day.error());
    // The hash is made before the transaction, so the write lock is not held for it.
    std::optional<StoredPassword> lock;
    if (password && !password->empty()) {
        auto made = hash_new_password(*password);
        if (!made)
            return std::unexpected(made.error());
        lock = std::move(*made);
    }
    TRY_POOL(pool, call);
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    TRY_EXEC(tx->execute("INSERT INTO books (id, title, author, created_at, updated_at, word_goal, daily_word_goal, "
                         "cover_color, master_context, book_type) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 'journal')",
                         {id, title, author, now, now, cover_color, journal_context(title)}));
    TRY_EXEC(tx->execute(insert_entry, {utils::new_uuid_v4(), *day, 0, now, now, id}));
    if (lock)
        TRY_EXEC(tx->execute("UPDATE books SET lock_hash = ?, lock_salt = ? WHERE id = ?", {lock->hash, lock->salt, id}));
    TRY_EXEC(tx.commit());
    if (lock)
        call.lockout().unlock_book(id); // its maker knows the password
    return db::null_result();
}

[[nodiscard]] lib::CommandResult ensure_journal_today(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(now, call.arg<std::string>("now"));
    auto day = day_of(now);
    if (!day)
        return std::unexpected(day.error());
    TRY_POOL(pool, call);
    // One write transaction from the lookup to the insert: two calls for the same day
    // cannot both find no entry.
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    TRY_CHECK(db::check_book(*tx, book_id));
    TRY_SQL(found, tx->fetch_optional("SELECT id FROM nodes WHERE book_id = ? AND title = ? AND deleted_at IS NULL "
                                      "LIMIT 1",
                                      {book_id, *day}));
    if (found) {
        TRY_SQL(existing, records::id_from_row(*found));
        return lib::Json(existing);
    }
    TRY_SQL(top, tx->fetch_one("SELECT COALESCE(MAX(position), -1) AS top FROM nodes "
                               "WHERE book_id = ? AND deleted_at IS NULL",
                               {book_id}));
    TRY_SQL(highest, top.get<std::int64_t>("top"));
    auto entry = utils::new_uuid_v4();
    TRY_EXEC(tx->execute(insert_entry, {entry, *day, highest + 1, now, now, book_id}));
    TRY_EXEC(tx.commit());
    return lib::Json(entry);
}

constexpr lib::CommandSpec journal_books_specs[] = {
    {"create_journal_book", lib::RunsOn::Task, create_journal_book, "create the journal"},
    {"ensure_journal_today", lib::RunsOn::Task, ensure_journal_today, "find today's journal entry"},
};

} // namespace

std::span<const lib::CommandSpec> journal_commands() { return journal_books_specs; }

} // namespace folvane::commands::security
