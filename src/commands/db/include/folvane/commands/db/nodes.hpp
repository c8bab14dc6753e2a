// nodes.hpp - the outline of a book: its parts, chapters and sections.
//
// Adding checks the book, the parent and the place and inserts in one transaction;
// renaming, marking and folding are one statement each; the position list is applied
// as one transaction. Deleting moves a node and its live subtree to the trash in one
// transaction. Moving re-hangs a node (and converting also retypes it) in one
// transaction. Every write refuses what the outline cannot hold: a node under itself,
// under one of its descendants or under a node of another book, a type where it does
// not nest (outline_rules.hpp), a position outside 0 to a million, and an id that names
// no node ("Node not found: <id>").
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::db {

// get_nodes, add_node, add_front_matter_node, rename_node, update_node_subtype,
// set_node_positions, set_collapsed.
[[nodiscard]] std::span<const lib::CommandSpec> node_commands();

// delete_node.
[[nodiscard]] std::span<const lib::CommandSpec> node_deletion_commands();

// move_node, convert_and_move_node.
[[nodiscard]] std::span<const lib::CommandSpec> node_move_commands();

} // namespace folvane::commands::db
