#include "folvane/commands/db/book_reads.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/json_text.hpp"
#include "folvane/records/row_codec.hpp"

#include <type_traits>

namespace folvane::commands::db {

static_assert(std::is_same_v<platform::shell::Json, records::Json>,
              "records and the command channel must share one JSON type");

platform::shell::Json is_db_ready(bool pool_slot_filled) { return platform::shell::Json(pool_slot_filled); }

std::expected<std::string, std::string> get_books(const platform::sql::Pool& pool)
{
    static const std::string query
        = "SELECT " + std::string(records::book_columns) + " FROM books WHERE deleted_at IS NULL ORDER BY updated_at DESC";
    auto books = records::json_array_of_rows<records::Book>(pool, query, {});
    if (!books)
        return std::unexpected(books.error().text());
    return std::move(*books);
}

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

std::expected<platform::shell::Json, std::string> get_book(const platform::sql::Pool& pool, std::string_view id)
{
    auto book = load_book(pool, id);
    if (!book)
        return std::unexpected(book.error());
    return records::value_to_json(*book);
}

} // namespace folvane::commands::db
