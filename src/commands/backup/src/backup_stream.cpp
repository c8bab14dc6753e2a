// backup_stream.cpp - a book's outline in reading order, from one recursive query whose
// rows arrive as a depth-first walk, so that no text waits in memory.

#include "backup_stream.hpp"

#include "folvane/commands/backup/backup_markdown.hpp"
#include "folvane/store/store_checks.hpp"

namespace folvane::commands::backup {

namespace {

// The queue of the recursive part pops the deepest node first, and among those (always
// siblings) the one of the lowest position, then the oldest row: a depth-first walk.
// Rows one level beyond the limit come through only to be refused. The book's nodes are
// gathered first in one pass over the table, which has no index on the book or the
// parent: the walk then searches only them, where a search of the whole table would
// pass over every book's nodes again to index them.
constexpr std::string_view reading_order
    = "WITH RECURSIVE book(id, type, title, parent_id, position, seq) AS MATERIALIZED ("
      "SELECT id, type, title, parent_id, position, rowid FROM nodes WHERE book_id = ?1), "
      "tree(id, type, title, level, position, seq) AS ("
      "SELECT id, type, title, 1, position, seq FROM book WHERE parent_id IS NULL "
      "UNION ALL "
      "SELECT n.id, n.type, n.title, tree.level + 1, n.position, n.seq FROM tree JOIN book n "
      "ON n.parent_id = tree.id WHERE tree.level <= ?2 "
      "ORDER BY 4 DESC, 5, 6) "
      "SELECT id, type, title, level, (SELECT content FROM contents WHERE node_id = tree.id) AS content "
      "FROM tree";

} // namespace

std::expected<void, std::string> stream_outline(platform::sql::Connection& db, const std::string& book_id,
                                                const OutlineVisitor& visit)
{
    static_assert(max_walk_depth == db::max_outline_depth);
    std::optional<std::string> failure;
    auto fail = [&](std::string text) {
        failure = std::move(text);
        return false;
    };
    auto stepped = db.each_row(reading_order, {book_id, static_cast<std::int64_t>(max_walk_depth)},
                               [&](const platform::sql::RowView& row) {
                                   OutlineRow node;
                                   auto id = row.get_named<std::string_view>(0);
                                   auto type = row.get_named<std::string_view>(1);
                                   auto title = row.get_named<std::string_view>(2);
                                   auto level = row.get_named<std::int64_t>(3);
                                   if (!id)
                                       return fail(id.error().text());
                                   if (!type)
                                       return fail(type.error().text());
                                   if (!title)
                                       return fail(title.error().text());
                                   if (!level)
                                       return fail(level.error().text());
                                   if (*level > static_cast<std::int64_t>(max_walk_depth))
                                       return fail(db::too_deep(book_id));
                                   node = {*id, *type, *title, static_cast<int>(*level), std::nullopt};
                                   // A text that does not read, or is empty, is no text.
                                   if (auto text = row.get_named<std::string_view>(4); text && !text->empty())
                                       node.text = *text;
                                   if (auto visited = visit(node); !visited)
                                       return fail(std::move(visited.error()));
                                   return true;
                               });
    if (!stepped)
        return std::unexpected(stepped.error().text());
    if (failure)
        return std::unexpected(std::move(*failure));
    return {};
}

} // namespace folvane::commands::backup
