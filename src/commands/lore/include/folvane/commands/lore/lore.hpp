// lore.hpp - the lorebook of a book: a tree of notes beside the manuscript.
//
// Items are listed flat, by position; the page builds the tree from parent_id. An
// upsert of a known id changes everything but the book and the creation time. Deleting
// an item removes its descendants too, deepest-found first, in one transaction; a
// cycle of parent links ends the walk instead of running forever. Position lists are
// applied in order, each update by itself, and leave updated_at alone.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::lore {

// get_lore_items, upsert_lore_item, delete_lore_item, update_lore_positions.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::lore
