// book.cpp - a book read from its row or from JSON, and written as JSON.
#include "folvane/records/book.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"

namespace folvane::records {

Json book_to_json(const Book& book) { return to_json(book); }

std::expected<Book, std::string> book_from_json(const Json& json) { return from_json<Book>(json); }

platform::sql::Result<Book> book_from_row(const platform::sql::Row& row) { return read_row<Book>(row); }

} // namespace folvane::records
