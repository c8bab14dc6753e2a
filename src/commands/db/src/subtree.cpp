// subtree.cpp - the ids of a row and every row below it, level by level, from one query
// and a walk in memory that ends on a cycle and refuses a tree beyond the depth limit.

#include "folvane/commands/db/subtree.hpp"

#include "folvane/store/store_checks.hpp"

#include <unordered_map>
#include <unordered_set>

namespace folvane::commands::db {

std::expected<std::vector<std::string>, std::string>
collect_subtree(platform::sql::Connection& db, const std::string& root, std::string_view rows_sql)
{
    auto rows = db.fetch_all(rows_sql, {root});
    if (!rows)
        return std::unexpected(rows.error().text());
    std::unordered_map<std::string, std::vector<std::string>> children;
    for (const auto& row : *rows) {
        auto id = row.get_at<std::string>(0);
        if (!id)
            return std::unexpected(id.error().text());
        auto parent = row.get_at<std::optional<std::string>>(1);
        if (!parent)
            return std::unexpected(parent.error().text());
        if (*parent)
            children[**parent].push_back(std::move(*id));
    }
    std::vector<std::string> ids = {root};
    std::unordered_set<std::string> seen = {root};
    // A queue over the list itself: appending keeps it in level order.
    std::size_t level_end = ids.size();
    std::size_t depth = 0;
    for (std::size_t at = 0; at < ids.size(); ++at) {
        if (at == level_end) {
            level_end = ids.size();
            if (++depth > max_outline_depth)
                return std::unexpected(too_deep(root));
        }
        const auto found = children.find(ids[at]);
        if (found == children.end())
            continue;
        for (const auto& child : found->second)
            if (seen.insert(child).second)
                ids.push_back(child);
    }
    return ids;
}

} // namespace folvane::commands::db
