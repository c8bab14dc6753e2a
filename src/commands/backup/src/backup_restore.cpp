// backup_restore.cpp - a book's backup list, and putting a backup's texts back into the
// book.
//
// A restore reads only backups of this book, reads the whole backup before it touches
// anything, and changes nothing when the backup does not read or matches no section.

#include "folvane/commands/backup/backup_restore.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/commands/backup/backup_paths.hpp"
#include "folvane/commands/backup/backup_writer.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/records/backup_rows.hpp"
#include "restore_matching.hpp"
#include "folvane/lib/os_error.hpp"
#include "folvane/records/backup_entry.hpp"
#include "folvane/records/id_rows.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/row_codec.hpp"
#include "folvane/utils/time_text.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <unicode/utf8.h>

#include <array>
#include <fstream>
#include <sstream>

namespace folvane::commands::backup {

namespace fs = std::filesystem;

namespace {

using Failure = std::unexpected<std::string>;

// Calls `each` with every code point of `text`; false when a sequence does not decode.
template <class Each>
bool walk_code_points(std::string_view text, Each each)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
        each(static_cast<char32_t>(c));
    }
    return true;
}

bool is_utf8(std::string_view text)
{
    return text.size() <= static_cast<std::size_t>(INT32_MAX) && walk_code_points(text, [](char32_t) {});
}

std::string trimmed(std::string_view text) { return std::string(utils::trim_unicode_space(text)); }

// Lines split at "\n", a "\r" before it dropped; a last line without "\n" counts.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        auto line = text.substr(start, end - start);
        if (!last && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

[[nodiscard]] std::expected<std::string, std::string> read_text_file(const fs::path& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec)
        return Failure(lib::os_error_text(ec));
    if (size > max_backup_bytes)
        return Failure("The backup file " + path.string() + " is too large to restore");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Failure(lib::os_error_text(errno));
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        return Failure(lib::os_error_text(errno));
    auto text = std::move(out).str();
    if (!is_utf8(text))
        return Failure("The backup file " + path.string() + " is not UTF-8 text");
    return text;
}

std::string not_a_backup(std::string_view why) { return "The file is not a backup of a book: " + std::string(why); }

