// backup_writer.cpp - writing a backup of a whole book, as one Markdown file in the
// default folder or as a folder tree in the writer's chosen folder.
//
// The outline is written as it is read; the backup is then logged, older automatic
// backups beyond the limit are removed, and "backup-complete" is emitted.

#include "folvane/commands/backup/backup_writer.hpp"

#include "folder_names.hpp"
#include "new_file.hpp"

#include "backup_stream.hpp"

#include "folvane/commands/backup/backup_lane.hpp"
#include "folvane/commands/backup/backup_markdown.hpp"
#include "folvane/commands/backup/backup_names.hpp"
#include "folvane/commands/backup/git_commit.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"
#include "folvane/lib/os_error.hpp"
#include "folvane/records/backup_rows.hpp"
#include "folvane/utils/html/html_to_markdown.hpp"
#include "folvane/utils/own_folder.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/time_text.hpp"
#include "folvane/utils/uuid.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace folvane::commands::backup {

namespace fs = std::filesystem;

namespace {

using Failure = std::unexpected<std::string>;

Failure sql_failure(const platform::sql::Error& e) { return Failure(e.text()); }

void warn(std::string_view line)
{
    fmt::print(stderr, "{}\n", line);
    std::fflush(stderr);
}

// The book's title and author, or "Book not found: <id>".
[[nodiscard]] std::expected<records::BookTitleAuthor, std::string> read_book(platform::sql::Connection& db,
                                                               const std::string& book_id)
{
    auto row = db.fetch_optional("SELECT title, author FROM books WHERE id = ?", {book_id});
    if (!row)
        return sql_failure(row.error());
    if (!*row)
        return Failure(db::book_not_found(book_id));
    auto book = records::book_title_author_from_row(**row);
    if (!book)
        return sql_failure(book.error());
    return std::move(*book);
}

// The folder of the setting "backup_folder" when it is usable; otherwise the default
// folder, with a warning line when a folder was named but cannot be used.
fs::path choose_backup_folder(platform::sql::Connection& db, const fs::path& default_folder)
{
    auto row = db.fetch_optional("SELECT value FROM settings WHERE key = 'backup_folder'");
    if (!row || !*row)
        return default_folder;
    auto value = (*row)->get<std::string>("value");
    if (!value || value->empty())
        return default_folder;
    std::error_code ec;
    if (!fs::is_directory(*value, ec)) {
        warn("Warning: Custom backup path does not exist or is not a directory: " + *value);
        return default_folder;
    }
    if (!probe_writable(*value)) {
        warn("Warning: Custom backup path is not writable: " + *value);
        return default_folder;
    }
    return fs::path(*value);
}

// Component by component, ignoring a final separator and "." steps.
bool same_folder(const fs::path& a, const fs::path& b)
{
    auto normal = [](const fs::path& p) {
        auto n = p.lexically_normal();
        return n.has_filename() || n == n.root_path() ? n : n.parent_path();
    };
    return normal(a) == normal(b);
}

struct Written {
    fs::path path;
    std::int64_t size = 0;
};

// "the-long-road-14-05-auto.md"; when taken, "the-long-road-14-05-09-auto.md", then
// "the-long-road-14-05-09-auto-2.md" and so on.
NameCandidate backup_file_names(const std::string& slug, const utils::LocalTime& when, std::string_view trigger)
{
    return [slug, minute = utils::format_local(when, "%H-%M"), second = utils::format_local(when, "%H-%M-%S"),
            trigger = std::string(trigger)](int k) {
        if (k == 0)
            return slug + "-" + minute + "-" + trigger + ".md";
        if (k == 1)
            return slug + "-" + second + "-" + trigger + ".md";
        return slug + "-" + second + "-" + trigger + "-" + std::to_string(k) + ".md";
    };
}

// In "backups"/<book id>/<day> of the data folder, each folder opened without
// following links: the Markdown file, written as the outline is read.
[[nodiscard]] std::expected<Written, std::string> write_file_form(platform::sql::Connection& db, const fs::path& data_dir,
                                                    const std::string& book_id, std::string_view trigger,
                                                    const utils::LocalTime& when, const records::BookTitleAuthor& book,
                                                    const std::string& time_text)
{
    if (!is_plain_folder_name(book_id))
        return Failure(book_id_refused(book_id));
    if (!is_usable_trigger(trigger))
        return Failure("The backup trigger \"" + std::string(trigger) + "\" cannot be used in a file name");
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    auto folder = utils::OwnFolder::open(data_dir, {"backups", book_id, utils::format_local(when, "%Y-%m-%d")});
    if (!folder)
        return Failure(folder.error());
    auto file = NewFile::claim(*folder, backup_file_names(slugify(book.title), when, trigger));
    if (!file)
        return Failure(file.error());
    // The layout of backup_markdown, line by line.
    std::string head = "---\ntitle: ";
    head.append(book.title).append("\nauthor: ").append(book.author);
    head.append("\nbackup: ").append(time_text).append("\ntrigger: ").append(trigger);
    head.append("\n---\n\n# ").append(book.title).append("\n\n");
    if (auto written = file->write(head); !written)
        return Failure(written.error());
    auto streamed = stream_outline(db, book_id, book.title, [&](const OutlineRow& node) -> std::expected<void, std::string> {
        const auto mark = heading_mark(node.type);
        if (mark.empty())
            return {};
        std::expected<void, std::string> written = file->write(mark);
        if (written)
            written = file->write(node.title);
        if (written)
            written = file->write("\n\n");
        if (written && node.text) {
            written = file->write(utils::trim_unicode_space(*node.text));
            if (written)
                written = file->write("\n\n");
        }
        return written;
    });
    if (!streamed)
        return Failure(streamed.error());
    const auto size = static_cast<std::int64_t>(file->size());
    auto path = file->finish();
    if (!path)
        return Failure(path.error());
    return Written{std::move(*path), size};
}

// Syncs the folder at `path` (utils::sync_folder).
[[nodiscard]] std::expected<void, std::string> sync_folder_at(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Failure(lib::os_error_text(errno));
    auto synced = utils::sync_folder(fd);
    ::close(fd);
    return synced;
}

// In a folder the writer chose: a folder per part and chapter, a Markdown file per
// section and one for the own text of each part and chapter that has one
// (folder_names.hpp), each written as the outline is read. A section's own children, and
// the children of a node of another type, go into the folder of its container.
[[nodiscard]] std::expected<Written, std::string> write_folder_form(platform::sql::Connection& db, const fs::path& chosen,
                                                      const utils::LocalTime& when, const std::string& book_id,
                                                      const records::BookTitleAuthor& book)
{
    const auto stamp = utils::format_local(when, "%Y-%m-%d_%H-%M-%S");
    auto dated = make_new_folder(chosen, [&](int k) { return k == 0 ? stamp : stamp + "-" + std::to_string(k + 1); });
    if (!dated)
        return Failure(dated.error());
    // The dated folder is this backup's own: a backup that fails leaves none of it.
    std::error_code ec;
    const auto failed = [&](std::string error) {
        std::error_code ignored;
        fs::remove_all(*dated, ignored);
        return Failure(std::move(error));
    };
    const auto root = *dated / sanitize_file_name(book.title);
    fs::create_directories(root, ec);
    if (ec)
        return failed(lib::os_error_text(ec));
    std::int64_t total = 0;
    struct Open {
        int level;
        fs::path path;
    };
    std::vector<Open> folders;      // the open parts and chapters, by level
    std::vector<fs::path> made;     // every folder of the backup, each after its parent
    std::vector<std::string> place; // their names
    FolderNames names;
    auto write_text = [&](const fs::path& folder, const std::string& stem,
                          std::optional<std::string_view> text) -> std::expected<void, std::string> {
        // Read back by the program on a restore: the text as it was written.
        const auto markdown = utils::html::html_to_markdown(text.value_or(std::string_view()),
                                                            utils::html::MarkdownText::AsWritten);
        auto written = write_new_file(folder, numbered(stem, ".md"), markdown);
        if (!written)
            return std::unexpected(std::move(written.error()));
        total += static_cast<std::int64_t>(markdown.size());
        return {};
    };
    auto streamed = stream_outline(db, book_id, book.title, [&](const OutlineRow& node) -> std::expected<void, std::string> {
        while (!folders.empty() && folders.back().level >= node.level) {
            folders.pop_back();
            place.pop_back();
        }
        const auto& current = folders.empty() ? root : folders.back().path;
        if (node.type == "part" || node.type == "chapter") {
            const auto name = sanitize_file_name(node.title);
            auto into = current / name;
            fs::create_directories(into, ec);
            if (ec)
                return std::unexpected(lib::os_error_text(ec));
            folders.push_back({node.level, into});
            made.push_back(into);
            place.push_back(name);
            const auto stem = names.take(place, node.type, node.title);
            return node.text ? write_text(into, stem, node.text) : std::expected<void, std::string>();
        }
        if (node.type == "section")
            return write_text(current, names.take(place, node.type, node.title), node.text);
        return {};
    });
    if (!streamed)
        return failed(std::move(streamed.error()));
    // Each file was synced as it was written; the folders' entries are synced, innermost
    // first, before the backup is logged.
    made.insert(made.begin(), {chosen, *dated, root});
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        if (auto synced = sync_folder_at(*folder); !synced)
            return failed(std::move(synced.error()));
    return Written{root, total};
}

void remove_backup_files(const std::string& path)
{
    if (path.empty())
        return;
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (fs::is_directory(status))
        fs::remove_all(path, ec);
    else
        fs::remove(path, ec);
}

// Forgets, in the transaction of `db`, the rows of the book's automatic backups beyond
// the newest 30, oldest first, and adds the path of each forgotten one to `files`, to
// be removed once the transaction is committed. A row the database refuses to forget
// ends it there, with the rows before it forgotten.
[[nodiscard]] std::expected<void, std::string> forget_oldest(platform::sql::Connection& db, const std::string& book_id,
                                                             std::vector<std::string>& files)
{
    auto count_row = db.fetch_one("SELECT COUNT(*) as cnt FROM backup_log WHERE book_id = ? AND trigger != 'manual'",
                                  {book_id});
    if (!count_row)
        return sql_failure(count_row.error());
    const auto count = count_row->get<std::int64_t>("cnt").value_or(0);
    if (count <= kept_automatic_backups)
        return {};
    auto oldest = db.fetch_all("SELECT id, file_path FROM backup_log WHERE book_id = ? AND trigger != 'manual' "
                               "ORDER BY created_at ASC LIMIT ?",
                               {book_id, count - kept_automatic_backups});
    if (!oldest)
        return sql_failure(oldest.error());
    for (const auto& row : *oldest) {
        const auto id = row.get<std::string>("id").value_or(std::string());
        if (auto forgotten = db.execute("DELETE FROM backup_log WHERE id = ?", {id}); !forgotten)
            return sql_failure(forgotten.error());
        files.push_back(row.get<std::string>("file_path").value_or(std::string()));
    }
    return {};
}

// Logs the backup and, unless it is manual, forgets the oldest automatic ones beyond
// the newest 30, in one transaction: one sync for all of it. The files of the rows it
// forgot are removed after the commit, so the log never lists a backup whose file is
// gone. A retention that fails keeps the new backup logged, and fails the backup.
[[nodiscard]] std::expected<void, std::string> log_backup(platform::sql::Connection& db, const std::string& book_id,
                                                          const std::string& path, std::string_view trigger,
                                                          const std::string& time_text, std::int64_t size)
{
    auto tx = db::WriteTransaction::on(db);
    if (!tx)
        return sql_failure(tx.error());
    if (auto logged = db.execute("INSERT INTO backup_log (id, book_id, file_path, trigger, created_at, size_bytes) "
                                 "VALUES (?, ?, ?, ?, ?, ?)",
                                 {utils::new_uuid_v4(), book_id, path, std::string(trigger), time_text, size});
        !logged)
        return sql_failure(logged.error());
    std::vector<std::string> forgotten;
    auto kept = trigger == "manual" ? std::expected<void, std::string>() : forget_oldest(db, book_id, forgotten);
    if (auto done = tx->commit(); !done)
        return sql_failure(done.error());
    for (const auto& file : forgotten)
        remove_backup_files(file);
    return kept;
}

} // namespace

