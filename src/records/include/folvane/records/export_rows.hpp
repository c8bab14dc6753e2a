// export_rows.hpp - the node and book rows that the export routes read.
//
// ExportNode is read leniently (a whole-book export goes on with what it can read);
// ExportNodeShort and BookExportMeta, of the HTML and pandoc route, strictly.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::sql {
class RowView;
}

namespace folvane::records {

struct ExportNode {
    std::string id;
    std::string type;
    std::string title;
    std::string zone;
    std::optional<std::string> subtype;
    std::optional<std::string> content; // absent for a node without a content row
    std::int64_t position = 0;
    std::optional<std::string> parent_id;

    friend bool operator==(const ExportNode&, const ExportNode&) = default;
};

struct ExportNodeShort {
    std::string id;
    std::string type;
    std::string title;
    std::optional<std::string> parent_id;
    std::int64_t position = 0;
    std::optional<std::string> subtype;

    friend bool operator==(const ExportNodeShort&, const ExportNodeShort&) = default;
};

struct BookExportMeta {
    std::string title;
    std::string author;
    std::optional<std::string> language;
    std::optional<std::string> settings_json;

    friend bool operator==(const BookExportMeta&, const BookExportMeta&) = default;
};

template <>
struct RecordFields<ExportNodeShort> {
    static constexpr std::string_view name = "ExportNodeShort";
    static constexpr auto fields = std::make_tuple(
        field("id", &ExportNodeShort::id), field("type", &ExportNodeShort::type),
        field("title", &ExportNodeShort::title), field("parent_id", &ExportNodeShort::parent_id),
        field("position", &ExportNodeShort::position), field("subtype", &ExportNodeShort::subtype));
};

template <>
struct RecordFields<BookExportMeta> {
    static constexpr std::string_view name = "BookExportMeta";
    static constexpr auto fields
        = std::make_tuple(field("title", &BookExportMeta::title), field("author", &BookExportMeta::author),
                          field("language", &BookExportMeta::language),
                          field("settings_json", &BookExportMeta::settings_json));
};

// Lenient: never fails. Unreadable columns give "" (zone "body"), absent or 0. The same
// from a row read in place, which copies each text once, out of the statement.
[[nodiscard]] ExportNode export_node_from_row(const platform::sql::Row& row);
[[nodiscard]] ExportNode export_node_from_row(const platform::sql::RowView& row);
[[nodiscard]] platform::sql::Result<ExportNodeShort> export_node_short_from_row(const platform::sql::Row& row);
[[nodiscard]] platform::sql::Result<BookExportMeta> book_meta_from_row(const platform::sql::Row& row);

} // namespace folvane::records
