// trash_purge.cpp - emptying the trash: one node, or every node or book marked before a
// cut-off, each candidate in a savepoint of its own so one that fails is left whole.

#include "folvane/commands/trash/trash_purge.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "savepoint.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/commands/trash/permanent_deletion.hpp"
#include "folvane/records/id_rows.hpp"

namespace folvane::commands::trash {

namespace {

using platform::sql::Connection;

// Top-level trashed nodes (no parent, or a live one) marked before the cut-off.
constexpr std::string_view old_top_level_nodes
    = "SELECT n.id FROM nodes n WHERE n.deleted_at IS NOT NULL AND n.deleted_at < ? AND "
      "(n.parent_id IS NULL OR EXISTS (SELECT 1 FROM nodes p WHERE p.id = n.parent_id AND p.deleted_at IS NULL))";

[[nodiscard]] platform::sql::Result<std::vector<std::string>> select_ids(Connection& db, std::string_view sql,
                                                           const platform::sql::Params& params)
{
    auto rows = db.fetch_all(sql, params);
    if (!rows)
        return std::unexpected(rows.error());
    std::vector<std::string> ids;
    for (const auto& row : *rows) {
        auto id = records::id_from_row(row);
        if (!id)
            return std::unexpected(id.error());
        ids.push_back(std::move(*id));
    }
    return ids;
}

// Purges each candidate in a savepoint of its own; the number of nodes removed.
[[nodiscard]] platform::sql::Result<std::int64_t> purge_old_nodes(const platform::sql::Pool& pool, std::string_view sql,
                                                    const platform::sql::Params& params)
{
    auto tx = db::WriteTransaction::begin(pool);
    if (!tx)
        return std::unexpected(tx.error());
    auto candidates = select_ids(**tx, sql, params);
    if (!candidates)
        return std::unexpected(candidates.error());
    std::int64_t removed = 0;
    for (const auto& id : *candidates) {
        std::vector<std::string> deleted;
        auto purged = in_savepoint(**tx, [&] { return purge_trashed_subtree(**tx, id, deleted); });
        if (purged)
            removed += static_cast<std::int64_t>(deleted.size());
    }
    if (auto r = tx->commit(); !r)
        return std::unexpected(r.error());
    return removed;
}

[[nodiscard]] lib::CommandResult permanent_delete_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_POOL(pool, call);
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    TRY_SQL(mark, tx->fetch_optional("SELECT deleted_at IS NOT NULL AS trashed FROM nodes WHERE id = ?", {id}));
    if (!mark)
        return db::null_result(); // no such node: nothing to remove
    TRY_SQL(trashed, mark->get<bool>("trashed"));
    if (!trashed)
        return std::unexpected(std::string(node_not_trashed));
    std::vector<std::string> deleted;
    TRY_EXEC(purge_trashed_subtree(*tx, id, deleted));
    TRY_EXEC(tx.commit());
    return db::null_result();
}

[[nodiscard]] lib::CommandResult empty_old_trash(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(before, call.arg<std::string>("before"));
    TRY_CHECK(db::check_utc_cutoff(before)); // a text that is no time would purge by its letters
    TRY_POOL(pool, call);
    TRY_SQL(removed, purge_old_nodes(pool, std::string(old_top_level_nodes) + " AND n.book_id = ?", {before, book_id}));
    return lib::Json(removed);
}

[[nodiscard]] lib::CommandResult empty_all_old_trash(lib::CommandCall& call)
{
    TRY_ARG(before, call.arg<std::string>("before"));
    TRY_CHECK(db::check_utc_cutoff(before)); // a text that is no time would purge by its letters
    TRY_POOL(pool, call);
    TRY_EXEC(purge_old_nodes(pool, old_top_level_nodes, {before}));
    return db::null_result();
}

[[nodiscard]] lib::CommandResult empty_old_book_trash(lib::CommandCall& call)
{
    TRY_ARG(before, call.arg<std::string>("before"));
    TRY_CHECK(db::check_utc_cutoff(before)); // a text that is no time would purge by its letters
    TRY_POOL(pool, call);
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    TRY_SQL(candidates,
            select_ids(*tx, "SELECT id FROM books WHERE deleted_at IS NOT NULL AND deleted_at < ?", {before}));
    std::vector<std::string> removed;
    for (const auto& id : candidates) {
        if (in_savepoint(*tx, [&] { return delete_book_rows(*tx, id); }))
            removed.push_back(id);
    }
    TRY_EXEC(tx.commit());
    // The folders go only once the rows are gone for good.
    for (const auto& id : removed)
        remove_book_folders(call.app(), id);
    return lib::Json(static_cast<std::int64_t>(removed.size()));
}

constexpr lib::CommandSpec trash_purge_specs[] = {
    {"permanent_delete_node", lib::RunsOn::Task, permanent_delete_node, "delete the node for good"},
    {"empty_old_trash", lib::RunsOn::Task, empty_old_trash, "empty the trash"},
    {"empty_all_old_trash", lib::RunsOn::Task, empty_all_old_trash, "empty the trash"},
    {"empty_old_book_trash", lib::RunsOn::Task, empty_old_book_trash, "empty the trash of books"},
};

} // namespace

std::span<const lib::CommandSpec> purge_commands() { return trash_purge_specs; }

} // namespace folvane::commands::trash