// Whether `inner` lies inside `outer` (or is it), component by component.
bool lies_within(const fs::path& inner, const fs::path& outer)
{
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue; // a final separator
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

std::optional<fs::path> resolved(const fs::path& path)
{
    std::error_code ec;
    auto real = fs::canonical(path, ec);
    if (ec)
        return std::nullopt;
    return real;
}

// Where a restore reads, and what the backup log knows of it.
struct BackupPlace {
    fs::path path;                       // resolved
    std::optional<std::int64_t> written; // the bytes the log says were written there
};

// The backup must be one of this book's: below the book's folder in the default backup
// folder, or a path that the backup log names for the book (a backup in a chosen
// folder). So a restore never reads files elsewhere, nor another book's backup by mistake.
[[nodiscard]] std::expected<BackupPlace, std::string> confined_backup_path(const lib::CommandCall& call,
                                                             const platform::sql::Pool& pool,
                                                             const std::string& backup_path, const std::string& book_id)
{
    const auto real = resolved(backup_path);
    if (!real)
        return Failure(lib::os_error_text(ENOENT));
    auto logged = pool.fetch_all("SELECT file_path, size_bytes FROM backup_log WHERE book_id = ?", {book_id});
    if (!logged)
        return Failure(logged.error().text());
    std::optional<std::int64_t> written;
    for (const auto& row : *logged) {
        auto path = row.get<std::string>("file_path");
        if (path && !path->empty() && resolved(*path) == real)
            written = row.get<std::int64_t>("size_bytes").value_or(0);
    }
    std::error_code ec;
    if (fs::is_directory(*real, ec)) {
        // The writer makes folders only in a chosen folder, and logs each one; any other
        // folder (the book's folder of backup files, a day's folder) is no backup.
        if (!written)
            return Failure("The path " + backup_path + " is a folder, not a backup of this book");
        return BackupPlace{*real, written};
    }
    if (written)
        return BackupPlace{*real, written};
    if (auto base = default_backup_folder(call.app()); base && is_plain_folder_name(book_id)) {
        if (auto book_folder = resolved(*base / book_id); book_folder && lies_within(*real, *book_folder))
            return BackupPlace{*real, std::nullopt};
    }
    return Failure("The path " + backup_path + " is not a backup of this book");
}

struct ReadBackup {
    std::vector<BackupSection> sections;
    BackupForm form = BackupForm::File;
    std::uintmax_t bytes = 0; // of the file, or of the folder's section files
    // A backup file: the first line of the title its front block names, and whether it
    // ends inside a line (the writer ends every file with a blank line).
    std::optional<std::string> named_title;
    bool ends_inside_line = false;
};

// The first line of the front block's "title: " line (the block is known to be there).
std::optional<std::string> front_block_title(std::string_view text)
{
    const auto lines = split_lines(text);
    for (std::size_t i = 1; i < lines.size() && lines[i] != "---"; ++i)
        if (lines[i].starts_with("title: "))
            return std::string(lines[i].substr(7));
    return std::nullopt;
}

[[nodiscard]] std::expected<ReadBackup, std::string> read_backup(const fs::path& path)
{
    std::error_code ec;
    ReadBackup backup;
    if (fs::is_directory(path, ec)) {
        backup.form = BackupForm::Folder;
        if (auto collected = collect_files_recursive(path, backup.sections); !collected)
            return Failure(collected.error());
        for (const auto& section : backup.sections)
            backup.bytes += section.text.size();
        return backup;
    }
    auto text = read_text_file(path);
    if (!text)
        return Failure(text.error());
    backup.bytes = text->size();
    auto sections = parse_backup_file(*text);
    if (!sections)
        return Failure(sections.error());
    backup.sections = std::move(*sections);
    backup.named_title = front_block_title(*text);
    backup.ends_inside_line = !text->ends_with('\n');
    return backup;
}

// A backup shorter than it was written was cut off somewhere: its last section, or all
// of them, would come back shortened.
[[nodiscard]] std::expected<void, std::string> check_complete(const BackupPlace& place, const ReadBackup& backup,
                                                const std::string& shown)
{
    if (!place.written || backup.bytes >= static_cast<std::uintmax_t>(std::max<std::int64_t>(*place.written, 0)))
        return {};
    return Failure("The backup " + shown + " is incomplete: it holds " + std::to_string(backup.bytes) + " of the "
                   + std::to_string(*place.written) + " bytes written");
}

// A backup file cut short (by a full disk, a crash, a copy that stopped) ends inside a
// line; restoring it would put the cut text of its last section over the whole one.
// One that names another book of the library, not this one, is that book's.
[[nodiscard]] std::expected<void, std::string> check_sound(const platform::sql::Pool& pool, const std::string& book_id,
                                             const ReadBackup& backup, const std::string& shown)
{
    if (backup.ends_inside_line)
        return Failure("The backup " + shown + " is damaged: it ends inside a line of text");
    if (!backup.named_title)
        return {};
    auto rows = pool.fetch_all("SELECT id, title FROM books", {});
    if (!rows)
        return Failure(rows.error().text());
    const auto first_line = [](std::string text) { return text.substr(0, text.find('\n')); };
    bool names_this = false;
    bool names_other = false;
    for (const auto& row : *rows) {
        const auto title = first_line(row.get<std::string>("title").value_or(std::string())) == *backup.named_title;
        (row.get<std::string>("id").value_or(std::string()) == book_id ? names_this : names_other) |= title;
    }
    if (names_other && !names_this)
        return Failure("The backup " + shown + " is a backup of another book: " + *backup.named_title);
    return {};
}

// The book's whole outline as the backup writer reads it, trashed nodes included.
[[nodiscard]] std::expected<std::vector<BackupNode>, std::string> read_outline(const platform::sql::Pool& pool,
                                                                 const std::string& book_id)
{
    auto rows = pool.fetch_all("SELECT id, type, title, parent_id, position FROM nodes WHERE book_id = ? "
                               "ORDER BY position",
                               {book_id});
    if (!rows)
        return Failure(rows.error().text());
    auto nodes = records::read_rows(*rows, records::backup_node_from_row);
    if (!nodes)
        return Failure(nodes.error().text());
    return std::move(*nodes);
}

// The targets whose stored text differs from the backup's: the ones a restore changes.
[[nodiscard]] std::expected<std::vector<RestoreTarget>, std::string> changes(const platform::sql::Pool& pool,
                                                               std::vector<RestoreTarget> targets)
{
    std::vector<RestoreTarget> out;
    for (auto& target : targets) {
        auto row = pool.fetch_optional("SELECT content FROM contents WHERE node_id = ?", {target.node_id});
        if (!row)
            return Failure(row.error().text());
        if (*row && (*row)->get<std::string>("content").value_or(std::string()) == target.section->text)
            continue;
        out.push_back(std::move(target));
    }
    return out;
}

[[nodiscard]] platform::sql::Result<void> write_sections(const platform::sql::Pool& pool, const std::vector<RestoreTarget>& targets)
{
    const auto restored_at = utils::rfc3339_local(utils::to_local(utils::Clock::now()));
    auto tx = db::WriteTransaction::begin(pool);
    if (!tx)
        return std::unexpected(tx.error());
    for (const auto& target : targets) {
        const auto& text = target.section->text;
        if (auto r = (*tx)->execute("INSERT INTO contents (node_id, content, word_count, updated_at) "
                                    "VALUES (?, ?, ?, ?) ON CONFLICT(node_id) DO UPDATE SET "
                                    "content = excluded.content, word_count = excluded.word_count, "
                                    "updated_at = excluded.updated_at",
                                    {target.node_id, text, count_words(text), restored_at});
            !r)
            return std::unexpected(r.error());
    }
    return tx->commit();
}

[[nodiscard]] lib::CommandResult get_backup_list(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_POOL(pool, call);
    TRY_SQL(rows, pool.fetch_all("SELECT id, file_path, trigger, created_at, size_bytes FROM backup_log "
                                 "WHERE book_id = ? ORDER BY created_at DESC LIMIT 50",
                                 {book_id}));
    TRY_SQL(entries, records::read_rows(rows, records::backup_entry_from_row));
    return records::value_to_json(entries);
}

[[nodiscard]] lib::CommandResult restore_from_backup(lib::CommandCall& call)
{
    TRY_ARG(backup_path, call.arg<std::string>("backupPath"));
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    auto pool_ptr = call.state().pool();
    if (!pool_ptr)
        return std::unexpected(pool_ptr.error());
    const platform::sql::Pool& pool = **pool_ptr;
    TRY_CHECK(db::check_book(pool, book_id));
    TRY_ARG(place, confined_backup_path(call, pool, backup_path, book_id));
    TRY_ARG(backup, read_backup(place.path));
    TRY_CHECK(check_complete(place, backup, backup_path));
    TRY_CHECK(check_sound(pool, book_id, backup, backup_path));
    TRY_ARG(outline, read_outline(pool, book_id));
    auto targets = match_sections(outline, backup.sections, backup.form);
    if (targets.empty())
        return std::unexpected("The backup " + backup_path + " matches no section of this book");
    TRY_ARG(changed, changes(pool, std::move(targets)));
    if (changed.empty())
        return db::null_result(); // the book holds the backup's texts already
    // The book as it is now, so that this restore can be undone by restoring that.
    if (auto kept = write_backup(call.app(), pool, book_id, before_restore_trigger); !kept)
        return std::unexpected("Could not back up the book before the restore: " + kept.error());
    TRY_EXEC(write_sections(pool, changed));
    return db::null_result();
}

constexpr lib::CommandSpec backup_restore_specs[] = {
    {"get_backup_list", lib::RunsOn::Task, get_backup_list, "list the backups"},
    {"restore_from_backup", lib::RunsOn::Task, restore_from_backup, "restore the backup"},
};

} // namespace

