// backup_entry.hpp - one row of the backup log; a NULL size reads as 0.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace folvane::records {

struct BackupEntry {
    std::string id;
    std::string file_path;
    std::string trigger;
    std::string created_at;
    // A stored 0 and a NULL size look the same once read.
    std::int64_t size_bytes = 0;

    friend bool operator==(const BackupEntry&, const BackupEntry&) = default;
};

// Ties each key to its member. The members differ in type, four strings and an integer, which is
// why they sit in a tuple and not an array.
template <>
struct RecordFields<BackupEntry> {
    static constexpr std::string_view name = "BackupEntry";
    static constexpr auto fields = std::make_tuple(
        field("id", &BackupEntry::id), field("file_path", &BackupEntry::file_path),
        field("trigger", &BackupEntry::trigger), field("created_at", &BackupEntry::created_at),
        field("size_bytes", &BackupEntry::size_bytes));
};

// ordered_json is only forward declared here; code that uses the returned value must include the
// full nlohmann/json.hpp.
[[nodiscard]] nlohmann::ordered_json backup_entry_to_json(const BackupEntry& entry);
[[nodiscard]] platform::sql::Result<BackupEntry> backup_entry_from_row(const platform::sql::Row& row);

} // namespace folvane::records
