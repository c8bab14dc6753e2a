// outline_rules.hpp - where a node may hang, checked before a node is added or moved.
//
// The outline nests parts, chapters and sections:
//
//   node type   added or converted under        moved (keeping its type) under
//   part        the root level                  the root level
//   chapter     the root level or a part        a part
//   section     a chapter                       a chapter
//
// A chapter may stand at the root level of a book that has no parts; a drag keeps a
// chapter under its part. Front-matter sections stand at the root level, but only
// their own command makes them. A new parent must be a node of the same book, and
// never the node itself or one of its descendants.
#pragma once

#include "folvane/store/store_checks.hpp"

#include "platform/sql/connection.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::db {

using Parent = std::optional<std::string>; // absent: the root level of the book

enum class Placing {
    Added, // add_node, and the new type of convert_and_move_node
    Moved, // move_node
};

[[nodiscard]] bool may_hang(Placing placing, std::string_view type, const std::optional<std::string>& parent_type);

// "Invalid hierarchy: a <type> cannot be placed here"
[[nodiscard]] std::string invalid_hierarchy(std::string_view type);

// What the checks need of a node's row. A value that cannot be read counts as the
// empty type, no book or the root level.
struct NodeRow {
    std::string type;
    std::optional<std::string> book_id;
    Parent parent_id;
};

// The node's row, or "Node not found: <id>".
[[nodiscard]] std::expected<NodeRow, std::string> read_node(platform::sql::Connection& db, std::string_view id);

// The parent exists and is of `book_id`, and is neither `id` nor below it (found by
// walking up from the parent; a cycle already in the data ends the walk). `id` may
// name no node yet (a node being added). The parent's row on success.
[[nodiscard]] std::expected<NodeRow, std::string> check_parent(platform::sql::Connection& db, std::string_view id,
                                                               const std::optional<std::string>& book_id,
                                                               const std::string& parent_id);

} // namespace folvane::commands::db
