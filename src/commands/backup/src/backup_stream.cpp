// backup_stream.cpp - a book's outline in reading order: the book's nodes read in one
// pass (their ids, types and titles kept), put in sibling order and walked depth first
// here, and each node's text read by its id as the walk meets it, so that no text waits
// in memory.

#include "backup_stream.hpp"

#include "folvane/commands/backup/backup_markdown.hpp"
#include "folvane/store/store_checks.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace folvane::commands::backup {

namespace {

// The book's nodes by age (the order of their rows), put in sibling order here: by
// position, then by age. The table has no index on the book or the parent, so one pass
// over it gathers them all.
constexpr std::string_view book_nodes = "SELECT rowid, id, parent_id, position, type, title FROM nodes "
                                        "WHERE book_id = ?1 ORDER BY rowid";
// A node's stored text, by the node's id as it is stored (a text or a blob).
constexpr std::string_view text_of_id = "SELECT content FROM contents WHERE node_id = ?1";
// The same for a node whose id is stored as a number (the column makes every number a
// text, so none is), compared as the column compares it.
constexpr std::string_view text_of_row
    = "SELECT content FROM contents WHERE node_id = (SELECT id FROM nodes WHERE rowid = ?1)";

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

// One column's cells of the book's nodes, one after another in one text: each its
// storage class and its bytes. Ids are compared by these keys as the statements compare
// them (an id is a text, as the column makes it, unless a blob was stored); NULL, which
// equals nothing, has none.
class IdKeys {
public:
    void add(const platform::sql::CellView& cell)
    {
        switch (cell.storage) {
        case platform::sql::StorageClass::Text:
            m_bytes.push_back('t');
            m_bytes.append(cell.bytes);
            break;
        case platform::sql::StorageClass::Blob:
            m_bytes.push_back('b');
            m_bytes.append(cell.bytes);
            break;
        case platform::sql::StorageClass::Integer:
            m_bytes.push_back('i');
            m_bytes.append(std::to_string(cell.integer));
            break;
        case platform::sql::StorageClass::Real:
            m_bytes.push_back('r');
            m_bytes.append(std::to_string(cell.real));
            break;
        case platform::sql::StorageClass::Null:
            break; // no bytes, not even a tag
        }
        m_ends.push_back(m_bytes.size());
    }
    [[nodiscard]] bool has(std::size_t i) const { return m_ends[i] != start(i); }
    // The key of a node's cell that is not NULL.
    [[nodiscard]] std::string_view key(std::size_t i) const
    {
        return {m_bytes.data() + start(i), m_ends[i] - start(i)};
    }
    // The cell as it was read, but for the value of a number (no decoding into text
    // needs it).
    [[nodiscard]] platform::sql::CellView cell(std::size_t i) const
    {
        using platform::sql::StorageClass;
        if (!has(i))
            return {};
        const auto k = key(i);
        const auto storage = k[0] == 't' ? StorageClass::Text
            : k[0] == 'b'                ? StorageClass::Blob
            : k[0] == 'i'                ? StorageClass::Integer
                                         : StorageClass::Real;
        return {.storage = storage, .bytes = k.substr(1)};
    }

private:
    [[nodiscard]] std::size_t start(std::size_t i) const { return i == 0 ? 0 : m_ends[i - 1]; }

