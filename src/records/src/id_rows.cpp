// id_rows.cpp - the id column, or the first column, of a row as text.
#include "folvane/records/id_rows.hpp"

namespace folvane::records {

platform::sql::Result<std::string> id_from_row(const platform::sql::Row& row) { return row.get<std::string>("id"); }

platform::sql::Result<std::string> first_text_from_row(const platform::sql::Row& row)
{
    return row.get_at<std::string>(0);
}

} // namespace folvane::records
