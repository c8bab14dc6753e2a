// permanent_deletion.cpp - deleting a book for good with every row it owns and then its
// folders, and purging a trashed node with the trashed nodes below it.

#include "folvane/commands/trash/permanent_deletion.hpp"

#include "folvane/store/command_support.hpp"
#include "trashed_subtree.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/commands/backup/backup_paths.hpp"
#include "folvane/commands/db/book_reads.hpp"
#include "folvane/records/id_rows.hpp"

#include <array>
#include <filesystem>

namespace folvane::commands::trash {

namespace {

using platform::sql::Connection;

// The referring rows go first: contents and messages refer to nodes and sessions.
constexpr std::array<std::string_view, 7> book_row_deletes = {
    "DELETE FROM contents WHERE node_id IN (SELECT id FROM nodes WHERE book_id = ?)",
    "DELETE FROM messages WHERE session_id IN (SELECT id FROM sessions WHERE node_id IN "
    "(SELECT id FROM nodes WHERE book_id = ?))",
    "DELETE FROM sessions WHERE node_id IN (SELECT id FROM nodes WHERE book_id = ?)",
    "DELETE FROM nodes WHERE book_id = ?",
    "DELETE FROM backup_log WHERE book_id = ?",
    "DELETE FROM lore_items WHERE book_id = ?",
    "DELETE FROM books WHERE id = ?",
};

// The title that the user typed is checked against the stored one before anything is deleted, so a
// wrong id or title ends the command with all rows and folders in place.
[[nodiscard]] lib::CommandResult delete_book_permanent(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(confirmed_title, call.arg<std::string>("confirmedTitle"));
    TRY_POOL(pool, call);
    auto book = db::load_book(pool, id);
    // Two layers: the outer result tells whether the read worked, the inner one whether there is
    // such a book. Each gets its own answer.
    if (!book)
        return std::unexpected(book.error());
    if (!*book)
        return std::unexpected("Book not found");
    if ((*book)->title != confirmed_title) // byte for byte: no trimming, no case folding
        return std::unexpected("Confirmed title does not match book title");
    if (auto deleted = delete_book_permanently(call.app(), pool, id); !deleted)
        return std::unexpected(deleted.error());
    return db::null_result();
}

constexpr lib::CommandSpec permanent_deletion_specs[] = {
    {"delete_book_permanent", lib::RunsOn::Task, delete_book_permanent, "delete the book for good"},
};

} // namespace

// Each statement has exactly one placeholder, filled with the same book id; a statement added to
// the list has to keep to that. It stops at the first error with the earlier deletes already made
// on the connection, so the caller must then not commit.
platform::sql::Result<void> delete_book_rows(Connection& db, const std::string& book_id)
{
    for (const auto sql : book_row_deletes) {
        if (auto r = db.execute(sql, {book_id}); !r)
            return std::unexpected(r.error());
    }
    return {};
}

void remove_book_folders(const platform::shell::AppHandle& app, const std::string& book_id)
{
    const auto& data_dir = app.paths().data_dir;
    // With an empty data folder the path would be relative to the working directory. An empty id
    // would name the whole "backups" or "books" folder, and one like ".." would lead out of it, so
    // the id has to be a plain name before remove_all sees it.
    if (data_dir.empty() || !backup::is_plain_folder_name(book_id))
        return;
    for (const char* folder : {"backups", "books"}) {
        // The overload with an error code reports a failed removal here instead of throwing. The
        // code is not looked at: the rows are already gone, and a folder that stays does not undo
        // that, nor does it keep the second folder from being tried.
        std::error_code ec;
        std::filesystem::remove_all(data_dir / folder / book_id, ec);
    }
}

// Returning before the commit leaves the deletes uncommitted, and the folders are then not touched
// either.
std::expected<void, std::string> delete_book_permanently(const platform::shell::AppHandle& app,
                                                         const platform::sql::Pool& pool, const std::string& book_id)
{
    auto tx = db::WriteTransaction::begin(pool);
    if (!tx)
        return std::unexpected(tx.error().text());
    if (auto r = delete_book_rows(**tx, book_id); !r)
        return std::unexpected(r.error().text());
    if (auto r = tx->commit(); !r)
        return std::unexpected(r.error().text());
    // Removing files cannot be rolled back, so it waits for the commit. The other way round, a
    // failed commit would leave a book whose folders are gone.
    remove_book_folders(app, book_id);
    return {};
}

// Example: trashed A holds trashed B, and B holds live C. C is hung under A's parent, then B is
// deleted, then A, and `deleted` gains B and A. The steps share the caller's transaction or
// savepoint, which has to undo them when an error is returned halfway.
platform::sql::Result<void> purge_trashed_subtree(Connection& db, const std::string& id,
                                                  std::vector<std::string>& deleted)
{
    auto subtree = collect_trashed_subtree(db, id);
    if (!subtree)
        return std::unexpected(subtree.error());
    // Live nodes move out before the deletes, because their present parents are among the nodes
    // about to go.
    if (!subtree->live.empty()) {
        // The nearest ancestor that stays: the given node's parent, when it exists.
        auto parent = db.fetch_optional("SELECT p.id FROM nodes t JOIN nodes p ON p.id = t.parent_id WHERE t.id = ?",
                                        {id});
        if (!parent)
            return std::unexpected(parent.error());
        // Stays empty when the join finds no row, that is when the node has no parent or its
        // parent_id names no existing node. The survivors then get a NULL parent and become
        // top-level nodes.
        std::optional<std::string> new_parent;
        if (*parent) {
            auto parent_id = records::id_from_row(**parent);
            if (!parent_id)
                return std::unexpected(parent_id.error());
            new_parent = std::move(*parent_id);
        }
        // Only the parent changes. The kept position may equal that of a node already under the
        // new parent.
        for (const auto& survivor : subtree->live) {
            if (auto r = db.execute("UPDATE nodes SET parent_id = ? WHERE id = ?", {new_parent, survivor}); !r)
                return std::unexpected(r.error());
        }
    }
    // Deepest level first, so every node goes after the nodes that refer to it.
    for (auto it = subtree->trashed.rbegin(); it != subtree->trashed.rend(); ++it) {
        // The content row refers to the node and so goes first; for a node without content this
        // deletes nothing and is no error.
        if (auto r = db.execute("DELETE FROM contents WHERE node_id = ?", {*it}); !r)
            return std::unexpected(r.error());
        auto removed = db.execute("DELETE FROM nodes WHERE id = ?", {*it});
        if (!removed)
            return std::unexpected(removed.error());
        // Only an id whose row was really removed is reported, so callers can count on the list
        // and an unknown id adds nothing to it.
        if (removed->rows_affected > 0)
            deleted.push_back(*it);
    }
    return {};
}

std::span<const lib::CommandSpec> permanent_deletion_commands() { return permanent_deletion_specs; }

} // namespace folvane::commands::trash