    std::string m_bytes;
    std::vector<std::size_t> m_ends; // where each cell's bytes end
};

// The sign of i - r, exactly, for a real number r that is not NaN.
int compare_integer_real(std::int64_t i, double r)
{
    if (r < -0x1p63)
        return 1;
    if (r >= 0x1p63)
        return -1;
    const auto whole = static_cast<std::int64_t>(r); // toward zero
    if (i != whole)
        return i < whole ? -1 : 1;
    const double fraction = r - static_cast<double>(whole); // exact
    return fraction > 0 ? -1 : fraction < 0 ? 1 : 0;
}

// The nodes' positions, compared as the statements order them: NULL first, then the
// numbers by their values, then the texts and then the blobs by their bytes (the
// column's collation is the binary one).
class Positions {
public:
    void add(const platform::sql::CellView& cell)
    {
        using platform::sql::StorageClass;
        Key key;
        switch (cell.storage) {
        case StorageClass::Null:
            break;
        case StorageClass::Integer:
            key = {.rank = 1, .integer = cell.integer};
            break;
        case StorageClass::Real:
            key = {.rank = 1, .real = true, .number = cell.real};
            break;
        case StorageClass::Text:
        case StorageClass::Blob:
            key = {.rank = static_cast<std::uint8_t>(cell.storage == StorageClass::Text ? 2 : 3),
                   .size = static_cast<std::uint32_t>(cell.bytes.size()),
                   .integer = static_cast<std::int64_t>(m_bytes.size())};
            m_bytes.append(cell.bytes);
            break;
        }
        m_keys.push_back(key);
    }
    // Whether node a's position comes before node b's.
    [[nodiscard]] bool before(std::size_t a, std::size_t b) const { return compare(m_keys[a], m_keys[b]) < 0; }

private:
    struct Key {
        std::uint8_t rank = 0; // NULL, number, text, blob
        bool real = false;
        std::uint32_t size = 0;   // of a text or a blob
        std::int64_t integer = 0; // an integer, or where the bytes of a text or a blob begin
        double number = 0;        // a real
    };
    [[nodiscard]] int compare(const Key& a, const Key& b) const
    {
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        switch (a.rank) {
        case 0:
            return 0;
        case 1:
            if (!a.real && !b.real)
                return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
            if (a.real && b.real)
                return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
            return a.real ? -compare_integer_real(b.integer, a.number) : compare_integer_real(a.integer, b.number);
        default:
            return bytes(a).compare(bytes(b));
        }
    }
    [[nodiscard]] std::string_view bytes(const Key& key) const
    {
        return std::string_view(m_bytes).substr(static_cast<std::size_t>(key.integer), key.size);
    }

    std::vector<Key> m_keys;
    std::string m_bytes;
};

// The first eight bytes of an id as a number that orders as they do, a missing byte as
// 0: ids whose numbers differ order as their numbers.
std::uint64_t leading_bytes(std::string_view key)
{
    std::uint64_t lead = 0;
    for (std::size_t k = 0; k < sizeof lead; ++k)
        lead = lead << 8 | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
    return lead;
}

// A node with an id, as the ids are searched.
struct ById {
    std::uint64_t lead = 0; // leading_bytes of the id
    std::size_t node = 0;
};

// A text or a blob cell as a parameter of the same storage class.
platform::sql::Value parameter_of(const platform::sql::CellView& cell)
{
    if (cell.storage == platform::sql::StorageClass::Text)
        return std::string(cell.bytes);
    const auto* bytes = reinterpret_cast<const std::byte*>(cell.bytes.data());
    return platform::sql::Value::blob(platform::sql::Blob(bytes, bytes + cell.bytes.size()));
}

// One node of the book while it is walked: its row, and its place among its siblings.
struct BookNode {
    std::int64_t row = 0;
    std::size_t first_child = none;
    std::size_t last_child = none;
    std::size_t next_sibling = none;
};

std::string unreadable_text(std::string_view book_title, const OutlineRow& node)
{
    return "Could not back up the book \"" + std::string(book_title) + "\": the text of the " + std::string(node.type)
        + " \"" + std::string(node.title) + "\" is not UTF-8 text, so a backup cannot hold it";
}

} // namespace