std::expected<std::string, std::string> write_backup(const platform::shell::AppHandle& app,
                                                     const platform::sql::Pool& pool, const std::string& book_id,
                                                     std::string_view trigger)
{
    // One read transaction: the book and its outline as they stood at one moment, on one
    // connection, while the file is written.
    auto lease = pool.acquire();
    if (!lease)
        return sql_failure(lease.error());
    platform::sql::Connection& db = **lease;
    if (auto begun = db.execute("BEGIN"); !begun)
        return sql_failure(begun.error());
    auto book = read_book(db, book_id);
    if (!book)
        return Failure(book.error());

    const auto when = utils::to_local(utils::Clock::now());
    const auto time_text = utils::rfc3339_local(when);

    const auto default_dir = default_backup_folder(app);
    if (!default_dir)
        return Failure(default_dir.error());
    const auto& default_folder = *default_dir;
    const auto& data_dir = app.paths().data_dir;
    const auto chosen = choose_backup_folder(db, default_folder);
    const bool file_form = same_folder(chosen, default_folder);

    auto written = file_form ? write_file_form(db, data_dir, book_id, trigger, when, *book, time_text)
                             : write_folder_form(db, chosen, when, book_id, *book);
    auto ended = db.execute("ROLLBACK"); // it read only
    if (!written)
        return Failure(written.error());
    if (!ended && !db.autocommit())
        return sql_failure(ended.error());
    const auto path = written->path.string();

    // On the connection that read the book, whose pages are still at hand.
    if (auto logged = log_backup(db, book_id, path, trigger, time_text, written->size); !logged)
        return Failure(logged.error());

    if (file_form)
        commit_backup_file(data_dir, written->path, "Backup: " + book->title + " - " + time_text);

    app.emit(backup_complete_event, lib::Json{{"book_id", book_id}, {"path", path}, {"created_at", time_text}});
    return path;
}

void auto_backup_task(const platform::shell::AppHandle& app, std::shared_ptr<platform::sql::Pool> pool,
                      std::string book_id)
{
    BackupLane::of(app)->request(app, book_id, [app, pool = std::move(pool)](const std::string& book) {
        (void)write_backup(app, *pool, book, "auto");
    });
}

void write_backup_dropping_outcome(const platform::shell::AppHandle& app,
                                   const std::shared_ptr<platform::sql::Pool>& pool, const std::string& book_id,
                                   std::string_view trigger)
{
    if (pool)
        (void)write_backup(app, *pool, book_id, trigger);
}

namespace {

[[nodiscard]] lib::CommandResult create_backup(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(triggered_by, call.arg<std::string>("triggeredBy"));
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    auto path = write_backup(call.app(), **pool, book_id, triggered_by);
    if (!path)
        return std::unexpected(path.error());
    return lib::Json(*path);
}

constexpr lib::CommandSpec backup_writer_specs[] = {
    {"create_backup", lib::RunsOn::Task, create_backup, "back up the book"},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return backup_writer_specs; }

} // namespace folvane::commands::backup
