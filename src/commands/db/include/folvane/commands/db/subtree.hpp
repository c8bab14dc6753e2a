// subtree.hpp - the ids of a row and of every row below it, for trees linked by parent id.
#pragma once

#include "platform/sql/connection.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::commands::db {

// The root, then its children, their children and so on, level by level; each level in
// the order `children_sql` gives for one parent (bound with the parent's id, first
// column the child's id). An id met before is not taken again, so parent links that form
// a cycle end the walk; a tree deeper than the outline's depth limit is refused. The
// failure is the SQL layer's text or the depth refusal.
[[nodiscard]] std::expected<std::vector<std::string>, std::string>
collect_subtree(platform::sql::Connection& db, const std::string& root, std::string_view children_sql);

} // namespace folvane::commands::db
