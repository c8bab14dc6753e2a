// store_checks.hpp - what the store's commands check before they change anything.
//
// Every check answers in the writer's words and runs before the first write, so a
// refused call leaves the database as it was. Ids that name nothing answer
// "<Thing> not found: <id>"; values outside what the outline and the tallies can hold
// answer "Invalid <what>: <value>".
#pragma once

#include "folvane/utils/time_text.hpp"
#include "platform/sql/connection.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace folvane::commands::db {

// Positions count siblings from 0; a million leaves every renumbering far from the
// ends of the 64-bit range, so positions stay integers however often they shift.
inline constexpr std::int64_t max_position = 1'000'000;
// Far beyond any book, and small enough that a day's total of many saves stays an
// integer.
inline constexpr std::int64_t max_word_count = 1'000'000'000;
// Parts, chapters and sections nest three deep; older or imported data may nest
// deeper, but never this deep, and every walk down an outline stops here.
inline constexpr std::size_t max_outline_depth = 65'536;

using Check = std::expected<void, std::string>;

[[nodiscard]] inline std::string not_found(std::string_view thing, std::string_view id)
{
    return std::string(thing) + " not found: " + std::string(id);
}
[[nodiscard]] inline std::string book_not_found(std::string_view id) { return not_found("Book", id); }
[[nodiscard]] inline std::string node_not_found(std::string_view id) { return not_found("Node", id); }

[[nodiscard]] inline std::string too_deep(std::string_view id)
{
    return "The outline below " + std::string(id) + " is nested more than " + std::to_string(max_outline_depth)
        + " levels deep";
}

[[nodiscard]] inline Check check_position(std::int64_t position)
{
    if (position < 0 || position > max_position)
        return std::unexpected("Invalid position: " + std::to_string(position));
    return {};
}

[[nodiscard]] inline Check check_word_count(std::int64_t words)
{
    if (words < 0 || words > max_word_count)
        return std::unexpected("Invalid word count: " + std::to_string(words));
    return {};
}

// An RFC 3339 time, as the page stamps its changes.
[[nodiscard]] inline Check check_time(std::string_view now)
{
    if (!utils::is_rfc3339_time(now))
        return std::unexpected("Invalid time: " + std::string(now));
    return {};
}

// A "YYYY-MM-DD" day of the calendar, as the page names the day of a save.
[[nodiscard]] inline Check check_day(std::string_view day)
{
    if (!utils::is_calendar_day(day))
        return std::unexpected("Invalid date: " + std::string(day));
    return {};
}

[[nodiscard]] inline bool is_node_type(std::string_view type)
{
    return type == "part" || type == "chapter" || type == "section";
}

[[nodiscard]] inline Check check_node_type(std::string_view type)
{
    if (!is_node_type(type))
        return std::unexpected("Unknown node type: " + std::string(type));
    return {};
}

// Whether a row of `table` has the id (trashed rows too). `table` is one of the
// program's own names, never the caller's. `db` is a Connection or a Pool.
template <class Db>
[[nodiscard]] platform::sql::Result<bool> row_exists(Db& db, std::string_view table, std::string_view id)
{
    auto row = db.fetch_optional("SELECT 1 FROM " + std::string(table) + " WHERE id = ?", {id});
    if (!row)
        return std::unexpected(row.error());
    return row->has_value();
}

// The book exists, in the trash or not; otherwise "Book not found: <id>". A failing
// query answers its own text.
template <class Db>
[[nodiscard]] Check check_book(Db& db, std::string_view book_id)
{
    auto exists = row_exists(db, "books", book_id);
    if (!exists)
        return std::unexpected(exists.error().text());
    if (!*exists)
        return std::unexpected(book_not_found(book_id));
    return {};
}

// A change that names one row by id and changed none: the id names nothing.
[[nodiscard]] inline Check check_changed(const platform::sql::Result<platform::sql::ExecResult>& result,
                                         std::string_view thing, std::string_view id)
{
    if (!result)
        return std::unexpected(result.error().text());
    if (result->rows_affected == 0)
        return std::unexpected(not_found(thing, id));
    return {};
}

// Returns the failure of a check from the enclosing command body.
#define TRY_CHECK(expr)                                                                                                \
    if (auto check_result_ = (expr); !check_result_)                                                                   \
    return std::unexpected(std::move(check_result_.error()))

} // namespace folvane::commands::db
