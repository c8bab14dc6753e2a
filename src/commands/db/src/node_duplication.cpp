#include "folvane/commands/db/duplication.hpp"

#include "folvane/commands/db/command_support.hpp"
#include "folvane/commands/db/write_transaction.hpp"
#include "folvane/records/default_zone.hpp"
#include "folvane/records/row_codec.hpp"
#include "folvane/utils/time_text.hpp"
#include "folvane/utils/uuid.hpp"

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

// The rows of one duplication: its connection, the book and the one time stamp.
struct Copier {
    Connection& db;
    std::string book_id;
    std::string stamp;
    std::unordered_set<std::string> copied; // sources already copied; ends a cycle of parent links

    Step insert(const std::string& new_id, const NodeValues& node, const std::string& title,
                const std::optional<std::string>& parent, std::int64_t position)
    {
        auto r = db.execute(insert_node, {new_id, node.type, title, parent, position, node.word_goal, stamp, stamp,
                                          book_id, node.zone, node.subtype});
        if (!r)
            return std::unexpected(r.error());
        return {};
    }

    // The source's live content row, when it has one, under the copy's id.
    Step copy_content(const std::string& source_id, const std::string& new_id)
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

    // Depth first: each child before its own children, each level by position.
    Step copy_children(const std::string& source_parent, const std::string& parent_copy)
    {
        auto rows = db.fetch_all("SELECT id, type, title, position, zone, subtype, word_goal FROM nodes "
                                 "WHERE parent_id = ? AND deleted_at IS NULL ORDER BY position",
                                 {source_parent});
        if (!rows)
            return std::unexpected(rows.error());
        for (const auto& row : *rows) {
            const auto source_id = read_or<std::string>(row, "id", "");
            if (!copied.insert(source_id).second)
                continue;
            const auto node = node_values(row);
            const auto new_id = utils::new_uuid_v4();
            if (auto r = insert(new_id, node, node.title, parent_copy, node.position); !r)
                return r;
            if (auto r = copy_content(source_id, new_id); !r)
                return r;
            if (auto r = copy_children(source_id, new_id); !r)
                return r;
        }
        return {};
    }
};

// Failures are the SQL layer's texts; "Node not found" is the one refusal of its own.
std::expected<void, std::string> duplicate(const platform::sql::Pool& pool, const std::string& id)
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
    const auto node = node_values(**row);
    const auto parent = read_or<std::optional<std::string>>(**row, "parent_id", std::nullopt);
    const auto book_id = read_or<std::string>(**row, "book_id", "");

    // Room after the source; at the root level every zone of the book moves.
    auto shifted = parent
        ? (*tx)->execute("UPDATE nodes SET position = position + 1 WHERE parent_id = ? AND position > ? "
                         "AND deleted_at IS NULL",
                         {*parent, node.position})
        : (*tx)->execute("UPDATE nodes SET position = position + 1 WHERE parent_id IS NULL AND book_id = ? "
                         "AND position > ? AND deleted_at IS NULL",
                         {book_id, node.position});
    if (!shifted)
        return sql(shifted.error());

    Copier copier{**tx, book_id, utils::utc_now_text(), {id}};
    const auto new_id = utils::new_uuid_v4();
    if (auto r = copier.insert(new_id, node, node.title + " Copy", parent, node.position + 1); !r)
        return sql(r.error());
    if (auto r = copier.copy_content(id, new_id); !r)
        return sql(r.error());
    if (auto r = copier.copy_children(id, new_id); !r)
        return sql(r.error());
    if (auto r = tx->commit(); !r)
        return sql(r.error());
    return {};
}

lib::CommandResult duplicate_node(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_POOL(pool, call);
    if (auto done = duplicate(pool, id); !done)
        return std::unexpected(std::move(done.error()));
    return null_result();
}

lib::CommandResult duplicate_book(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(new_id, call.arg<std::string>("newId"));
    TRY_ARG(now, call.arg<std::string>("now"));
    TRY_POOL(pool, call);
    auto book = copy_book(call.app(), pool, id, new_id, now);
    if (!book)
        return std::unexpected(std::move(book.error()));
    return records::book_to_json(*book);
}

constexpr lib::CommandSpec specs[] = {
    {"duplicate_node", lib::RunsOn::Task, duplicate_node},
    {"duplicate_book", lib::RunsOn::Task, duplicate_book},
};

} // namespace

std::span<const lib::CommandSpec> duplication_commands() { return specs; }

} // namespace folvane::commands::db
