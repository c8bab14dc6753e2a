// trash_listing.cpp - the trashed nodes and books of the trash, and bringing a node with
// its trashed descendants, or a whole book, back.

#include "folvane/commands/trash/trash_listing.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "trashed_subtree.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"
#include "folvane/records/trashed_book.hpp"
#include "folvane/records/trashed_node.hpp"


namespace folvane::commands::trash {

namespace {

using IdList = std::vector<std::string>;

// Answers four commands about trashed nodes and books: each takes the pool from its call and runs
// SQL, and the two that read turn rows into records and then JSON. A node comes back through
// restore_subtree, which collects the ids below it and clears their marks in one write
// transaction. A book comes back by one update of its own row. The table at the end ties command
// names to these functions, and listing_commands hands it out.
[[nodiscard]] platform::sql::Result<IdList> restore_subtree(const platform::sql::Pool& pool, const std::string& id)
{
    auto tx = db::WriteTransaction::begin(pool);
    if (!tx)
        return std::unexpected(tx.error());
    // The walk reads on the transaction's own connection, so the ids it finds and the updates
    // below belong to one transaction.
    auto subtree = collect_trashed_subtree(**tx, id);
    if (!subtree)
        return std::unexpected(subtree.error());
    for (const auto& node : subtree->trashed) {
        if (auto r = (*tx)->execute("UPDATE nodes SET deleted_at = NULL WHERE id = ?", {node}); !r)
            return std::unexpected(r.error());
        // Text carries a mark of its own, so it is cleared along with the node's. A node without
        // text matches no row here, which is no error.
        if (auto r = (*tx)->execute("UPDATE contents SET deleted_at = NULL WHERE node_id = ?", {node}); !r)
            return std::unexpected(r.error());
    }
    if (auto r = tx->commit(); !r)
        return std::unexpected(r.error());
    return std::move(subtree->trashed);
}

[[nodiscard]] lib::CommandResult get_trash(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_POOL(pool, call);
    // Only the top of each trashed subtree is listed: a node whose parent is trashed too is left
    // out, because restoring the parent brings it back. A chapter trashed with three sections
    // gives one row.
    TRY_SQL(rows, pool.fetch_all("SELECT n.id, n.type AS node_type, n.title, n.book_id, n.parent_id, n.deleted_at "
                                 "FROM nodes n WHERE n.book_id = ? AND n.deleted_at IS NOT NULL AND "
                                 "(n.parent_id IS NULL OR EXISTS (SELECT 1 FROM nodes p "
                                 "WHERE p.id = n.parent_id AND p.deleted_at IS NULL)) "
                                 "ORDER BY n.deleted_at DESC",
                                 {book_id}));
    TRY_SQL(nodes, records::read_rows(rows, records::trashed_node_from_row));
    return records::value_to_json(nodes);
}

// Parents are not looked at, so a node can become live under a parent that is still trashed. The
// answer lists the given id first.
[[nodiscard]] lib::CommandResult restore_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_POOL(pool, call);
    TRY_SQL(ids, restore_subtree(pool, id));
    return records::value_to_json(ids);
}

[[nodiscard]] lib::CommandResult get_trashed_books(lib::CommandCall& call)
{
    TRY_POOL(pool, call);
    TRY_SQL(rows, pool.fetch_all("SELECT id, title, author, cover_color, deleted_at FROM books "
                                 "WHERE deleted_at IS NOT NULL ORDER BY deleted_at DESC"));
    TRY_SQL(books, records::read_rows(rows, records::trashed_book_from_row));
    return records::value_to_json(books);
}

[[nodiscard]] lib::CommandResult restore_book(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_POOL(pool, call);
    // Only the book's row changes; nodes trashed on their own keep their marks and stay in the
    // book's trash.
    TRY_CHECK(db::check_changed(pool.execute("UPDATE books SET deleted_at = NULL WHERE id = ?", {id}), "Book", id));
    return db::null_result();
}

constexpr lib::CommandSpec trash_listing_specs[] = {
    {"get_trash", lib::RunsOn::Task, get_trash, "read the trash"},
    {"restore_node", lib::RunsOn::Task, restore_node, "restore the node"},
    {"get_trashed_books", lib::RunsOn::Task, get_trashed_books, "read the trashed books"},
    {"restore_book", lib::RunsOn::Task, restore_book, "restore the book"},
};

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const lib::CommandSpec> listing_commands() { return trash_listing_specs; }

} // namespace folvane::commands::trash
