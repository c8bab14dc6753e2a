#include "folvane/commands/db/nodes.hpp"

#include "folvane/commands/db/command_support.hpp"
#include "folvane/records/record_args.hpp"
#include "folvane/commands/db/write_transaction.hpp"

#include "folvane/lib/error_log.hpp"
#include "folvane/records/outline_node.hpp"
#include "folvane/utils/time_text.hpp"

namespace folvane::commands::db {

namespace {

// Nodes of different parents interleave by position; the id keeps equal positions in
// a stable order.
constexpr std::string_view outline_query
    = "SELECT n.id, n.type, n.title, n.parent_id, n.position, n.collapsed, n.word_goal, n.created_at, n.updated_at, "
      "n.book_id, COALESCE(c.word_count, 0) AS word_count, COALESCE(n.zone, 'body') AS zone, n.subtype "
      "FROM nodes n LEFT JOIN contents c ON c.node_id = n.id "
      "WHERE n.book_id = ? AND n.deleted_at IS NULL ORDER BY n.position, n.rowid";

lib::CommandResult get_nodes(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    // The editor has this book open from now on, whether or not the read succeeds.
    call.state().set_open_book_id(book_id);
    TRY_POOL(pool, call);
    TRY_SQL(rows, pool.fetch_all(outline_query, {book_id}));
    lib::Json out = lib::Json::array();
    for (const auto& row : rows) {
        TRY_SQL(node, records::outline_node_from_row(row));
        out.push_back(records::outline_node_to_json(records::to_outline_node(std::move(node))));
    }
    return out;
}

// The statement's failure is written to the error log under the command's name too.
lib::CommandResult logged(lib::CommandCall& call, platform::sql::Result<platform::sql::ExecResult> result)
{
    if (!result) {
        lib::write_error_log(call.app(), call.command(), result.error().text());
        return std::unexpected(result.error().text());
    }
    return null_result();
}

lib::CommandResult add_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(node_type, call.arg<std::string>("nodeType"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(parent_id, call.optional_arg<std::string>("parentId"));
    TRY_ARG(position, call.arg<std::int64_t>("position"));
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(subtype, call.optional_arg<std::string>("subtype"));
    TRY_POOL(pool, call);
    return logged(call, pool.execute("INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, "
                                     "created_at, updated_at, book_id, subtype) "
                                     "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)",
                                     {id, node_type, title, parent_id, position, now, now, book_id, subtype}));
}

lib::CommandResult add_front_matter_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(subtype, call.arg<std::string>("subtype"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(position, call.arg<std::int64_t>("position"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_POOL(pool, call);
    TRY_EXEC(pool.execute("INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, "
                          "updated_at, book_id, zone, subtype) "
                          "VALUES (?, 'section', ?, NULL, ?, 0, 0, ?, ?, ?, 'front_matter', ?)",
                          {id, title, position, now, now, book_id, subtype}));
    return null_result();
}

lib::CommandResult rename_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_POOL(pool, call);
    return logged(call, pool.execute("UPDATE nodes SET title = ?, updated_at = ? WHERE id = ?", {title, now, id}));
}

lib::CommandResult update_node_subtype(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(subtype, call.optional_arg<std::string>("subtype"));
    TRY_POOL(pool, call);
    TRY_EXEC(pool.execute("UPDATE nodes SET subtype = ?, updated_at = ? WHERE id = ?",
                          {subtype, utils::utc_now_text(), id}));
    return null_result();
}

// All entries or none; a later entry for the same id wins.
lib::CommandResult set_node_positions(lib::CommandCall& call)
{
    TRY_ARG(positions, call.arg<std::vector<records::PositionUpdate>>("positions"));
    TRY_POOL(pool, call);
    if (positions.empty())
        return null_result();
    TRY_SQL(tx, WriteTransaction::begin(pool));
    for (const auto& entry : positions)
        TRY_EXEC(tx->execute("UPDATE nodes SET position = ? WHERE id = ?", {entry.position, entry.id}));
    TRY_EXEC(tx.commit());
    return null_result();
}

lib::CommandResult set_collapsed(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(collapsed, call.arg<bool>("collapsed"));
    TRY_POOL(pool, call);
    TRY_EXEC(pool.execute("UPDATE nodes SET collapsed = ? WHERE id = ?", {collapsed ? 1 : 0, id}));
    return null_result();
}

constexpr lib::CommandSpec specs[] = {
    {"get_nodes", lib::RunsOn::Task, get_nodes},
    {"add_node", lib::RunsOn::Task, add_node},
    {"add_front_matter_node", lib::RunsOn::Task, add_front_matter_node},
    {"rename_node", lib::RunsOn::Task, rename_node},
    {"update_node_subtype", lib::RunsOn::Task, update_node_subtype},
    {"set_node_positions", lib::RunsOn::Task, set_node_positions},
    {"set_collapsed", lib::RunsOn::Task, set_collapsed},
};

} // namespace

std::span<const lib::CommandSpec> node_commands() { return specs; }

} // namespace folvane::commands::db
