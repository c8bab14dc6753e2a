// book_reads.cpp - the readiness check and the reads of the book list and of one book,
// with the texts of a locked book read as empty unless it was opened in this run.

#include "folvane/commands/db/book_reads.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/json_text.hpp"
#include "folvane/records/row_codec.hpp"

#include <cassert>
#include <type_traits>

namespace folvane::commands::db {

// get_book returns the result of records::value_to_json as the channel's Json; should the two
// types ever part, the build stops here.
static_assert(std::is_same_v<platform::shell::Json, records::Json>,
              "records and the command channel must share one JSON type");

platform::shell::Json is_db_ready(bool pool_slot_filled) { return platform::shell::Json(pool_slot_filled); }

// table is a prefix with its dot, such as "b.", or empty for bare column names. ?1 is the JSON
// array of opened book ids: with ["b1"], a locked b1 does not meet the condition and a locked b2
// does. A NULL or empty lock_hash counts as not locked. Every query that embeds this text must
// bind that array as its first parameter.
std::string locked_unless_opened(std::string_view table)
{
    const std::string t(table);
    return t + "lock_hash IS NOT NULL AND " + t + "lock_hash != '' AND " + t
        + "id NOT IN (SELECT value FROM json_each(?1))";
}

namespace {

// The book's columns with the texts of a locked book read as empty.
const std::string& guarded_book_columns()
{
    static const std::string columns = [] {
        std::string out(records::book_columns);
        for (std::string_view name : {"master_context", "blurb", "author_bio"}) {
            // The commas on both sides make the match a whole column name, so each of these
            // columns needs a neighbour before and after it in the list. The replacement starts
            // two characters on, past the comma and space, and ends with AS and the old name, so
            // book_from_row still finds the column.
            const auto at = out.find(", " + std::string(name) + ", ");
            assert(at != std::string::npos && "a book column moved");
            out.replace(at + 2, name.size(),
                        "CASE WHEN " + locked_unless_opened() + " THEN '' ELSE " + std::string(name) + " END AS "
                            + std::string(name));
        }
        return out;
    }();
    return columns;
}

} // namespace

std::expected<std::string, std::string> get_books(const platform::sql::Pool& pool, std::string_view opened)
{
    static const std::string query
        = "SELECT " + guarded_book_columns() + " FROM books WHERE deleted_at IS NULL ORDER BY updated_at DESC";
    auto books = records::json_array_of_rows<records::Book>(pool, query, {opened});
    if (!books)
        return std::unexpected(books.error().text());
    return std::move(*books);
}

// Reads the columns as stored, without the blanking of get_books and get_book. An unknown id is an
// empty optional and not an error, which lets copy_book tell "not found" from a failed read.
std::expected<std::optional<records::Book>, std::string> load_book(const platform::sql::Pool& pool,
                                                                   std::string_view id)
{
    auto row = pool.fetch_optional("SELECT " + std::string(records::book_columns) + " FROM books WHERE id = ?", {id});
    if (!row)
        return std::unexpected(row.error().text());
    if (!*row)
        return std::optional<records::Book>();
    auto book = records::book_from_row(**row);
    if (!book)
        return std::unexpected(book.error().text());
    return std::optional<records::Book>(std::move(*book));
}

std::expected<platform::shell::Json, std::string> get_book(const platform::sql::Pool& pool, std::string_view id,
                                                           std::string_view opened)
{
    // The id is ?2 because the embedded lock condition claims ?1, which appears several times but
    // is bound once. Trashed books are found too; an unknown id answers an empty Json and no
    // error.
    static const std::string query = "SELECT " + guarded_book_columns() + " FROM books WHERE id = ?2";
    auto row = pool.fetch_optional(query, {opened, id});
    if (!row)
        return std::unexpected(row.error().text());
    if (!*row)
        return platform::shell::Json();
    auto book = records::book_from_row(**row);
    if (!book)
        return std::unexpected(book.error().text());
    return records::value_to_json(*book);
}

} // namespace folvane::commands::db
