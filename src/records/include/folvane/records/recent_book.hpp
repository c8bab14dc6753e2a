// recent_book.hpp - a book of the Open Recent submenu.
#pragma once

#include "platform/sql/row.hpp"

#include <string>

namespace folvane::records {

struct RecentBook {
    std::string id;
    std::string title;

    friend bool operator==(const RecentBook&, const RecentBook&) = default;
};

// Lenient: never fails; a column that cannot be read gives the empty text.
[[nodiscard]] RecentBook recent_book_from_row(const platform::sql::Row& row);

} // namespace folvane::records