std::vector<BackupSection> read_backup_lines(std::string_view text)
{
    std::vector<BackupSection> out;
    std::optional<BackupSection> current;
    std::optional<std::string> part;
    std::optional<std::string> chapter;
    auto close = [&] {
        if (current) {
            current->text = trimmed(current->text);
            out.push_back(std::move(*current));
            current.reset();
        }
    };
    auto open = [&](std::string_view line, std::string_view mark) {
        close();
        current = BackupSection{trimmed(line.substr(mark.size())), {}, {}, std::string(mark)};
        if (part)
            current->place.push_back(*part);
        if (chapter)
            current->place.push_back(*chapter);
    };
    for (const auto line : split_lines(text)) {
        if (line.size() >= 5 && line.starts_with("#### ")) {
            open(line, "#### ");
        } else if (line.starts_with("## ")) {
            chapter.reset();
            part.reset();
            open(line, "## ");
            part = std::string(line);
        } else if (line.starts_with("### ")) {
            chapter.reset();
            open(line, "### ");
            chapter = std::string(line);
        } else if (current) {
            current->text += line;
            current->text += '\n';
        }
    }
    close();
    return out;
}

std::expected<std::vector<BackupSection>, std::string> parse_backup_file(std::string_view text)
{
    if (!is_utf8(text))
        return Failure(not_a_backup("it is not UTF-8 text"));
    const auto lines = split_lines(text);
    if (lines.empty() || lines[0] != "---")
        return Failure(not_a_backup("it does not begin with a front block"));
    std::size_t end = 1;
    while (end < lines.size() && lines[end] != "---")
        ++end;
    if (end == lines.size())
        return Failure(not_a_backup("its front block is not closed"));
    // The block's lines in the writer's order; a title or author holding a line break
    // continues on lines of its own, so other lines may stand between them.
    constexpr std::array<std::string_view, 4> keys = {"title: ", "author: ", "backup: ", "trigger: "};
    std::size_t next_key = 0;
    for (std::size_t i = 1; i < end && next_key < keys.size(); ++i) {
        if (lines[i].starts_with(keys[next_key]))
            ++next_key;
    }
    if (next_key < keys.size())
        return Failure(not_a_backup("its front block has no \"" + std::string(keys[next_key]) + "\" line"));
    std::size_t title = end + 1;
    while (title < lines.size() && lines[title].empty())
        ++title;
    if (title == lines.size() || !lines[title].starts_with("# "))
        return Failure(not_a_backup("it has no title line"));
    // The body starts after the closing line of the front block.
    const auto body_start = static_cast<std::size_t>(lines[end].data() - text.data()) + lines[end].size();
    return read_backup_lines(text.substr(body_start));
}

