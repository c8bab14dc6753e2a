// trashed_book.cpp - a book in the trash read from its row and written as JSON.
#include "folvane/records/trashed_book.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"

namespace folvane::records {

Json trashed_book_to_json(const TrashedBook& book) { return to_json(book); }

platform::sql::Result<TrashedBook> trashed_book_from_row(const platform::sql::Row& row)
{
    return read_row<TrashedBook>(row);
}

} // namespace folvane::records
