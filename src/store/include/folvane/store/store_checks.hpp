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
#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::db {

// Positions count siblings from 0; a million leaves every renumbering far from the
// ends of the 64-bit range, so positions stay integers however often they shift.
inline constexpr std::int64_t max_position = 1'000'000;
// Far beyond any book, and small enough that a day's total of many saves stays an
// integer.
inline constexpr std::int64_t max_word_count = 1'000'000'000;
// A writing session longer than a year was never timed.
inline constexpr std::int64_t max_session_seconds = 366LL * 24 * 60 * 60;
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


// A count that no day, book or session can go below 0 or past max_word_count with:
// "Invalid <what>: <value>".
[[nodiscard]] inline Check check_count(std::int64_t count, std::string_view what,
                                       std::int64_t most = max_word_count)
{
    if (count < 0 || count > most)
        return std::unexpected("Invalid " + std::string(what) + ": " + std::to_string(count));
    return {};
}

[[nodiscard]] inline Check check_word_count(std::int64_t words) { return check_count(words, "word count"); }

// A book's goal of words, in all or a day; absent is none.
[[nodiscard]] inline Check check_word_goal(const std::optional<std::int64_t>& goal)
{
    return goal ? check_count(*goal, "word goal") : Check();
}

// An RFC 3339 time, as the page stamps its changes.
[[nodiscard]] inline Check check_time(std::string_view now)
{
    if (!utils::is_rfc3339_time(now))
        return std::unexpected("Invalid time: " + std::string(now));
    return {};
}

// Ids of new books name their folders ("books"/<id>, "assets"/<id>, "backups"/<id>):
// 1 to 64 letters, digits, "-" and "_" (a UUID, "demo_book"), nothing that could
// leave or rename a folder.
inline constexpr std::size_t max_book_id_length = 64;

[[nodiscard]] inline Check check_book_id(std::string_view id)
{
    const bool plain = !id.empty() && id.size() <= max_book_id_length
        && id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_")
            == std::string_view::npos;
    if (!plain)
        return std::unexpected("Invalid book id: " + std::string(id));
    return {};
}

// A cut-off that is compared with stored UTC times as text: an RFC 3339 time in UTC
// ("Z" or "+00:00") with an upper-case "T", so that text order is time order.
[[nodiscard]] inline Check check_utc_cutoff(std::string_view before)
{
    const bool utc = before.ends_with('Z') || before.ends_with("+00:00");
    if (!utils::is_rfc3339_time(before) || !utc || before.size() < 11 || before[10] != 'T')
        return std::unexpected("Invalid time: " + std::string(before));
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
