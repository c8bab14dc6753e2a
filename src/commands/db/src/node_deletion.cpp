#include "folvane/commands/db/nodes.hpp"

#include "folvane/commands/db/command_support.hpp"
#include "folvane/commands/db/write_transaction.hpp"

#include "folvane/lib/error_log.hpp"
#include "folvane/records/id_rows.hpp"
#include "folvane/utils/time_text.hpp"

#include <unordered_set>

namespace folvane::commands::db {

namespace {

using IdList = std::vector<std::string>;

// The node and its live descendants, level by level (each level in position order).
// Children already in the trash keep their own mark and are not followed. A node seen
// before is not taken again, so parent links that form a cycle end the walk.
platform::sql::Result<IdList> collect_live_subtree(platform::sql::Connection& db, const std::string& id)
{
    IdList out = {id};
    std::unordered_set<std::string> seen = {id};
    IdList level = {id};
    while (!level.empty()) {
        IdList next;
        for (const auto& parent : level) {
            auto rows = db.fetch_all("SELECT id FROM nodes WHERE parent_id = ? AND deleted_at IS NULL "
                                     "ORDER BY position, rowid",
                                     {parent});
            if (!rows)
                return std::unexpected(rows.error());
            for (const auto& row : *rows) {
                auto child = records::first_text_from_row(row);
                if (!child)
                    return std::unexpected(child.error());
                if (!seen.insert(*child).second)
                    continue;
                out.push_back(*child);
                next.push_back(std::move(*child));
            }
        }
        level = std::move(next);
    }
    return out;
}

platform::sql::Result<IdList> trash_subtree(const platform::sql::Pool& pool, const std::string& id,
                                            const std::string& deleted_at)
{
    auto tx = WriteTransaction::begin(pool);
    if (!tx)
        return std::unexpected(tx.error());
    auto ids = collect_live_subtree(**tx, id);
    if (!ids)
        return ids;
    for (const auto& node : *ids) {
        if (auto r = (*tx)->execute("UPDATE nodes SET deleted_at = ? WHERE id = ?", {deleted_at, node}); !r)
            return std::unexpected(r.error());
        if (auto r = (*tx)->execute("UPDATE contents SET deleted_at = ? WHERE node_id = ?", {deleted_at, node}); !r)
            return std::unexpected(r.error());
    }
    if (auto r = tx->commit(); !r)
        return std::unexpected(r.error());
    return ids;
}

lib::CommandResult delete_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    const auto deleted_at = utils::utc_now_text(); // one mark for every row of the call
    TRY_POOL(pool, call);
    auto ids = trash_subtree(pool, id, deleted_at);
    if (!ids) {
        lib::write_error_log(call.app(), "delete_node", ids.error().text());
        return std::unexpected(ids.error().text());
    }
    lib::Json out = lib::Json::array();
    for (auto& node : *ids)
        out.push_back(std::move(node));
    return out;
}

constexpr lib::CommandSpec specs[] = {
    {"delete_node", lib::RunsOn::Task, delete_node},
};

} // namespace

std::span<const lib::CommandSpec> node_deletion_commands() { return specs; }

} // namespace folvane::commands::db
