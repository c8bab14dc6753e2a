#include "folvane/commands/db/cursor.hpp"

#include "folvane/commands/db/book_reads.hpp"
#include "folvane/records/last_opened_book.hpp"

#include <nlohmann/json.hpp>

namespace folvane::commands::db {

void persist_cursor(const platform::sql::Pool& pool, const std::string& book_id, const std::string& node_id,
                    std::uint64_t offset)
{
    (void)pool.execute("UPDATE books SET last_active_node_id = ?, last_cursor_offset = ?, "
                       "last_opened_at = datetime('now') WHERE id = ?",
                       {node_id, offset, book_id});
    (void)pool.execute("INSERT OR REPLACE INTO settings (key, value) VALUES ('last_opened_book', ?)", {book_id});
}

namespace {

constexpr std::string_view last_opened_query_text = R"(
    SELECT b.id AS book_id,
           b.title AS book_title,
           COALESCE(n.id, '') AS node_id,
           CASE WHEN @LOCKED@ THEN '' ELSE COALESCE(n.title, '') END AS node_title,
           COALESCE(b.last_cursor_offset, 0) AS cursor_offset
    FROM settings s
    JOIN books b ON b.id = s.value
    LEFT JOIN nodes n ON n.id = b.last_active_node_id AND n.deleted_at IS NULL
    WHERE s.key = 'last_opened_book' AND s.value != ''
)";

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

lib::CommandResult update_cursor_state(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(node_id, call.arg<std::string>("nodeId"));
    TRY_ARG(offset, call.arg<std::uint64_t>("offset"));
    call.state().set_cursor({std::move(book_id), std::move(node_id), offset});
    return lib::Json();
}

lib::CommandResult persist_cursor_state(lib::CommandCall& call)
{
    auto cursor = call.state().cursor();
    if (!cursor.book_id || !cursor.node_id)
        return lib::Json();
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    persist_cursor(**pool, *cursor.book_id, *cursor.node_id, cursor.offset);
    return lib::Json();
}

lib::CommandResult get_last_opened_book(lib::CommandCall& call)
{
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    static const std::string query = [] {
        std::string text(last_opened_query_text);
        text.replace(text.find("@LOCKED@"), 8, locked_unless_opened("b."));
        return text;
    }();
    auto opened = lib::Json(call.lockout().unlocked_books()).dump();
    auto row = (*pool)->fetch_optional(query, {opened});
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
};

} // namespace

std::span<const lib::CommandSpec> cursor_commands() { return cursor_specs; }

} // namespace folvane::commands::db
