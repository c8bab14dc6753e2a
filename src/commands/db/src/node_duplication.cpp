// node_duplication.cpp - duplicate_node and duplicate_book as commands, and the copy of
// a node with its live subtree, placed right after it.
//
// The subtree is read in full before anything is written, so a copy never lands among the
// nodes being copied, and a node met twice is copied once.

#include "folvane/commands/db/duplication.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"
#include "folvane/records/default_zone.hpp"
#include "folvane/records/row_codec.hpp"
#include "folvane/utils/time_text.hpp"
#include "folvane/utils/uuid.hpp"

#include <unordered_map>
#include <unordered_set>

namespace folvane::commands::db {

namespace {

using platform::sql::Connection;
using platform::sql::Row;
using records::read_or;
using Step = platform::sql::Result<void>;

constexpr std::string_view insert_node
    = "INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, updated_at, "
      "book_id, zone, subtype) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)";

// What a copy takes over of a node row. Reading never fails: a column that cannot be
// read takes its empty, zero or absent value, the zone "body".
struct NodeValues {
    std::string type;
    std::string title;
    std::int64_t position = 0;
    std::string zone;
    std::optional<std::string> subtype;
    std::optional<std::int64_t> word_goal;
};

NodeValues node_values(const Row& row)
{
    return {
        .type = read_or<std::string>(row, "type", ""),
        .title = read_or<std::string>(row, "title", ""),
        .position = read_or<std::int64_t>(row, "position", 0),
        .zone = records::default_zone(row.get<std::string>("zone")),
        .subtype = read_or<std::optional<std::string>>(row, "subtype", std::nullopt),
        .word_goal = read_or<std::optional<std::int64_t>>(row, "word_goal", std::nullopt),
    };
}

// One node of the source subtree, as the copy needs it.
struct SourceNode {
    std::string id;
    NodeValues values;
    std::size_t parent = 0; // index of the parent in the subtree list; the top node has none
};

// The live subtree below `top`, parents before children (level by level, each level by
// position), read in full before anything is written: the copies never show up as
// children of the nodes being copied, and a node met twice (parent links that form a
// cycle, a node that is its own parent) is taken once. The book's live nodes come in one
// query; the walk runs in memory, however deep the subtree.
[[nodiscard]] std::expected<std::vector<SourceNode>, std::string> read_subtree(Connection& db, const std::string& top,
                                                                 const NodeValues& top_values,
                                                                 const std::string& book_id)
{
    auto rows = db.fetch_all("SELECT id, parent_id, type, title, position, zone, subtype, word_goal FROM nodes "
                             "WHERE book_id = ? AND deleted_at IS NULL ORDER BY position, rowid",
                             {book_id});
    if (!rows)
        return std::unexpected(rows.error().text());
    std::unordered_map<std::string, std::vector<const Row*>> children;
    for (const auto& row : *rows) {
        if (auto parent = read_or<std::optional<std::string>>(row, "parent_id", std::nullopt))
            children[*parent].push_back(&row);
    }
    std::vector<SourceNode> nodes = {{top, top_values, 0}};
    std::unordered_set<std::string> seen = {top};
    std::size_t level_start = 0;
    for (std::size_t depth = 0; level_start < nodes.size(); ++depth) {
        if (depth > max_outline_depth)
            return std::unexpected(too_deep(top));
        const std::size_t level_end = nodes.size();
        for (std::size_t at = level_start; at < level_end; ++at) {
            const auto found = children.find(nodes[at].id);
            if (found == children.end())
                continue;
            for (const Row* row : found->second) {
                auto id = read_or<std::string>(*row, "id", "");
                if (!seen.insert(id).second)
                    continue;
                nodes.push_back({std::move(id), node_values(*row), at});
            }
        }
        level_start = level_end;
    }
    return nodes;
}

// The source's live content row, when it has one, under the copy's id.
Step copy_content(Connection& db, const std::string& source_id, const std::string& new_id, const std::string& stamp)
{
    auto row = db.fetch_optional("SELECT content, word_count FROM contents WHERE node_id = ? AND deleted_at IS NULL",
                                 {source_id});
    if (!row)
        return std::unexpected(row.error());
    if (!*row)
        return {};
    auto r = db.execute("INSERT INTO contents (node_id, content, word_count, updated_at) VALUES (?, ?, ?, ?)",
                        {new_id, read_or<std::string>(**row, "content", ""),
                         read_or<std::int64_t>(**row, "word_count", 0), stamp});
    if (!r)
        return std::unexpected(r.error());
    return {};
}

// Failures are the SQL layer's texts; "Node not found" is the one refusal of its own.
[[nodiscard]] std::expected<void, std::string> duplicate(const platform::sql::Pool& pool, const std::string& id)
{
    auto sql = [](const platform::sql::Error& e) { return std::unexpected(e.text()); };
    auto tx = WriteTransaction::begin(pool);
    if (!tx)
        return sql(tx.error());
    auto row = (*tx)->fetch_optional("SELECT type, title, parent_id, position, book_id, zone, subtype, word_goal "
                                     "FROM nodes WHERE id = ? AND deleted_at IS NULL",
                                     {id});
    if (!row)
        return sql(row.error());
    if (!*row)
        return std::unexpected(std::string("Node not found"));
    const auto top = node_values(**row);
    const auto parent = read_or<std::optional<std::string>>(**row, "parent_id", std::nullopt);
    const auto book_id = read_or<std::string>(**row, "book_id", "");
    auto subtree = read_subtree(**tx, id, top, book_id);
    if (!subtree)
        return std::unexpected(std::move(subtree.error()));

    // Room after the source; at the root level every zone of the book moves.
    auto shifted = parent
        ? (*tx)->execute("UPDATE nodes SET position = position + 1 WHERE parent_id = ? AND position > ? "
                         "AND deleted_at IS NULL",
                         {*parent, top.position})
        : (*tx)->execute("UPDATE nodes SET position = position + 1 WHERE parent_id IS NULL AND book_id = ? "
                         "AND position > ? AND deleted_at IS NULL",
                         {book_id, top.position});
    if (!shifted)
        return sql(shifted.error());

    const auto stamp = utils::utc_now_text();
    std::vector<std::string> copies;
    copies.reserve(subtree->size());
    for (std::size_t i = 0; i < subtree->size(); ++i) {
        const auto& source = (*subtree)[i];
        const bool is_top = i == 0;
        copies.push_back(utils::new_uuid_v4());
        const auto& node = source.values;
        auto inserted = (*tx)->execute(
            insert_node, {copies.back(), node.type, is_top ? node.title + " Copy" : node.title,
                          is_top ? parent : std::optional(copies[source.parent]),
                          is_top ? node.position + 1 : node.position, node.word_goal, stamp, stamp, book_id, node.zone,
                          node.subtype});
        if (!inserted)
            return sql(inserted.error());
        if (auto r = copy_content(**tx, source.id, copies.back(), stamp); !r)
            return sql(r.error());
    }
    if (auto r = tx->commit(); !r)
        return sql(r.error());
    return {};
}

[[nodiscard]] lib::CommandResult duplicate_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_POOL(pool, call);
    if (auto done = duplicate(pool, id); !done)
        return std::unexpected(std::move(done.error()));
    return null_result();
}

[[nodiscard]] lib::CommandResult duplicate_book(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(new_id, call.arg<std::string>("newId"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_CHECK(check_book_id(new_id));
    TRY_CHECK(check_time(now));
    TRY_POOL(pool, call);
    auto book = copy_book(call.app(), pool, id, new_id, now);
    if (!book)
        return std::unexpected(std::move(book.error()));
    return records::book_to_json(*book);
}

constexpr lib::CommandSpec node_duplication_specs[] = {
    {"duplicate_node", lib::RunsOn::Task, duplicate_node, "duplicate the node"},
    {"duplicate_book", lib::RunsOn::Task, duplicate_book, "duplicate the book"},
};

} // namespace

std::span<const lib::CommandSpec> duplication_commands() { return node_duplication_specs; }

} // namespace folvane::commands::db
