#include "folvane/commands/db/nodes.hpp"

#include "folvane/commands/db/command_support.hpp"
#include "folvane/commands/db/write_transaction.hpp"

#include "folvane/records/id_rows.hpp"
#include "folvane/utils/time_text.hpp"

#include <unordered_set>

namespace folvane::commands::db {

namespace {

using platform::sql::Connection;
using Parent = std::optional<std::string>; // absent: the root level of the book

constexpr std::string_view move_into_itself
    = "Invalid move: a node cannot be placed under itself or one of its descendants";
constexpr std::string_view move_into_other_book = "Invalid move: the new parent belongs to another book";
constexpr std::string_view chapter_has_children
    = "Cannot convert: this chapter has sections. Move or delete them first.";

std::string invalid_hierarchy(std::string_view type)
{
    return "Invalid hierarchy: a " + std::string(type) + " cannot be placed here";
}

// What a move needs of a node's own row. A value that cannot be read counts as the
// empty type, no book or the root level.
struct NodeRow {
    std::string type;
    std::optional<std::string> book_id;
    Parent parent_id;
};

NodeRow node_row_from(const platform::sql::Row& row)
{
    return {
        .type = row.get<std::string>("type").value_or(std::string()),
        .book_id = row.get<std::optional<std::string>>("book_id").value_or(std::nullopt),
        .parent_id = row.get<std::optional<std::string>>("parent_id").value_or(std::nullopt),
    };
}

constexpr std::string_view node_row_query = "SELECT type, book_id, parent_id FROM nodes WHERE id = ?";

// A failure of the move: the SQL layer's text or one of the refusals above.
using Step = std::expected<void, std::string>;

std::unexpected<std::string> sql_failure(const platform::sql::Error& e) { return std::unexpected(e.text()); }

// Refuses a parent of another book, and a parent that is the node itself or lies below
// it (found by walking up from the parent; a cycle already in the data ends the walk).
Step check_new_parent(Connection& db, const std::string& id, const NodeRow& node, const std::string& parent_id,
                      const NodeRow& parent)
{
    if (parent.book_id != node.book_id)
        return std::unexpected(std::string(move_into_other_book));
    std::unordered_set<std::string> seen;
    Parent current = parent_id;
    while (current && seen.insert(*current).second) {
        if (*current == id)
            return std::unexpected(std::string(move_into_itself));
        auto row = db.fetch_optional("SELECT parent_id FROM nodes WHERE id = ?", {*current});
        if (!row)
            return sql_failure(row.error());
        if (!*row)
            break;
        current = (*row)->get<std::optional<std::string>>("parent_id").value_or(std::nullopt);
    }
    return {};
}

// Re-hanging: the node's own update (given by the caller), then, when the parent
// changed, the old siblings numbered again from 0, then the new siblings at or after
// the new position moved up by one. At the root level the siblings are those of the
// node's own book.
Step rehang(Connection& db, const std::string& id, const NodeRow& node, const Parent& new_parent,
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

bool fits(std::string_view type, const std::optional<std::string>& parent_type)
{
    if (!parent_type)
        return type == "part";
    return (type == "chapter" && *parent_type == "part") || (type == "section" && *parent_type == "chapter");
}

Step move_in(Connection& db, const std::string& id, const Parent& new_parent, std::int64_t new_position)
{
    auto row = db.fetch_one(node_row_query, {id});
    if (!row)
        return sql_failure(row.error());
    const auto node = node_row_from(*row);

    std::optional<std::string> parent_type;
    if (new_parent) {
        auto parent_row = db.fetch_one(node_row_query, {*new_parent});
        if (!parent_row)
            return sql_failure(parent_row.error());
        const auto parent = node_row_from(*parent_row);
        if (auto checked = check_new_parent(db, id, node, *new_parent, parent); !checked)
            return checked;
        parent_type = parent.type;
    }
    if (!fits(node.type, parent_type))
        return std::unexpected(invalid_hierarchy(node.type));

    return rehang(db, id, node, new_parent, new_position,
                  "UPDATE nodes SET parent_id = ?, position = ?, updated_at = ? WHERE id = ?",
                  {new_parent, new_position, utils::utc_now_text(), id});
}

Step convert_in(Connection& db, const std::string& id, const std::string& new_type, const Parent& new_parent,
                std::int64_t new_position)
{
    auto row = db.fetch_one(node_row_query, {id});
    if (!row)
        return sql_failure(row.error());
    const auto node = node_row_from(*row);

    if (new_parent) {
        // A parent that does not exist is refused by the foreign key of the update below.
        auto parent_row = db.fetch_optional(node_row_query, {*new_parent});
        if (!parent_row)
            return sql_failure(parent_row.error());
        if (*parent_row) {
            if (auto checked = check_new_parent(db, id, node, *new_parent, node_row_from(**parent_row)); !checked)
                return checked;
        }
    }

    if (node.type == "chapter" && new_type == "section") {
        auto count = db.fetch_one("SELECT COUNT(*) FROM nodes WHERE parent_id = ? AND deleted_at IS NULL", {id});
        if (!count)
            return sql_failure(count.error());
        if (count->get_at<std::int64_t>(0).value_or(0) > 0)
            return std::unexpected(std::string(chapter_has_children));
    } else if (node.type == "chapter" && new_type == "part") {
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
lib::CommandResult in_transaction(const platform::sql::Pool& pool, Fn&& fn)
{
    TRY_SQL(tx, WriteTransaction::begin(pool));
    if (auto done = fn(*tx); !done)
        return std::unexpected(std::move(done.error()));
    TRY_EXEC(tx.commit());
    return null_result();
}

lib::CommandResult move_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(new_parent, call.optional_arg<std::string>("newParentId"));
    TRY_ARG(new_position, call.arg<std::int64_t>("newPosition"));
    TRY_POOL(pool, call);
    return in_transaction(pool, [&](Connection& db) { return move_in(db, id, new_parent, new_position); });
}

lib::CommandResult convert_and_move_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(new_type, call.arg<std::string>("newType"));
    TRY_ARG(new_parent, call.optional_arg<std::string>("newParentId"));
    TRY_ARG(new_position, call.arg<std::int64_t>("newPosition"));
    TRY_POOL(pool, call);
    return in_transaction(pool,
                          [&](Connection& db) { return convert_in(db, id, new_type, new_parent, new_position); });
}

constexpr lib::CommandSpec specs[] = {
    {"move_node", lib::RunsOn::Task, move_node},
    {"convert_and_move_node", lib::RunsOn::Task, convert_and_move_node},
};

} // namespace

std::span<const lib::CommandSpec> node_move_commands() { return specs; }

} // namespace folvane::commands::db
