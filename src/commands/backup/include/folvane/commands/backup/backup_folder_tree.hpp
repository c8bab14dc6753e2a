// backup_folder_tree.hpp - a backup in a folder the writer chose: one folder per part
// and chapter, one Markdown file per section.
//
// Folder names are the cleaned titles (an existing folder of that name is reused);
// section files are the cleaned titles with ".md", holding the stored text converted
// to Markdown, an empty file for a section without text. A section file never replaces
// another one: a sibling of the same cleaned title gets "Title (2).md".
#pragma once

#include "folvane/commands/backup/backup_markdown.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace folvane::commands::backup {

// Writes the outline below `parent` into `folder`; the bytes written to section files,
// or the first file system error (what was written before it stays).
[[nodiscard]] std::expected<std::int64_t, std::string> walk_backup_tree(const std::optional<std::string>& parent,
                                                                        const std::filesystem::path& folder,
                                                                        const ChildrenIndex& index,
                                                                        const ContentsMap& contents);

} // namespace folvane::commands::backup
