// cursor.cpp - where the writer was: the cursor kept in memory on each report, written
// to the book's row and "last_opened_book" on a persist, and read back for a book.

#include "folvane/commands/db/cursor.hpp"

#include "folvane/commands/db/book_reads.hpp"
#include "folvane/records/last_opened_book.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace folvane::commands::db {

std::expected<void, std::string> persist_cursor(const platform::sql::Pool& pool, const std::string& book_id,
                                                const std::string& node_id, std::uint64_t offset)
{
    auto book = pool.execute("UPDATE books SET last_active_node_id = ?, last_cursor_offset = ?, "
                             "last_opened_at = datetime('now') WHERE id = ?",
                             {node_id, offset, book_id});
    auto setting = pool.execute("INSERT OR REPLACE INTO settings (key, value) VALUES ('last_opened_book', ?)",
                                {book_id});
    if (!book)
        return std::unexpected(book.error().text());
    if (!setting)
        return std::unexpected(setting.error().text());
    return {};
}

namespace {

// Where a book was left: its section (while that section is live; its title empty while
// the book is locked and not unlocked in this run) and the cursor in it, read from the rows
// that `from_where` names. The first parameter is the list of the books unlocked so far.
std::string position_query(std::string_view from_where)
{
    return "SELECT b.id AS book_id, b.title AS book_title, COALESCE(n.id, '') AS node_id, CASE WHEN " +
           locked_unless_opened("b.") + " THEN '' ELSE COALESCE(n.title, '') END AS node_title, " +
           "COALESCE(b.last_cursor_offset, 0) AS cursor_offset " + std::string(from_where);
}

constexpr std::string_view last_opened_rows =
    "FROM settings s JOIN books b ON b.id = s.value "
    "LEFT JOIN nodes n ON n.id = b.last_active_node_id AND n.deleted_at IS NULL "
    "WHERE s.key = 'last_opened_book' AND s.value != ''";

constexpr std::string_view one_book_rows =
    "FROM books b "
    "LEFT JOIN nodes n ON n.id = b.last_active_node_id AND n.deleted_at IS NULL AND n.book_id = b.id "
    "WHERE b.id = ?2";

// A column that cannot be read as its type gives the empty text or 0.
records::LastOpenedBook last_opened_from_row(const platform::sql::Row& row)
{
    auto text = [&](std::string_view column) { return row.get<std::string>(column).value_or(std::string()); };
    return {
        .book_id = text("book_id"),
        .book_title = text("book_title"),
        .node_id = text("node_id"),
        .node_title = text("node_title"),
        .cursor_offset = row.get<std::uint64_t>("cursor_offset").value_or(0),
    };
}

[[nodiscard]] lib::CommandResult update_cursor_state(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_ARG(offset, call.arg<std::uint64_t>("offset"));
    call.state().set_cursor({std::move(book_id), std::move(node_id), offset});
    return lib::Json();
}

[[nodiscard]] lib::CommandResult persist_cursor_state(lib::CommandCall& call)
{
    auto cursor = call.state().cursor();
    if (!cursor.book_id || !cursor.node_id)
        return lib::Json();
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    if (auto persisted = persist_cursor(**pool, *cursor.book_id, *cursor.node_id, cursor.offset); !persisted)
        return std::unexpected(persisted.error());
    return lib::Json();
}

[[nodiscard]] lib::CommandResult get_last_opened_book(lib::CommandCall& call)
{
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    static const std::string query = position_query(last_opened_rows);
    auto opened = lib::Json(call.lockout().unlocked_books()).dump();
    auto row = (*pool)->fetch_optional(query, {opened});
    if (!row)
        return std::unexpected(row.error().text());
    if (!*row)
        return lib::Json();
    return records::last_opened_book_to_json(last_opened_from_row(**row));
}

// Where the book was left, as get_last_opened_book says it of the last book; null for an
// id that names no book.
[[nodiscard]] lib::CommandResult get_book_position(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    static const std::string query = position_query(one_book_rows);
    auto opened = lib::Json(call.lockout().unlocked_books()).dump();
    auto row = (*pool)->fetch_optional(query, {opened, book_id});
    if (!row)
        return std::unexpected(row.error().text());
    if (!*row)
        return lib::Json();
    return records::last_opened_book_to_json(last_opened_from_row(**row));
}

constexpr lib::CommandSpec cursor_specs[] = {
    {"update_cursor_state", lib::RunsOn::Task, update_cursor_state, "remember the cursor"},
    {"persist_cursor_state", lib::RunsOn::Task, persist_cursor_state, "save the cursor"},
    {"get_last_opened_book", lib::RunsOn::Task, get_last_opened_book, "read the last opened book"},
    {"get_book_position", lib::RunsOn::Task, get_book_position, "read where a book was left"},
};

} // namespace

std::span<const lib::CommandSpec> cursor_commands() { return cursor_specs; }

} // namespace folvane::commands::db
