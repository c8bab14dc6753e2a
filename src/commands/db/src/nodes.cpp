// nodes.cpp - the outline commands: read, add (front-matter pages too), rename, reorder
// and fold the parts, chapters and sections of a book, and change a page's kind.

#include "folvane/commands/db/nodes.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"
#include "folvane/records/record_args.hpp"
#include "outline_rules.hpp"

#include "folvane/records/json_text.hpp"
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

// Sends the outline as ready JSON text, in the order outline_query gives. The book id is not
// checked against the books: one that matches nothing selects no rows instead of being refused.
[[nodiscard]] lib::CommandResult get_nodes(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    // The editor has this book open from now on, whether or not the read succeeds.
    call.state().set_open_book_id(book_id);
    TRY_POOL(pool, call);
    // Written straight from the rows: a long outline builds no tree.
    TRY_SQL(nodes, records::json_array_pieces_of_rows<records::OutlineNode>(pool, outline_query, {book_id}));
    return lib::CommandReply::text(std::move(nodes));
}

// The page makes node ids itself; a second node under a taken id is refused in its
// words rather than the primary key's.
[[nodiscard]] Check check_new_id(platform::sql::Connection& db, const std::string& id)
{
    // Two answers are unpacked here: the outer one says whether the query ran, the inner one
    // whether the id is taken. Testing only the outer one would let a taken id through to the
    // insert.
    auto exists = row_exists(db, "nodes", id);
    if (!exists)
        return std::unexpected(exists.error().text());
    if (*exists)
        return std::unexpected("A node with the id " + id + " already exists");
    return {};
}