namespace {

[[nodiscard]] std::expected<void, std::string> collect_below(const fs::path& folder, std::vector<std::string>& place,
                                               std::vector<BackupSection>& out)
{
    if (place.size() > max_walk_depth)
        return Failure("The backup folder " + folder.string() + " is nested too deeply");
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return Failure(lib::os_error_text(ec));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return Failure(lib::os_error_text(ec));
        const auto& entry = *it;
        // A link is not followed: a backup folder holds plain folders and files.
        const auto status = entry.symlink_status(ec);
        if (ec)
            return Failure(lib::os_error_text(ec));
        if (fs::is_directory(status)) {
            place.push_back(entry.path().filename().string());
            auto inner = collect_below(entry.path(), place, out);
            place.pop_back();
            if (!inner)
                return inner;
            continue;
        }
        if (!fs::is_regular_file(status) || entry.path().extension() != ".md")
            continue;
        const auto stem = entry.path().stem().string();
        if (!is_utf8(stem))
            continue;
        auto text = read_text_file(entry.path());
        if (!text)
            return Failure(text.error());
        out.push_back({stem, std::move(*text), place});
    }
    if (ec)
        return Failure(lib::os_error_text(ec));
    return {};
}

} // namespace

std::expected<void, std::string> collect_files_recursive(const fs::path& folder, std::vector<BackupSection>& out)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return {};
    std::vector<std::string> place;
    return collect_below(folder, place, out);
}

std::int64_t count_words(std::string_view text)
{
    std::int64_t words = 0;
    bool in_word = false;
    walk_code_points(text, [&](char32_t c) {
        const bool space = utils::is_unicode_space(c);
        if (!space && !in_word)
            ++words;
        in_word = !space;
    });
    return words;
}

std::span<const lib::CommandSpec> restore_commands() { return backup_restore_specs; }

} // namespace folvane::commands::backup
