// backup_stream.hpp - a book's outline in reading order, each node with its text.
//
// The writer's order is the outline depth first from the root level, siblings by
// position (then by age: the order of their rows), each node with its stored text.
// The book's nodes are read in one statement, put in sibling order and walked here;
// each node's text is read as the walk meets it and handed on at once, so the texts
// never wait in memory. Each node has one parent, so the walk meets no node twice; nodes that
// no root leads to (a parent of another book, a cycle) are not reached; and the walk
// stops with an error below the outline's depth limit.
#pragma once

#include "platform/sql/connection.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::backup {

// One node as the walk meets it; the views last for the visit.
struct OutlineRow {
    std::string_view id;
    std::string_view type;
    std::string_view title;
    int level = 1; // 1 at the root level
    // The node's stored text (a text, or a blob's bytes) when it is not empty.
    std::optional<std::string_view> text;
};

using OutlineVisitor = std::function<std::expected<void, std::string>(const OutlineRow&)>;

// The first failure ends the walk: the visitor's, the statement's (the access layer's
// text), a node that does not read, a stored text that is not UTF-8 (a text the backup
// would lose: the failure names the book, by `book_title`, and the node), or the depth
// limit.
[[nodiscard]] std::expected<void, std::string> stream_outline(platform::sql::Connection& db,
                                                              const std::string& book_id,
                                                              std::string_view book_title,
                                                              const OutlineVisitor& visit);

} // namespace folvane::commands::backup
