// last_opened_book.cpp - the book, section and cursor to resume at, read from JSON and
// written as JSON.
#include "folvane/records/last_opened_book.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

Json last_opened_book_to_json(const LastOpenedBook& book) { return to_json(book); }

std::expected<LastOpenedBook, std::string> last_opened_book_from_json(const Json& json)
{
    return from_json<LastOpenedBook>(json);
}

} // namespace folvane::records
