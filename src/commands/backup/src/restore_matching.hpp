// restore_matching.hpp - which section of a book each section of a backup belongs to.
//
// A backup section is matched by its place and title: the headings (file form) or the
// folders (folder form) that enclose it, its title, and how many sections of that place
// and title came before it. The book's places are worked out by walking its outline as
// the backup writer does, so a backup of an unchanged book matches every section to
// itself, even sections that share a title. A section whose place no longer matches
// (its chapter was renamed, say) falls back to its title alone, but only where no other
// section of the book has that title. Each section of the book takes at most one text.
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

// The sections of `nodes` (the book's whole outline, trashed nodes too) that the
// backup's sections give their texts to, in the backup's order. Sections whose text is
// empty match nothing: a restore never empties a section.
[[nodiscard]] std::vector<RestoreTarget> match_sections(const std::vector<BackupNode>& nodes,
                                                        const std::vector<BackupSection>& sections, BackupForm form);

} // namespace folvane::commands::backup
