// lore_item.hpp - one entry of a book's lore notebook, and the row the book copy reads.
//
// The table column of the kind is named type; every lore query renames it with
// "type as lore_type". The position is 32 bits wide: a stored position outside that
// range fails the row, and with it the query.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace folvane::records {

struct LoreItem {
    std::string id;
    std::string book_id;
    std::optional<std::string> parent_id;
    std::string title;
    std::string lore_type;
    std::string content;
    std::int32_t position = 0;
    std::optional<std::string> created_at;
    std::optional<std::string> updated_at;

    friend bool operator==(const LoreItem&, const LoreItem&) = default;
};

// The lore columns that the copy of a book reads.
struct LoreCopyRow {
    std::string id;
    std::optional<std::string> parent_id;
    std::string title;
    std::string lore_type;
    std::string content;
    std::int32_t position = 0;

    friend bool operator==(const LoreCopyRow&, const LoreCopyRow&) = default;
};

template <>
struct RecordFields<LoreItem> {
    static constexpr std::string_view name = "LoreItem";
    static constexpr auto fields = std::make_tuple(
        field("id", &LoreItem::id), field("book_id", &LoreItem::book_id), field("parent_id", &LoreItem::parent_id),
        field("title", &LoreItem::title), field("lore_type", &LoreItem::lore_type),
        field("content", &LoreItem::content), field("position", &LoreItem::position),
        field("created_at", &LoreItem::created_at), field("updated_at", &LoreItem::updated_at));
};

template <>
struct RecordFields<LoreCopyRow> {
    static constexpr std::string_view name = "LoreCopyRow";
    static constexpr auto fields = std::make_tuple(
        field("id", &LoreCopyRow::id), field("parent_id", &LoreCopyRow::parent_id),
        field("title", &LoreCopyRow::title), field("lore_type", &LoreCopyRow::lore_type),
        field("content", &LoreCopyRow::content), field("position", &LoreCopyRow::position));
};

[[nodiscard]] nlohmann::ordered_json lore_item_to_json(const LoreItem& item);
[[nodiscard]] platform::sql::Result<LoreItem> lore_item_from_row(const platform::sql::Row& row);
[[nodiscard]] platform::sql::Result<LoreCopyRow> lore_copy_from_row(const platform::sql::Row& row);

} // namespace folvane::records
