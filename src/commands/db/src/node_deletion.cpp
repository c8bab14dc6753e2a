// node_deletion.cpp - delete_node: a node and its live subtree moved to the trash in one
// transaction, with their contents; children already in the trash keep their own mark.

#include "folvane/commands/db/nodes.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/commands/db/subtree.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/utils/time_text.hpp"

namespace folvane::commands::db {

namespace {

using IdList = std::vector<std::string>;

[[nodiscard]] std::expected<IdList, std::string> trash_subtree(const platform::sql::Pool& pool, const std::string& id,
                                                 const std::string& deleted_at)
{
    auto sql = [](const platform::sql::Error& e) { return std::unexpected(e.text()); };
    auto tx = WriteTransaction::begin(pool);
    if (!tx)
        return sql(tx.error());
    auto exists = row_exists(**tx, "nodes", id);
    if (!exists)
        return sql(exists.error());
    if (!*exists)
        return std::unexpected(node_not_found(id));
    // Children already in the trash keep their own mark and are not followed.
    auto ids = collect_subtree(**tx, id,
                               "SELECT id, parent_id FROM nodes "
                               "WHERE book_id IS (SELECT book_id FROM nodes WHERE id = ?) AND deleted_at IS NULL "
                               "ORDER BY position, rowid");
    if (!ids)
        return ids;
    for (const auto& node : *ids) {
        if (auto r = (*tx)->execute("UPDATE nodes SET deleted_at = ? WHERE id = ?", {deleted_at, node}); !r)
            return sql(r.error());
        if (auto r = (*tx)->execute("UPDATE contents SET deleted_at = ? WHERE node_id = ?", {deleted_at, node}); !r)
            return sql(r.error());
    }
    if (auto r = tx->commit(); !r)
        return sql(r.error());
    return ids;
}

[[nodiscard]] lib::CommandResult delete_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    const auto deleted_at = utils::utc_now_text(); // one mark for every row of the call
    TRY_POOL(pool, call);
    auto ids = trash_subtree(pool, id, deleted_at);
    if (!ids)
        return std::unexpected(std::move(ids.error()));
    lib::Json out = lib::Json::array();
    for (auto& node : *ids)
        out.push_back(std::move(node));
    return out;
}

constexpr lib::CommandSpec node_deletion_specs[] = {
    {"delete_node", lib::RunsOn::Task, delete_node, "move the node to the trash"},
};

} // namespace

std::span<const lib::CommandSpec> node_deletion_commands() { return node_deletion_specs; }

} // namespace folvane::commands::db
