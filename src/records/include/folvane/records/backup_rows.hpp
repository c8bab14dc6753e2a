// backup_rows.hpp - the node and book rows that the backup writer reads.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace folvane::records {

struct BackupNodeRow {
    std::string id;
    std::string type;
    std::string title;
    // Optional, so a node without a parent stays distinct from one whose parent id is an empty
    // string; the defaulted comparison treats the two as unequal.
    std::optional<std::string> parent_id;
    std::int64_t position = 0;

    friend bool operator==(const BackupNodeRow&, const BackupNodeRow&) = default;
};

struct BookTitleAuthor {
    std::string title;
    std::string author;

    friend bool operator==(const BookTitleAuthor&, const BookTitleAuthor&) = default;
};

// The keys repeat the member names, and a renamed member must be changed here too. parent_id is
// listed like the rest, its optional type alone marking that it may be absent.
template <>
struct RecordFields<BackupNodeRow> {
    static constexpr std::string_view name = "BackupNodeRow";
    static constexpr auto fields = std::make_tuple(
        field("id", &BackupNodeRow::id), field("type", &BackupNodeRow::type), field("title", &BackupNodeRow::title),
        field("parent_id", &BackupNodeRow::parent_id), field("position", &BackupNodeRow::position));
};

template <>
struct RecordFields<BookTitleAuthor> {
    static constexpr std::string_view name = "BookTitleAuthor";
    static constexpr auto fields
        = std::make_tuple(field("title", &BookTitleAuthor::title), field("author", &BookTitleAuthor::author));
};

// Each call turns one row into one record. A failed read comes back inside the Result, which
// nodiscard keeps callers from dropping unnoticed.
[[nodiscard]] platform::sql::Result<BackupNodeRow> backup_node_from_row(const platform::sql::Row& row);
[[nodiscard]] platform::sql::Result<BookTitleAuthor> book_title_author_from_row(const platform::sql::Row& row);

} // namespace folvane::records
