#include "folvane/commands/db/subtree.hpp"

#include "folvane/commands/db/store_checks.hpp"
#include "folvane/records/id_rows.hpp"

#include <unordered_set>

namespace folvane::commands::db {

std::expected<std::vector<std::string>, std::string>
collect_subtree(platform::sql::Connection& db, const std::string& root, std::string_view children_sql)
{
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
        auto rows = db.fetch_all(children_sql, {ids[at]});
        if (!rows)
            return std::unexpected(rows.error().text());
        for (const auto& row : *rows) {
            auto child = records::first_text_from_row(row);
            if (!child)
                return std::unexpected(child.error().text());
            if (seen.insert(*child).second)
                ids.push_back(std::move(*child));
        }
    }
    return ids;
}

} // namespace folvane::commands::db