// Adds one part, chapter or section. Arguments are checked first, then the book, the id and the
// parent inside the transaction, and the row is inserted last. The position is stored as given and
// no sibling is shifted, unlike in rehang, so two siblings may share a position; outline_query
// then orders them by rowid.
[[nodiscard]] lib::CommandResult add_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(node_type, call.arg<std::string>("nodeType"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(parent_id, call.optional_arg<std::string>("parentId"));
    TRY_ARG(position, call.arg<std::int64_t>("position"));
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_ARG(subtype, call.optional_arg<std::string>("subtype"));
    TRY_CHECK(check_node_type(node_type));
    TRY_CHECK(check_position(position));
    TRY_CHECK(check_time(now));
    TRY_POOL(pool, call);
    // The checks and the insert see one state of the outline.
    TRY_SQL(tx, WriteTransaction::begin(pool));
    // The book goes first because check_parent below compares the parent's book with this id.
    TRY_CHECK(check_book(*tx, book_id));
    TRY_CHECK(check_new_id(*tx, id));
    // Stays empty when no parent is given, which may_hang reads as the root level. With no parent
    // a chapter passes, since it is being added, while a section is refused.
    std::optional<std::string> parent_type;
    if (parent_id) {
        auto parent = check_parent(*tx, id, book_id, *parent_id);
        if (!parent)
            return std::unexpected(std::move(parent.error()));
        parent_type = std::move(parent->type);
    }
    if (!may_hang(Placing::Added, node_type, parent_type))
        return std::unexpected(invalid_hierarchy(node_type));
    // The caller's one time fills both created_at and updated_at. No zone is named here;
    // outline_query reports a null zone as 'body'.
    TRY_EXEC(tx->execute("INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, "
                         "created_at, updated_at, book_id, subtype) "
                         "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)",
                         {id, node_type, title, parent_id, position, now, now, book_id, subtype}));
    TRY_EXEC(tx.commit());
    return null_result();
}

// Adds a front-matter page: a section at the root level, with a required subtype. may_hang is
// deliberately absent, as it refuses any section without a parent; type, parent and zone are fixed
// in the SQL, so the caller cannot use this command to place another kind of node.
[[nodiscard]] lib::CommandResult add_front_matter_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(subtype, call.arg<std::string>("subtype"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(position, call.arg<std::int64_t>("position"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_CHECK(check_position(position));
    TRY_CHECK(check_time(now));
    TRY_POOL(pool, call);
    TRY_SQL(tx, WriteTransaction::begin(pool));
    TRY_CHECK(check_book(*tx, book_id));
    TRY_CHECK(check_new_id(*tx, id));
    TRY_EXEC(tx->execute("INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, "
                         "updated_at, book_id, zone, subtype) "
                         "VALUES (?, 'section', ?, NULL, ?, 0, 0, ?, ?, ?, 'front_matter', ?)",
                         {id, title, position, now, now, book_id, subtype}));
    TRY_EXEC(tx.commit());
    return null_result();
}

// The result of the update itself goes to check_changed with the id, so no separate read or
// transaction is needed for this single statement.
[[nodiscard]] lib::CommandResult rename_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_CHECK(check_time(now));
    TRY_POOL(pool, call);
    TRY_CHECK(check_changed(pool.execute("UPDATE nodes SET title = ?, updated_at = ? WHERE id = ?", {title, now, id}),
                            "Node", id));
    return null_result();
}

// Leaving out the subtype stores NULL and so clears the kind. The time is taken here, not sent by
// the caller as in rename_node.
[[nodiscard]] lib::CommandResult update_node_subtype(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(subtype, call.optional_arg<std::string>("subtype"));
    TRY_POOL(pool, call);
    TRY_CHECK(check_changed(pool.execute("UPDATE nodes SET subtype = ?, updated_at = ? WHERE id = ?",
                                         {subtype, utils::utc_now_text(), id}),
                            "Node", id));
    return null_result();
}

// All entries or none; a later entry for the same id wins.
[[nodiscard]] lib::CommandResult set_node_positions(lib::CommandCall& call)
{
    TRY_ARG(positions, call.arg<std::vector<records::PositionUpdate>>("positions"));
    // The whole list is checked before the transaction opens, so a bad position in the last entry
    // costs no write.
    for (const auto& entry : positions)
        TRY_CHECK(check_position(entry.position));
    TRY_POOL(pool, call);
    // An empty list succeeds without opening a write transaction, but only once the pool has been
    // obtained.
    if (positions.empty())
        return null_result();
    TRY_SQL(tx, WriteTransaction::begin(pool));
    // Updates run in list order, which is what lets a later entry win: (a, 0), (b, 1), (a, 2)
    // leaves a at 2 and b at 1. An entry that fails its check returns before the commit. Neither
    // siblings nor updated_at are touched, so the caller must send every position it wants
    // changed.
    for (const auto& entry : positions)
        TRY_CHECK(check_changed(tx->execute("UPDATE nodes SET position = ? WHERE id = ?", {entry.position, entry.id}),
                                "Node", entry.id));
    TRY_EXEC(tx.commit());
    return null_result();
}

// Folding is stored as 1 or 0 and leaves updated_at alone, so opening and closing a node does not
// count as an edit of it.
[[nodiscard]] lib::CommandResult set_collapsed(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(collapsed, call.arg<bool>("collapsed"));
    TRY_POOL(pool, call);
    TRY_CHECK(check_changed(pool.execute("UPDATE nodes SET collapsed = ? WHERE id = ?", {collapsed ? 1 : 0, id}),
                            "Node", id));
    return null_result();
}

constexpr lib::CommandSpec nodes_specs[] = {
    {"get_nodes", lib::RunsOn::Task, get_nodes, "read the outline"},
    {"add_node", lib::RunsOn::Task, add_node, "add the node"},
    {"add_front_matter_node", lib::RunsOn::Task, add_front_matter_node, "add the front-matter page"},
    {"rename_node", lib::RunsOn::Task, rename_node, "rename the node"},
    {"update_node_subtype", lib::RunsOn::Task, update_node_subtype, "change the kind of the page"},
    {"set_node_positions", lib::RunsOn::Task, set_node_positions, "reorder the outline"},
    {"set_collapsed", lib::RunsOn::Task, set_collapsed, "fold the node"},
};

} // namespace

// The span only views nodes_specs, which has static storage, so it stays valid for the whole run
// of the program.
std::span<const lib::CommandSpec> node_commands() { return nodes_specs; }

} // namespace folvane::commands::db
