// trashed_subtree.cpp - a trashed node and the trashed nodes below it, walked level by
// level without following a live child or going round a cycle.

#include "trashed_subtree.hpp"

#include "folvane/records/id_rows.hpp"

#include <unordered_set>

namespace folvane::commands::trash {

using platform::sql::Connection;

platform::sql::Result<Subtree> collect_trashed_subtree(Connection& db, const std::string& id)
{
    Subtree out{{id}, {}};
    std::unordered_set<std::string> seen = {id};
    std::vector<std::string> level = {id};
    while (!level.empty()) {
        std::vector<std::string> next;
        for (const auto& parent : level) {
            auto rows = db.fetch_all("SELECT id, deleted_at IS NOT NULL AS trashed FROM nodes WHERE parent_id = ?",
                                     {parent});
            if (!rows)
                return std::unexpected(rows.error());
            for (const auto& row : *rows) {
                auto child = records::id_from_row(row);
                if (!child)
                    return std::unexpected(child.error());
                auto trashed = row.get<bool>("trashed");
                if (!trashed)
                    return std::unexpected(trashed.error());
                if (!seen.insert(*child).second)
                    continue; // parent links that form a cycle end the walk
                if (*trashed) {
                    out.trashed.push_back(*child);
                    next.push_back(std::move(*child));
                } else {
                    out.live.push_back(std::move(*child));
                }
            }
        }
        level = std::move(next);
    }
    return out;
}

} // namespace folvane::commands::trash
