#include "folvane/records/export_rows.hpp"

#include "folvane/records/row_codec.hpp"

namespace folvane::records {

ExportNode export_node_from_row(const platform::sql::Row& row)
{
    using Text = std::optional<std::string>;
    return ExportNode{
        .id = read_or<std::string>(row, "id", ""),
        .type = read_or<std::string>(row, "type", ""),
        .title = read_or<std::string>(row, "title", ""),
        .zone = read_or<std::string>(row, "zone", "body"),
        .subtype = read_or<Text>(row, "subtype", std::nullopt),
        .content = read_or<Text>(row, "content", std::nullopt),
        .position = read_or<std::int64_t>(row, "position", 0),
        .parent_id = read_or<Text>(row, "parent_id", std::nullopt),
    };
}

platform::sql::Result<ExportNodeShort> export_node_short_from_row(const platform::sql::Row& row)
{
    return read_row<ExportNodeShort>(row);
}

platform::sql::Result<BookExportMeta> book_meta_from_row(const platform::sql::Row& row)
{
    return read_row<BookExportMeta>(row);
}

} // namespace folvane::records
