// backup_restore.hpp - the backup list of a book, and putting a backup's texts back.
//
// A restore reads the whole backup before it touches the book: a backup file must have
// its front block ("---", title, author, backup and trigger lines, "---") and its "# "
// title line, must not be shorter than the backup log says it was written, and every
// section file of a backup folder must read as UTF-8 text. A folder is read only where
// the log names it as a backup of the book. A backup that does not read, or whose
// sections match no section of the book, changes nothing.
//
// Each text of the backup goes to the book's section, chapter or part of the same place
// and title (restore_matching.hpp), with a word count of its white-space runs. Nodes that
// no text of the backup matches keep their texts, and a backup's empty text empties
// nothing. Before it writes, the restore backs the book up (trigger "before-restore"),
// so that the restore itself can be undone; then it writes in one transaction.
//
// Only the book's own backups are read: below "backups"/<book id> in the data folder, or
// at a path the backup log records for the book.
#pragma once

#include "folvane/lib/command.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::commands::backup {

// Files larger than this are refused rather than read into memory.
inline constexpr std::uintmax_t max_backup_bytes = 256u * 1024 * 1024;

inline constexpr std::string_view before_restore_trigger = "before-restore";

// The text of one node in a backup: a section's, or a part's or a chapter's own.
struct BackupSection {
    std::string title;
    std::string text;
    // Where it stood: in a backup file the "## " and "### " heading lines above it, in a
    // backup folder the folders from the backup's root down to its file.
    std::vector<std::string> place = {};
    // The heading it stood under in a backup file ("## ", "### " or "#### "); a backup
    // folder's files, the texts of parts and chapters among them, are all "#### ".
    std::string mark = "#### ";

    friend bool operator==(const BackupSection&, const BackupSection&) = default;
};

// The texts of a backup file's body: each heading opens one, titled by the rest of its
// line trimmed: "#### " a section, "## " a part, "### " a chapter. Its text is the
// lines up to the next heading, trimmed. A "## " line starts a part and a "### " line a
// chapter of the place of what follows. "\r\n" counts as a line end. (Backups written
// before parts and chapters kept their own texts hold none under their headings.)
[[nodiscard]] std::vector<BackupSection> read_backup_lines(std::string_view text);

// The sections of a whole backup file, or why it is no backup file.
[[nodiscard]] std::expected<std::vector<BackupSection>, std::string> parse_backup_file(std::string_view text);

// Appends the ".md" files below `folder`, depth first (title: the name without ".md",
// text: the whole file, place: the folders below `folder`); the first folder or file
// that cannot be read is the error.
[[nodiscard]] std::expected<void, std::string> collect_files_recursive(const std::filesystem::path& folder,
                                                                       std::vector<BackupSection>& out);

// The number of maximal runs of characters that are not Unicode white space.
[[nodiscard]] std::int64_t count_words(std::string_view text);

// get_backup_list, restore_from_backup.
[[nodiscard]] std::span<const lib::CommandSpec> restore_commands();

} // namespace folvane::commands::backup
