// id_rows.hpp - one text from a row, for queries that collect ids.
#pragma once

#include "platform/sql/row.hpp"

#include <string>

namespace folvane::records {

// The column named id, as text (strict).
[[nodiscard]] platform::sql::Result<std::string> id_from_row(const platform::sql::Row& row);
// The first column by position, as text (strict); a row without columns is the
// column-index error.
[[nodiscard]] platform::sql::Result<std::string> first_text_from_row(const platform::sql::Row& row);

} // namespace folvane::records
