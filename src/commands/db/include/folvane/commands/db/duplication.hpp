// duplication.hpp - copies of one node with its subtree, and of a whole book.
//
// duplicate_node puts the copy of a live node, titled "<title> Copy", right after it
// among its siblings, with its content and its live subtree under fresh ids. The
// subtree keeps titles and positions; every copy starts expanded; one time stamp marks
// every row of the copy.
//
// duplicate_book makes a new book "<title> (Copy)" from a live or trashed one: the live
// outline under fresh ids (a node whose parent is not copied lands at the root level),
// the live section documents, every lore item with its nesting, and copies of the cover
// files in the new book's folder. Sessions, messages, backups, settings keys and assets
// are not copied.
//
// Each runs in one transaction: a failure leaves no row behind, and the book copy also
// removes the cover files it had written.
#pragma once

#include "folvane/lib/command.hpp"
#include "folvane/records/book.hpp"

#include <expected>
#include <span>
#include <string>

namespace folvane::commands::db {

// The new book, or "Book not found", "Failed to load duplicated book", or the SQL
// layer's text.
[[nodiscard]] std::expected<records::Book, std::string> copy_book(const platform::shell::AppHandle& app,
                                                                  const platform::sql::Pool& pool,
                                                                  const std::string& source_id,
                                                                  const std::string& new_id, const std::string& now);

// duplicate_node, duplicate_book.
[[nodiscard]] std::span<const lib::CommandSpec> duplication_commands();

} // namespace folvane::commands::db
