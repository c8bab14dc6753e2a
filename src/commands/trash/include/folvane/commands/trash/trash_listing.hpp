// trash_listing.hpp - what is in the trash, and bringing it back.
//
// get_trash lists a book's top-level trashed nodes (trashed, with no parent or a live
// one), newest mark first; the nodes below one come back with it. restore_node clears
// the mark of the node and of its trashed descendants (breadth first, never through a
// live child) and of their content rows, in one transaction, and answers their ids.
// get_trashed_books and restore_book do the same for whole books, whose nodes were
// never marked.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::trash {

// get_trash, restore_node, get_trashed_books, restore_book.
[[nodiscard]] std::span<const lib::CommandSpec> listing_commands();

} // namespace folvane::commands::trash
