// outline_node.cpp - outline nodes from their rows and JSON, and the row turned into the
// node the editor gets (collapsed as a boolean).
#include "folvane/records/outline_node.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"

namespace folvane::records {

// Moves outline nodes between database rows, the editor's form and JSON. A row read by
// outline_node_from_row passes through to_outline_node, which takes it by value and moves its
// strings out, and then to outline_node_to_json. The stored collapsed number becomes true for
// anything but 0, so 2 is true as well.
OutlineNode to_outline_node(OutlineNodeRow row)
{
    return OutlineNode{
        .id = std::move(row.id),
        .type = std::move(row.type),
        .title = std::move(row.title),
        .parent_id = std::move(row.parent_id),
        .position = row.position,
        .collapsed = row.collapsed != 0,
        .word_goal = row.word_goal,
        .created_at = std::move(row.created_at),
        .updated_at = std::move(row.updated_at),
        .book_id = std::move(row.book_id),
        .word_count = row.word_count,
        .zone = std::move(row.zone),
        .subtype = std::move(row.subtype),
    };
}

Json outline_node_to_json(const OutlineNode& node) { return to_json(node); }

// Yields the editor's form directly, with collapsed already a boolean, so to_outline_node has no
// part here; a failure comes back as text.
std::expected<OutlineNode, std::string> outline_node_from_json(const Json& json)
{
    return from_json<OutlineNode>(json);
}

platform::sql::Result<OutlineNodeRow> outline_node_from_row(const platform::sql::Row& row)
{
    return read_row<OutlineNodeRow>(row);
}

// Reads into a row type of its own, which to_outline_node does not accept.
platform::sql::Result<NodeCopyRow> node_copy_from_row(const platform::sql::Row& row)
{
    return read_row<NodeCopyRow>(row);
}

} // namespace folvane::records
