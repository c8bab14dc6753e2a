// book_duplication.cpp - a copy of a whole book: its live outline, section documents
// and lore under fresh ids, and copies of its cover files.
//
// Rows are stored parents first, as the foreign keys demand, in one transaction; a
// failure leaves no row behind and removes the cover files the copy had written.

#include "folvane/commands/db/duplication.hpp"

#include "folvane/commands/db/book_reads.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"
#include "folvane/records/lore_item.hpp"
#include "folvane/records/outline_node.hpp"
#include "folvane/records/row_codec.hpp"
#include "folvane/utils/cover_file_name.hpp"
#include "folvane/utils/plain_folder_name.hpp"
#include "folvane/utils/uuid.hpp"

#include <deque>
#include <filesystem>
#include <unordered_map>

namespace folvane::commands::db {

namespace fs = std::filesystem;

namespace {

using platform::sql::Connection;
using Failure = std::unexpected<std::string>;

// Rows that point at their parent by id, put in an order that stores every parent
// before its children, as the foreign keys demand. Rows whose parent is not among them
// come first. Should the links form a cycle, its first row is taken as a root so that
// the walk ends and nothing is lost.
template <class RowT>
std::vector<const RowT*> parents_first(const std::vector<RowT>& rows)
{
    // children files each waiting row under its parent's id; by_id tells whether a parent is among
    // the rows at all. Both hold pointers into rows, as does the result, so the caller must keep
    // that vector alive and unchanged while it uses the order.
    std::unordered_map<std::string, std::vector<const RowT*>> children;
    std::unordered_map<std::string, const RowT*> by_id;
    for (const auto& row : rows)
        by_id.emplace(row.id, &row);
    std::deque<const RowT*> ready;
    // A row waits only for a parent that is present and is not the row itself. Given part p,
    // chapter c under p, and section s whose chapter is in the trash, p and s start in ready and c
    // waits under p; the order becomes p, s, c.
    for (const auto& row : rows) {
        if (row.parent_id && by_id.contains(*row.parent_id) && *row.parent_id != row.id)
            children[*row.parent_id].push_back(&row);
        else
            ready.push_back(&row);
    }
    std::vector<const RowT*> order;
    std::unordered_map<std::string, bool> placed;
    auto drain = [&] {
        while (!ready.empty()) {
            const RowT* row = ready.front();
            ready.pop_front();
            // In a cycle a row can reach the queue a second time; without this test the loop would
            // never drain.
            if (placed[row->id])
                continue;
            placed[row->id] = true;
            order.push_back(row);
            for (const RowT* child : children[row->id])
                ready.push_back(child);
        }
    };
    drain();
    // Rows still unplaced here sit in a cycle or below one, so no root leads to them. With a under
    // b and b under a, ready starts out empty; this loop takes a as a root, the drain adds b, and
    // a's second arrival is skipped: a, b.
    for (const auto& row : rows) {
        if (placed[row.id])
            continue;
        ready.push_back(&row);
        drain();
    }
    return order;
}

// The new parent id: the copy of the old parent when that one is copied too, and
// also when the row was taken as the root of a cycle (its parent then comes later).
std::optional<std::string> mapped_parent(const std::optional<std::string>& parent,
                                         const std::unordered_map<std::string, std::string>& ids,
                                         const std::unordered_map<std::string, bool>& stored)
{
    // The two maps differ in time: ids knows every copied row from the start, stored only those
    // already inserted. For a cycle stored as a, b, the parent of a has a new id but no row yet,
    // so a gets NULL, and b then gets the new id of a. Using ids alone would make the insert of a
    // point at a missing row.
    if (!parent)
        return std::nullopt;
    auto it = ids.find(*parent);
    if (it == ids.end() || !stored.contains(*parent))
        return std::nullopt;
    return it->second;
}

// The cover files this copy wrote; removed again unless the copy is kept.
class WrittenCovers {
public:
    // Runs on every early return of copy_book after the covers are written, which is how a failed
    // copy cleans up its files without a call at each return.
    ~WrittenCovers()
    {
        if (m_kept || !m_folder)
            return;
        // The folder object takes bare file names, so only the last part of each recorded path is
        // passed. The files go before the folder, which can be removed only once it is empty.
        for (const auto& file : m_files)
            m_folder->remove_file(file.filename().string());
        if (m_folder->made())
            m_folder->remove_if_empty();
    }

