// subtree.hpp - the ids of a row and of every row below it, for trees linked by parent id.
#pragma once

#include "platform/sql/connection.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::commands::db {

// The root, then its children, their children and so on, level by level. `rows_sql`,
// bound with the root's id, gives every row the walk may reach (first column the id,
// second the parent's id), siblings in the order they are to be taken: one query, and
// the walk itself in memory, however deep the tree. An id met before is not taken again,
// so parent links that form a cycle end the walk; a tree deeper than the outline's depth
// limit is refused. The failure is the SQL layer's text or the depth refusal.
[[nodiscard]] std::expected<std::vector<std::string>, std::string>
collect_subtree(platform::sql::Connection& db, const std::string& root, std::string_view rows_sql);

} // namespace folvane::commands::db
