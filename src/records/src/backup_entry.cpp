// backup_entry.cpp - a backup log row read from the database and written as JSON.
#include "folvane/records/backup_entry.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"

namespace folvane::records {

Json backup_entry_to_json(const BackupEntry& entry) { return to_json(entry); }

platform::sql::Result<BackupEntry> backup_entry_from_row(const platform::sql::Row& row)
{
    return read_row<BackupEntry>(row);
}

} // namespace folvane::records