    // "books"/<new id> in the data folder, opened without following links; nothing when
    // it cannot be used or made.
    bool open_folder(const fs::path& data_dir, const std::string& new_id)
    {
        if (data_dir.empty() || !utils::is_plain_folder_name(new_id))
            return false;
        auto folder = utils::OwnFolder::open(data_dir, {"books", new_id});
        if (!folder)
            return false;
        m_folder.emplace(std::move(*folder));
        return true;
    }

    // A side without a source, or one that yields no path, gives nothing, and its column then
    // stays NULL; a missing cover does not fail the book copy. Each path obtained is recorded for
    // the destructor, so covers must be written through this method.
    std::optional<std::string> copy(const std::optional<std::string>& source, std::string_view side,
                                    const utils::ReadableFolders& readable)
    {
        if (!source || !m_folder)
            return std::nullopt;
        auto path = utils::cover_file_name(*source, *m_folder, side, readable);
        if (path)
            m_files.emplace_back(*path);
        return path;
    }

    void keep() { m_kept = true; }

private:
    std::optional<utils::OwnFolder> m_folder;
    std::vector<fs::path> m_files;
    bool m_kept = false;
};

// Runs on the caller's transaction and neither commits nor rolls back; any failure is returned at
// once and leaves that to copy_book. The row of new_id must already be in books, because the nodes
// and lore stored here refer to it.
[[nodiscard]] std::expected<void, std::string> copy_rows(Connection& db, const records::Book& source, const std::string& new_id,
                                           const std::string& now)
{
    auto nodes_read = db.fetch_all("SELECT id, type, title, parent_id, position, collapsed, word_goal, zone, subtype "
                                   "FROM nodes WHERE book_id = ? AND deleted_at IS NULL",
                                   {source.id});
    if (!nodes_read)
        return Failure(nodes_read.error().text());
    auto nodes = records::read_rows(*nodes_read, records::node_copy_from_row);
    if (!nodes)
        return Failure(nodes.error().text());
    // New ids are drawn for all nodes before the first insert, so that a child can look up its
    // parent's copy whatever order the query returned the rows in.
    std::unordered_map<std::string, std::string> node_ids;
    for (const auto& node : *nodes)
        node_ids.emplace(node.id, utils::new_uuid_v4());

    // Keyed by the old ids. mapped_parent tests for the presence of a key, not its value, so
    // looking a node up here with [] would wrongly mark it as stored.
    std::unordered_map<std::string, bool> stored;
    for (const auto* node : parents_first(*nodes)) {
        const auto& copy_id = node_ids.at(node->id);
        auto inserted = db.execute(
            "INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, created_at, updated_at, "
            "book_id, zone, subtype) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {copy_id, node->type, node->title, mapped_parent(node->parent_id, node_ids, stored), node->position,
             node->collapsed, node->word_goal, now, now, new_id, node->zone, node->subtype});
        if (!inserted)
            return Failure(inserted.error().text());
        stored[node->id] = true;
        // A node without a content row, or with a trashed one, is still copied; it just gets no
        // content row of its own.
        auto content = db.fetch_optional("SELECT content, word_count FROM contents WHERE node_id = ? "
                                         "AND deleted_at IS NULL",
                                         {node->id});
        if (!content)
            return Failure(content.error().text());
        if (!*content)
            continue;
        auto written = db.execute("INSERT INTO contents (node_id, content, word_count, updated_at) VALUES (?, ?, ?, ?)",
                                  {copy_id, records::read_or<std::string>(**content, "content", ""),
                                   records::read_or<std::int64_t>(**content, "word_count", 0), now});
        if (!written)
            return Failure(written.error().text());
    }

