// restore_matching.hpp - which node of a book each text of a backup belongs to.
//
// A backup's text is matched by its place and title: the headings (file form) or the
// folders (folder form) that enclose it, its heading or file name, and how many texts of
// that place and title came before it. The book's places are worked out by walking its
// outline as the backup writer does, so a backup of an unchanged book matches every
// section, chapter and part to itself, even ones that share a title. A text whose place
// no longer matches (its chapter was renamed, say) falls back to its title alone, but
// only where no other node of its kind in the book has that title; the own text of a
// part or a chapter in a backup folder is named for what it is, not by its title, and
// so is only found in its place. Each node of the book takes at most one text.
#pragma once

#include "folvane/commands/backup/backup_markdown.hpp"
#include "folvane/commands/backup/backup_restore.hpp"

#include <string>
#include <vector>

namespace folvane::commands::backup {

enum class BackupForm {
    File,   // one Markdown file: places are "## " and "### " heading lines
    Folder, // a folder tree: places are folder names, titles file names
};

struct RestoreTarget {
    std::string node_id;
    const BackupSection* section;
};

// The nodes of `nodes` (the book's whole outline, trashed nodes too) that the backup's
// texts go to, in the backup's order. Empty texts match nothing: a restore never
// empties a node, and a backup written before parts and chapters kept their own texts
// leaves theirs as they are.
[[nodiscard]] std::vector<RestoreTarget> match_sections(const std::vector<BackupNode>& nodes,
                                                        const std::vector<BackupSection>& sections, BackupForm form);

} // namespace folvane::commands::backup
