#include "folvane/commands/db/subtree.hpp"

#include "folvane/records/id_rows.hpp"

#include <unordered_set>

namespace folvane::commands::db {

platform::sql::Result<std::vector<std::string>> collect_subtree(platform::sql::Connection& db, const std::string& root,
                                                                std::string_view children_sql)
{
    std::vector<std::string> ids = {root};
    std::unordered_set<std::string> seen = {root};
    // A queue over the list itself: appending keeps it in level order.
    for (std::size_t at = 0; at < ids.size(); ++at) {
        auto rows = db.fetch_all(children_sql, {ids[at]});
        if (!rows)
            return std::unexpected(rows.error());
        for (const auto& row : *rows) {
            auto child = records::first_text_from_row(row);
            if (!child)
                return std::unexpected(child.error());
            if (seen.insert(*child).second)
                ids.push_back(std::move(*child));
        }
    }
    return ids;
}

} // namespace folvane::commands::db
