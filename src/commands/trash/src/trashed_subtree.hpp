// trashed_subtree.hpp - a trashed node and the trashed nodes below it.
#pragma once

#include "platform/sql/connection.hpp"

#include <string>
#include <vector>

namespace folvane::commands::trash {

struct Subtree {
    std::vector<std::string> trashed; // breadth first, the given node first
    std::vector<std::string> live;    // live children of the nodes in `trashed`
};

// Walks from `id` level by level through trashed children only (a live child is noted,
// not followed); the given node is taken whatever its own mark. A node seen before is
// not taken again, so parent links that form a cycle end the walk.
[[nodiscard]] platform::sql::Result<Subtree> collect_trashed_subtree(platform::sql::Connection& db,
                                                                     const std::string& id);

} // namespace folvane::commands::trash
