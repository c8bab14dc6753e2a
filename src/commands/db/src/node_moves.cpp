// node_moves.cpp - move_node and convert_and_move_node: a node re-hung under a new
// parent (and retyped), its old and new siblings renumbered, all in one transaction.

#include "folvane/commands/db/nodes.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/write_transaction.hpp"
#include "outline_rules.hpp"

#include "folvane/records/id_rows.hpp"
#include "folvane/utils/time_text.hpp"

namespace folvane::commands::db {

namespace {

using platform::sql::Connection;

constexpr std::string_view chapter_has_children
    = "Cannot convert: this chapter has sections. Move or delete them first.";

// A failure of the move: the SQL layer's text or one of the refusals of the checks.
using MoveStep = std::expected<void, std::string>;

std::unexpected<std::string> sql_failure(const platform::sql::Error& e) { return std::unexpected(e.text()); }

// Re-hanging: the node's own update (given by the caller), then, when the parent
// changed, the old siblings numbered again from 0, then the new siblings at or after
// the new position moved up by one. At the root level the siblings are those of the
// node's own book.
[[nodiscard]] MoveStep rehang(Connection& db, const std::string& id, const NodeRow& node, const Parent& new_parent,
            std::int64_t new_position, std::string_view update_sql, const platform::sql::Params& update_params)
{
    if (auto r = db.execute(update_sql, update_params); !r)
        return sql_failure(r.error());

    if (node.parent_id != new_parent) {
        auto rows = node.parent_id
            ? db.fetch_all("SELECT id FROM nodes WHERE parent_id = ? AND id != ? AND deleted_at IS NULL "
                           "ORDER BY position, rowid",
                           {*node.parent_id, id})
            : db.fetch_all("SELECT id FROM nodes WHERE parent_id IS NULL AND book_id = ? AND id != ? "
                           "AND deleted_at IS NULL ORDER BY position, rowid",
                           {node.book_id, id});
        if (!rows)
            return sql_failure(rows.error());
        std::int64_t position = 0;
        for (const auto& row : *rows) {
            auto sibling = records::first_text_from_row(row);
            if (!sibling)
                return sql_failure(sibling.error());
            if (auto r = db.execute("UPDATE nodes SET position = ? WHERE id = ?", {position++, *sibling}); !r)
                return sql_failure(r.error());
        }
    }

    auto shifted = new_parent
        ? db.execute("UPDATE nodes SET position = position + 1 WHERE parent_id = ? AND id != ? AND position >= ? "
                     "AND deleted_at IS NULL",
                     {*new_parent, id, new_position})
        : db.execute("UPDATE nodes SET position = position + 1 WHERE parent_id IS NULL AND book_id = ? AND id != ? "
                     "AND position >= ? AND deleted_at IS NULL",
                     {node.book_id, id, new_position});
    if (!shifted)
        return sql_failure(shifted.error());
    return {};
}

// The node to move, and its new parent's type (none at the root level) once the new
// parent passed its checks.
struct MoveFrom {
    NodeRow node;
    std::optional<std::string> parent_type;
};

[[nodiscard]] std::expected<MoveFrom, std::string> read_move(Connection& db, const std::string& id, const Parent& new_parent)
{
    auto node = read_node(db, id);
    if (!node)
        return std::unexpected(std::move(node.error()));
    MoveFrom from{std::move(*node), std::nullopt};
    if (new_parent) {
        auto parent = check_parent(db, id, from.node.book_id, *new_parent);
        if (!parent)
            return std::unexpected(std::move(parent.error()));
        from.parent_type = std::move(parent->type);
    }
    return from;
}

[[nodiscard]] MoveStep move_in(Connection& db, const std::string& id, const Parent& new_parent, std::int64_t new_position)
{
    auto from = read_move(db, id, new_parent);
    if (!from)
        return std::unexpected(std::move(from.error()));
    const auto& node = from->node;
    if (!may_hang(Placing::Moved, node.type, from->parent_type))
        return std::unexpected(invalid_hierarchy(node.type));

    return rehang(db, id, node, new_parent, new_position,
                  "UPDATE nodes SET parent_id = ?, position = ?, updated_at = ? WHERE id = ?",
                  {new_parent, new_position, utils::utc_now_text(), id});
}

// The live children of `id` that would no longer nest under it as a `new_type`. A
// chapter's sections become chapters when it becomes a part; any other child that does
// not fit its parent's new type stops the conversion.
[[nodiscard]] MoveStep check_children_fit(Connection& db, const std::string& id, std::string_view old_type, std::string_view new_type)
{
    auto rows = db.fetch_all("SELECT type FROM nodes WHERE parent_id = ? AND deleted_at IS NULL", {id});
    if (!rows)
        return sql_failure(rows.error());
    for (const auto& row : *rows) {
        auto child = row.get<std::string>("type").value_or(std::string());
        if (old_type == "chapter" && new_type == "part" && child == "section")
            child = "chapter";
        if (may_hang(Placing::Added, child, std::string(new_type)))
            continue;
        if (old_type == "chapter")
            return std::unexpected(std::string(chapter_has_children));
        return std::unexpected("Cannot convert: this " + std::string(old_type) + " has " + child
                               + "s below it. Move or delete them first.");
    }
    return {};
}

[[nodiscard]] MoveStep convert_in(Connection& db, const std::string& id, const std::string& new_type, const Parent& new_parent,
                std::int64_t new_position)
{
    auto from = read_move(db, id, new_parent);
    if (!from)
        return std::unexpected(std::move(from.error()));
    const auto& node = from->node;
    if (!may_hang(Placing::Added, new_type, from->parent_type))
        return std::unexpected(invalid_hierarchy(new_type));
    if (auto fit = check_children_fit(db, id, node.type, new_type); !fit)
        return fit;

    if (node.type == "chapter" && new_type == "part") {
        // The chapter's live sections become the chapters of the new part.
        if (auto r = db.execute("UPDATE nodes SET type = 'chapter' WHERE parent_id = ? AND type = 'section' "
                                "AND deleted_at IS NULL",
                                {id});
            !r)
            return sql_failure(r.error());
    }

    return rehang(db, id, node, new_parent, new_position,
                  "UPDATE nodes SET type = ?, parent_id = ?, position = ?, updated_at = ? WHERE id = ?",
                  {new_type, new_parent, new_position, utils::utc_now_text(), id});
}

// Runs one move in a transaction: all of it, or nothing when any step fails.
template <class Fn>
[[nodiscard]] lib::CommandResult in_transaction(const platform::sql::Pool& pool, Fn&& fn)
{
    TRY_SQL(tx, WriteTransaction::begin(pool));
    if (auto done = fn(*tx); !done)
        return std::unexpected(std::move(done.error()));
    TRY_EXEC(tx.commit());
    return null_result();
}

[[nodiscard]] lib::CommandResult move_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(new_parent, call.optional_arg<std::string>("newParentId"));
    TRY_ARG(new_position, call.arg<std::int64_t>("newPosition"));
    TRY_CHECK(check_position(new_position));
    TRY_POOL(pool, call);
    return in_transaction(pool, [&](Connection& db) { return move_in(db, id, new_parent, new_position); });
}

[[nodiscard]] lib::CommandResult convert_and_move_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(new_type, call.arg<std::string>("newType"));
    TRY_ARG(new_parent, call.optional_arg<std::string>("newParentId"));
    TRY_ARG(new_position, call.arg<std::int64_t>("newPosition"));
    TRY_CHECK(check_node_type(new_type));
    TRY_CHECK(check_position(new_position));
    TRY_POOL(pool, call);
    return in_transaction(pool,
                          [&](Connection& db) { return convert_in(db, id, new_type, new_parent, new_position); });
}

constexpr lib::CommandSpec node_moves_specs[] = {
    {"move_node", lib::RunsOn::Task, move_node, "move the node"},
    {"convert_and_move_node", lib::RunsOn::Task, convert_and_move_node, "convert the node"},
};

} // namespace

std::span<const lib::CommandSpec> node_move_commands() { return node_moves_specs; }

} // namespace folvane::commands::db
