// lore.cpp - the lorebook commands: list, upsert, delete with descendants, and reorder
// the notes that stand beside a book's manuscript.

#include "folvane/commands/lore/lore.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/commands/db/subtree.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"
#include "folvane/records/lore_item.hpp"
#include "folvane/records/record_args.hpp"

#include <nlohmann/json.hpp>


namespace folvane::commands::lore {

namespace {

using db::null_result;

// The book itself is not looked up, so an unknown id gives the same empty array as a book without
// notes.
[[nodiscard]] lib::CommandResult get_lore_items(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_POOL(pool, call);
    // The alias gives the column the name the answer uses for it. Items that share a position come
    // in no fixed order, since nothing else is sorted on.
    TRY_SQL(rows, pool.fetch_all("SELECT id, book_id, parent_id, title, type as lore_type, content, position, "
                                 "created_at, updated_at FROM lore_items WHERE book_id = ? ORDER BY position",
                                 {book_id}));
    lib::Json items = lib::Json::array();
    for (const auto& row : rows) {
        // A row that cannot be read fails the whole command; no partial list is returned.
        TRY_SQL(item, records::lore_item_from_row(row));
        items.push_back(records::lore_item_to_json(item));
    }
    return items;
}

// Inserts or updates in one statement, after the book and the parent have been looked up in the
// same transaction.
[[nodiscard]] lib::CommandResult upsert_lore_item(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    // Absent or null makes a top item, stored with a NULL parent.
    TRY_ARG(parent_id, call.optional_arg<std::string>("parentId"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(lore_type, call.arg<std::string>("loreType"));
    TRY_ARG(content, call.arg<std::string>("content"));
    TRY_ARG(position, call.arg<std::int32_t>("position"));
    TRY_POOL(pool, call);
    // What the keys would refuse, said in the writer's words, in the transaction of the write.
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    // The book is checked before the parent, so if both are wrong the answer names the book. It is
    // checked for a known id too, although that row keeps its own book.
    TRY_CHECK(db::check_book(*tx, book_id));
    if (parent_id) {
        TRY_SQL(parent, db::row_exists(*tx, "lore_items", *parent_id));
        if (!parent)
            return std::unexpected(db::not_found("Lore item", *parent_id));
    }
    // The book and creation time of a known id survive because the DO UPDATE list leaves them out.
    // A new row gets created_at from the table, as the INSERT does not name it.
    TRY_EXEC(tx->execute("INSERT INTO lore_items (id, book_id, parent_id, title, type, content, position, updated_at) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) "
                          "ON CONFLICT(id) DO UPDATE SET parent_id = excluded.parent_id, title = excluded.title, "
                          "type = excluded.type, content = excluded.content, position = excluded.position, "
                          "updated_at = CURRENT_TIMESTAMP",
                          {id, book_id, parent_id, title, lore_type, content, position}));
    TRY_EXEC(tx.commit());
    return null_result();
}

[[nodiscard]] lib::CommandResult delete_lore_item(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_POOL(pool, call);
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    // The walk is given the rows of the item's own book and follows their parent links from id. An
    // unknown id is no error: nothing is deleted and the answer is still null.
    TRY_ARG(ids, db::collect_subtree(*tx, id,
                                     "SELECT id, parent_id FROM lore_items "
                                     "WHERE book_id IS (SELECT book_id FROM lore_items WHERE id = ?)"));
    // The walk finds a parent before its children, so going backwards deletes children first and
    // the item itself last.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        TRY_EXEC(tx->execute("DELETE FROM lore_items WHERE id = ?", {*it}));
    TRY_EXEC(tx.commit());
    return null_result();
}

[[nodiscard]] lib::CommandResult update_lore_positions(lib::CommandCall& call)
{
    // The whole list is converted before the first update, so one malformed entry leaves the table
    // as it was.
    TRY_ARG(positions, call.arg<std::vector<records::LorePosition>>("positions"));
    TRY_POOL(pool, call);
    // These run on the pool without a shared transaction, so a failure part way keeps the updates
    // before it. An unknown id changes no row, and of two entries for one id the later wins.
    for (const auto& [item, position] : positions)
        TRY_EXEC(pool.execute("UPDATE lore_items SET position = ? WHERE id = ?", {position, item}));
    return null_result();
}

constexpr lib::CommandSpec lore_specs[] = {
    {"get_lore_items", lib::RunsOn::Task, get_lore_items, "read the lore"},
    {"upsert_lore_item", lib::RunsOn::Task, upsert_lore_item, "save the lore item"},
    {"delete_lore_item", lib::RunsOn::Task, delete_lore_item, "delete the lore item"},
    {"update_lore_positions", lib::RunsOn::Task, update_lore_positions, "reorder the lore"},
};

} // namespace

// The table lives as long as the program, so the span stays valid for whoever keeps it.
std::span<const lib::CommandSpec> commands() { return lore_specs; }

} // namespace folvane::commands::lore
