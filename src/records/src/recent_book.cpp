// recent_book.cpp - a book of the Open Recent submenu read leniently from its row.
#include "folvane/records/recent_book.hpp"

#include "folvane/records/row_codec.hpp"

namespace folvane::records {

RecentBook recent_book_from_row(const platform::sql::Row& row)
{
    return RecentBook{read_or<std::string>(row, "id", ""), read_or<std::string>(row, "title", "")};
}

} // namespace folvane::records
