// backup_stream.cpp - a book's outline in reading order: the book's nodes read in one
// pass in sibling order, walked depth first here, and each node's text read as the walk
// meets it, so that no text waits in memory.

#include "backup_stream.hpp"

#include "folvane/commands/backup/backup_markdown.hpp"
#include "folvane/store/store_checks.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

namespace folvane::commands::backup {

namespace {

// The book's nodes in sibling order: by position, then by age (the order of their rows).
// The table has no index on the book or the parent, so one pass over it gathers them all.
constexpr std::string_view book_nodes
    = "SELECT id, type, title, parent_id FROM nodes WHERE book_id = ?1 ORDER BY position, rowid";
constexpr std::string_view node_text = "SELECT content FROM contents WHERE node_id = ?1";

// A node id as the statements compare it: its storage class and its bytes (an id is a
// text, as the column makes it, unless a blob was stored). None for NULL, which equals
// nothing.
std::optional<std::string> id_key(const platform::sql::CellView& cell)
{
    std::string key;
    switch (cell.storage) {
    case platform::sql::StorageClass::Text:
        key.push_back('t');
        key.append(cell.bytes);
        return key;
    case platform::sql::StorageClass::Blob:
        key.push_back('b');
        key.append(cell.bytes);
        return key;
    case platform::sql::StorageClass::Integer:
        return 'i' + std::to_string(cell.integer);
    case platform::sql::StorageClass::Real:
        return 'r' + std::to_string(cell.real);
    case platform::sql::StorageClass::Null:
        break;
    }
    return std::nullopt;
}

// The id again as a value to look its text up by: the same storage class and bytes.
platform::sql::Value id_value(const platform::sql::CellView& cell)
{
    switch (cell.storage) {
    case platform::sql::StorageClass::Text:
        return platform::sql::Value(std::string(cell.bytes));
    case platform::sql::StorageClass::Blob: {
        const auto* data = reinterpret_cast<const std::byte*>(cell.bytes.data());
        return platform::sql::Value::blob(platform::sql::Blob(data, data + cell.bytes.size()));
    }
    case platform::sql::StorageClass::Integer:
        return platform::sql::Value(cell.integer);
    case platform::sql::StorageClass::Real:
        return platform::sql::Value(cell.real);
    case platform::sql::StorageClass::Null:
        break;
    }
    return platform::sql::Value();
}

// One node as read: its cells decoded (or the error a visit reports), its id to look
// its text up by, and its children in sibling order.
struct BookNode {
    platform::sql::Result<std::string> id;
    platform::sql::Result<std::string> type;
    platform::sql::Result<std::string> title;
    platform::sql::Value lookup;
    std::optional<std::string> key;
    std::optional<std::string> parent; // none at the root level
    const std::vector<std::size_t>* children = nullptr;
};

template <class T>
platform::sql::Result<std::string> owned(const platform::sql::Result<T>& cell)
{
    if (!cell)
        return std::unexpected(cell.error());
    return std::string(*cell);
}

} // namespace

std::expected<void, std::string> stream_outline(platform::sql::Connection& db, const std::string& book_id,
                                                const OutlineVisitor& visit)
{
    static_assert(max_walk_depth == db::max_outline_depth);
    std::vector<BookNode> nodes;
    std::vector<std::size_t> roots;
    auto read = db.each_row(book_nodes, {book_id}, [&](const platform::sql::RowView& row) {
        const auto id = row.cell(0);
        const auto parent = row.cell(3);
        if (parent.storage == platform::sql::StorageClass::Null)
            roots.push_back(nodes.size());
        nodes.push_back({owned(row.get_named<std::string_view>(0)), owned(row.get_named<std::string_view>(1)),
                         owned(row.get_named<std::string_view>(2)), id_value(id), id_key(id), id_key(parent)});
        return true;
    });
    if (!read)
        return std::unexpected(read.error().text());
    // The children of each of the book's nodes, in the order read: a parent of another
    // book, or none, leads nowhere.
    std::unordered_map<std::string, std::vector<std::size_t>> children;
    for (const auto& node : nodes)
        if (node.key)
            children.try_emplace(*node.key);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent)
            if (auto found = children.find(*nodes[i].parent); found != children.end())
                found->second.push_back(i);
    for (auto& node : nodes)
        if (node.key)
            node.children = &children.at(*node.key);

    // Depth first from the root level: one frame per level, each at its next sibling.
    // Each node has one parent, so the walk meets no node twice, and nodes that no root
    // leads to (a cycle) are not reached. A node below the depth limit ends the walk.
    struct Frame {
        const std::vector<std::size_t>* siblings;
        std::size_t next = 0;
    };
    std::vector<Frame> stack = {{&roots}};
    while (!stack.empty()) {
        auto& frame = stack.back();
        if (frame.next == frame.siblings->size()) {
            stack.pop_back();
            continue;
        }
        const auto level = stack.size();
        const auto& node = nodes[(*frame.siblings)[frame.next++]];
        if (!node.id)
            return std::unexpected(node.id.error().text());
        if (!node.type)
            return std::unexpected(node.type.error().text());
        if (!node.title)
            return std::unexpected(node.title.error().text());
        if (level > max_walk_depth)
            return std::unexpected(db::too_deep(book_id));
        // The visit is made while the text's row is at hand, or without a text when the
        // node has none. A text that does not read, or is empty, is no text.
        OutlineRow row{*node.id, *node.type, *node.title, static_cast<int>(level), std::nullopt};
        std::optional<std::expected<void, std::string>> visited;
        auto looked = db.each_row(node_text, {node.lookup}, [&](const platform::sql::RowView& content) {
            if (auto text = content.get_named<std::string_view>(0); text && !text->empty())
                row.text = *text;
            visited = visit(row);
            return false;
        });
        if (!looked)
            return std::unexpected(looked.error().text());
        if (!visited)
            visited = visit(row);
        if (!*visited)
            return std::unexpected(std::move(visited->error()));
        if (node.children && !node.children->empty())
            stack.push_back({node.children});
    }
    return {};
}

} // namespace folvane::commands::backup
