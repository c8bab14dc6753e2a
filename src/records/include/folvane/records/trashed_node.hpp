// trashed_node.hpp - a top-level node in a book's trash; the query reads type as node_type.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace folvane::records {

// Carries one trashed node from a query row to JSON: trashed_node_from_row can fail and hands back
// a Result, while trashed_node_to_json takes a finished record. The two optional ids may be empty;
// the other members are plain strings.
struct TrashedNode {
    std::string id;
    std::string node_type;
    std::string title;
    std::optional<std::string> book_id;
    std::optional<std::string> parent_id;
    std::string deleted_at;

    friend bool operator==(const TrashedNode&, const TrashedNode&) = default;
};

// Pairs each key text with its member. A member added to the struct alone would be compared by ==
// yet stay absent from this table.
template <>
struct RecordFields<TrashedNode> {
    static constexpr std::string_view name = "TrashedNode";
    static constexpr auto fields = std::make_tuple(
        field("id", &TrashedNode::id), field("node_type", &TrashedNode::node_type),
        field("title", &TrashedNode::title), field("book_id", &TrashedNode::book_id),
        field("parent_id", &TrashedNode::parent_id), field("deleted_at", &TrashedNode::deleted_at));
};

[[nodiscard]] nlohmann::ordered_json trashed_node_to_json(const TrashedNode& node);
[[nodiscard]] platform::sql::Result<TrashedNode> trashed_node_from_row(const platform::sql::Row& row);

} // namespace folvane::records
