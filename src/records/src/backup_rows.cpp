// backup_rows.cpp - the node and book rows of the backup writer, read strictly.
#include "folvane/records/backup_rows.hpp"

#include "folvane/records/row_codec.hpp"

namespace folvane::records {

platform::sql::Result<BackupNodeRow> backup_node_from_row(const platform::sql::Row& row)
{
    return read_row<BackupNodeRow>(row);
}

platform::sql::Result<BookTitleAuthor> book_title_author_from_row(const platform::sql::Row& row)
{
    return read_row<BookTitleAuthor>(row);
}

} // namespace folvane::records
