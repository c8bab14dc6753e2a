// outline_node.hpp - the nodes of a book outline, as the editor sees them and as rows.
//
// OutlineNodeRow is what the outline query delivers (collapsed as the stored integer);
// OutlineNode is what the front-end gets (collapsed as a boolean). NodeCopyRow is the
// narrower row that a book copy reads.
#pragma once

#include "folvane/records/record_fields.hpp"

#include "platform/sql/row.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace folvane::records {

struct OutlineNode {
    std::string id;
    std::string type; // "part", "chapter" or "section"
    std::string title;
    std::optional<std::string> parent_id; // absent for a top-level node
    std::int64_t position = 0;
    bool collapsed = false;
    std::optional<std::int64_t> word_goal;
    std::string created_at;
    std::string updated_at;
    std::optional<std::string> book_id;
    std::int64_t word_count = 0;
    std::string zone; // "front_matter", "body" or "back_matter"
    std::optional<std::string> subtype;

    friend bool operator==(const OutlineNode&, const OutlineNode&) = default;
};

struct OutlineNodeRow {
    std::string id;
    std::string type;
    std::string title;
    std::optional<std::string> parent_id;
    std::int64_t position = 0;
    std::int64_t collapsed = 0; // the column holds 0 or 1
    std::optional<std::int64_t> word_goal;
    std::string created_at;
    std::string updated_at;
    std::optional<std::string> book_id;
    std::int64_t word_count = 0;
    std::string zone;
    std::optional<std::string> subtype;

    friend bool operator==(const OutlineNodeRow&, const OutlineNodeRow&) = default;
};

struct NodeCopyRow {
    std::string id;
    std::string type;
    std::string title;
    std::optional<std::string> parent_id;
    std::int64_t position = 0;
    std::int64_t collapsed = 0;
    std::optional<std::int64_t> word_goal;
    std::string zone;
    std::optional<std::string> subtype;

    friend bool operator==(const NodeCopyRow&, const NodeCopyRow&) = default;
};

#define FOLVANE_OUTLINE_FIELDS(R)                                                                                      \
    field("id", &R::id), field("type", &R::type), field("title", &R::title), field("parent_id", &R::parent_id),        \
        field("position", &R::position), field("collapsed", &R::collapsed), field("word_goal", &R::word_goal),        \
        field("created_at", &R::created_at), field("updated_at", &R::updated_at), field("book_id", &R::book_id),      \
        field("word_count", &R::word_count), field("zone", &R::zone), field("subtype", &R::subtype)

template <>
struct RecordFields<OutlineNode> {
    static constexpr std::string_view name = "OutlineNode";
    static constexpr auto fields = std::make_tuple(FOLVANE_OUTLINE_FIELDS(OutlineNode));
};

template <>
struct RecordFields<OutlineNodeRow> {
    static constexpr std::string_view name = "OutlineNodeRow";
    static constexpr auto fields = std::make_tuple(FOLVANE_OUTLINE_FIELDS(OutlineNodeRow));
};

#undef FOLVANE_OUTLINE_FIELDS

template <>
struct RecordFields<NodeCopyRow> {
    static constexpr std::string_view name = "NodeCopyRow";
    static constexpr auto fields = std::make_tuple(
        field("id", &NodeCopyRow::id), field("type", &NodeCopyRow::type), field("title", &NodeCopyRow::title),
        field("parent_id", &NodeCopyRow::parent_id), field("position", &NodeCopyRow::position),
        field("collapsed", &NodeCopyRow::collapsed), field("word_goal", &NodeCopyRow::word_goal),
        field("zone", &NodeCopyRow::zone), field("subtype", &NodeCopyRow::subtype));
};

// Field by field; collapsed becomes true for any nonzero integer.
[[nodiscard]] OutlineNode to_outline_node(OutlineNodeRow row);

[[nodiscard]] nlohmann::ordered_json outline_node_to_json(const OutlineNode& node);
[[nodiscard]] std::expected<OutlineNode, std::string> outline_node_from_json(const nlohmann::ordered_json& json);
[[nodiscard]] platform::sql::Result<OutlineNodeRow> outline_node_from_row(const platform::sql::Row& row);
[[nodiscard]] platform::sql::Result<NodeCopyRow> node_copy_from_row(const platform::sql::Row& row);

} // namespace folvane::records
