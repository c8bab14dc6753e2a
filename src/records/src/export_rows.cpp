// export_rows.cpp - the node and book rows that the exports read.
// An export node is read leniently, from a whole row or a row read in place: a column
// that is missing or does not read gives its default, so one bad value never stops a
// book's export. The short node and the book's metadata are read strictly.
#include "folvane/records/export_rows.hpp"

#include "folvane/records/row_codec.hpp"

#include "platform/sql/connection.hpp"

namespace folvane::records {

namespace {

using records::read_or;

// read_or on a row read in place.
template <class T>
T read_or(const platform::sql::RowView& row, std::string_view column, T fallback)
{
    const auto index = row.index_of(column);
    if (!index)
        return fallback;
    auto value = row.get_named<T>(*index);
    return value ? std::move(*value) : std::move(fallback);
}

template <class RowForm>
ExportNode export_node_of(const RowForm& row)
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

} // namespace

ExportNode export_node_from_row(const platform::sql::Row& row) { return export_node_of(row); }

ExportNode export_node_from_row(const platform::sql::RowView& row) { return export_node_of(row); }

platform::sql::Result<ExportNodeShort> export_node_short_from_row(const platform::sql::Row& row)
{
    return read_row<ExportNodeShort>(row);
}

platform::sql::Result<BookExportMeta> book_meta_from_row(const platform::sql::Row& row)
{
    return read_row<BookExportMeta>(row);
}

} // namespace folvane::records