std::expected<void, std::string> stream_outline(platform::sql::Connection& db, const std::string& book_id,
                                                std::string_view book_title, const OutlineVisitor& visit)
{
    static_assert(max_walk_depth == db::max_outline_depth);
    std::vector<BookNode> nodes;
    std::size_t first_root = none;
    std::size_t last_root = none;
    // What the walk hands on of each node but its text, as it was read.
    IdKeys ids;
    IdKeys types;
    IdKeys titles;
    {
        // The parents' ids and the positions are kept only to link the nodes.
        IdKeys parents; // none: at the root level
        Positions positions;
        auto read = db.each_row(book_nodes, {book_id}, [&](const platform::sql::RowView& row) {
            nodes.push_back({row.cell(0).integer});
            ids.add(row.cell(1));
            parents.add(row.cell(2));
            positions.add(row.cell(3));
            types.add(row.cell(4));
            titles.add(row.cell(5));
            return true;
        });
        if (!read)
            return std::unexpected(read.error().text());
        // Sibling order: the nodes read by age, kept in that order among equal positions.
        std::vector<std::size_t> order(nodes.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return positions.before(a, b); });
        // The nodes that have an id, by their ids (each id is the key of one row): by
        // the ids' first bytes, then, when those are the same, by the whole ids.
        std::vector<ById> by_id;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (ids.has(i))
                by_id.push_back({leading_bytes(ids.key(i)), i});
        const auto before = [&](const ById& a, const ById& b) {
            return a.lead != b.lead ? a.lead < b.lead : ids.key(a.node) < ids.key(b.node);
        };
        std::ranges::sort(by_id, before);
        // Each node after its elder siblings; a parent of another book, or none, leads
        // nowhere.
        const auto append = [&](std::size_t& first, std::size_t& last, std::size_t node) {
            (first == none ? first : nodes[last].next_sibling) = node;
            last = node;
        };
        for (const auto i : order) {
            if (!parents.has(i)) {
                append(first_root, last_root, i);
                continue;
            }
            const auto parent = parents.key(i);
            const auto lead = leading_bytes(parent);
            const auto found
                = std::lower_bound(by_id.begin(), by_id.end(), parent, [&](const ById& a, std::string_view p) {
                      return a.lead != lead ? a.lead < lead : ids.key(a.node) < p;
                  });
            if (found != by_id.end() && found->lead == lead && ids.key(found->node) == parent)
                append(nodes[found->node].first_child, nodes[found->node].last_child, i);
        }
    }

    // Depth first from the root level: the next node of each level open, the innermost
    // last. Each node has one parent, so the walk meets no node twice, and nodes that no
    // root leads to (a cycle) are not reached. A node below the depth limit ends the walk.
    std::vector<std::size_t> stack = {first_root};
    while (!stack.empty()) {
        const auto at = stack.back();
        if (at == none) {
            stack.pop_back();
            continue;
        }
        const auto level = stack.size();
        const auto& node = nodes[at];
        stack.back() = node.next_sibling;
        // The columns' names label their errors, as they did when the node was read.
        using platform::sql::ColumnLabel;
        using platform::sql::Decode;
        auto id = Decode<std::string_view>::decode(ids.cell(at), ColumnLabel{"id"});
        auto type = Decode<std::string_view>::decode(types.cell(at), ColumnLabel{"type"});
        auto title = Decode<std::string_view>::decode(titles.cell(at), ColumnLabel{"title"});
        if (!id)
            return std::unexpected(id.error().text());
        if (!type)
            return std::unexpected(type.error().text());
        if (!title)
            return std::unexpected(title.error().text());
        if (level > max_walk_depth)
            return std::unexpected(db::too_deep(book_id));
        OutlineRow outline{*id, *type, *title, static_cast<int>(level), std::nullopt};
        std::optional<std::expected<void, std::string>> visited;
        const auto visit_with_text = [&](const platform::sql::RowView& row) {
            // An empty text (or NULL) is no text. The bytes of a blob are its words when
            // they read as UTF-8, as a text's must: the backup holds them as a text.
            // Others would be lost, so they fail the backup.
            auto cell = row.cell(0);
            if (cell.storage == platform::sql::StorageClass::Blob)
                cell.storage = platform::sql::StorageClass::Text;
            auto text = Decode<std::string_view>::decode(cell, ColumnLabel{"content"});
            if (!text)
                visited = std::unexpected(unreadable_text(book_title, outline));
            else {
                if (!text->empty())
                    outline.text = *text;
                visited = visit(outline);
            }
            return false;
        };
        using platform::sql::StorageClass;
        const auto stored = ids.cell(at);
        std::expected<void, platform::sql::Error> read;
        if (stored.storage == StorageClass::Text || stored.storage == StorageClass::Blob)
            read = db.each_row(text_of_id, {parameter_of(stored)}, visit_with_text);
        else if (stored.storage != StorageClass::Null)
            read = db.each_row(text_of_row, {node.row}, visit_with_text);
        if (!read)
            return std::unexpected(read.error().text());
        if (!visited) // no stored text (an id that is NULL equals none)
            visited = visit(outline);
        if (!*visited)
            return std::unexpected(std::move(visited->error()));
        if (node.first_child != none)
            stack.push_back(node.first_child);
    }
    return {};
}

} // namespace folvane::commands::backup