    // Unlike the nodes, lore is read without a trash filter. It gets its own id and stored maps,
    // since its parents are lore items and not nodes.
    auto lore_read = db.fetch_all("SELECT id, parent_id, title, type as lore_type, content, position FROM lore_items "
                                  "WHERE book_id = ?",
                                  {source.id});
    if (!lore_read)
        return Failure(lore_read.error().text());
    auto lore = records::read_rows(*lore_read, records::lore_copy_from_row);
    if (!lore)
        return Failure(lore.error().text());
    std::unordered_map<std::string, std::string> lore_ids;
    for (const auto& item : *lore)
        lore_ids.emplace(item.id, utils::new_uuid_v4());
    std::unordered_map<std::string, bool> lore_stored;
    for (const auto* item : parents_first(*lore)) {
        auto inserted = db.execute(
            "INSERT INTO lore_items (id, book_id, parent_id, title, type, content, position, created_at, updated_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {lore_ids.at(item->id), new_id, mapped_parent(item->parent_id, lore_ids, lore_stored), item->title,
             item->lore_type, item->content, item->position, now, now});
        if (!inserted)
            return Failure(inserted.error().text());
        lore_stored[item->id] = true;
    }
    return {};
}

} // namespace

std::expected<records::Book, std::string> copy_book(const platform::shell::AppHandle& app,
                                                    const platform::sql::Pool& pool, const std::string& source_id,
                                                    const std::string& new_id, const std::string& now)
{
    // load_book has no trash filter, so a trashed book can be copied too. Only the title and the
    // cover paths are used from this read; the insert below takes the other columns straight from
    // the source row.
    auto source = load_book(pool, source_id);
    if (!source)
        return Failure(source.error());
    if (!*source)
        return Failure("Book not found");

    auto tx = WriteTransaction::begin(pool);
    if (!tx)
        return Failure(tx.error().text());
    // Trashed books count as well, since their rows still hold the id. Asking first gives the
    // caller a readable refusal in place of the database's constraint text.
    auto taken = row_exists(**tx, "books", new_id);
    if (!taken)
        return Failure(taken.error().text());
    if (*taken)
        return Failure("A book with the id " + new_id + " already exists");
    // The row first: a failure here comes before any file is touched.
    auto inserted = (*tx)->execute(
        "INSERT INTO books (id, title, author, created_at, updated_at, word_goal, daily_word_goal, cover_color, "
        "master_context, settings_json, cover_front_path, cover_back_path, blurb, author_bio, spine_color, language, "
        "book_type, lock_hash, lock_salt) "
        "SELECT ?, ?, author, ?, ?, word_goal, daily_word_goal, cover_color, master_context, settings_json, NULL, NULL, "
        "blurb, author_bio, spine_color, language, book_type, lock_hash, lock_salt FROM books WHERE id = ?",
        {new_id, (*source)->title + " (Copy)", now, now, source_id});
    if (!inserted)
        return Failure(inserted.error().text());

    // Declared after tx and so destroyed before it: on failure the files go first, then the
    // transaction ends uncommitted.
    WrittenCovers covers;
    const auto& front = (*source)->cover_front_path;
    const auto& back = (*source)->cover_back_path;
    // A book without covers never gets a folder. If the folder cannot be opened, the copy goes on
    // and both columns keep the NULL from the insert, so the new book never points at the source's
    // files.
    if ((front || back) && covers.open_folder(app.paths().data_dir, new_id)) {
        const auto readable = utils::readable_folders(app.paths().data_dir);
        auto new_front = covers.copy(front, "front", readable);
        auto new_back = covers.copy(back, "back", readable);
        auto set = (*tx)->execute("UPDATE books SET cover_front_path = ?, cover_back_path = ? WHERE id = ?",
                                  {new_front, new_back, new_id});
        if (!set)
            return Failure(set.error().text());
    }

    if (auto copied = copy_rows(**tx, **source, new_id, now); !copied)
        return Failure(copied.error());
    if (auto committed = tx->commit(); !committed)
        return Failure(committed.error().text());
    // Only after the commit: from here on the stored rows name these files, so a failure of the
    // read below must not remove them.
    covers.keep();

    // Read back through the pool, so the caller gets the row as committed, with its new title,
    // times and cover paths.
    auto book = load_book(pool, new_id);
    if (!book)
        return Failure(book.error());
    if (!*book)
        return Failure("Failed to load duplicated book");
    return std::move(**book);
}

} // namespace folvane::commands::db
