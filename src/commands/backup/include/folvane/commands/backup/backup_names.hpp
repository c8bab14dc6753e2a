// backup_names.hpp - turning titles into names of backup files and folders.
//
// slugify (shared with the exports) names a backup file in the default backup folder
// ("the-long-road"); sanitize_file_name names the folders and files of a backup in a
// chosen folder, and keeps the title readable ("Chapter 1- The End"). Both results are
// single plain names: no separator, never "." or "..", at most max_name_bytes bytes (cut
// at a character).
#pragma once

#include "folvane/utils/slugify.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace folvane::commands::backup {

using utils::cut_at_character;
using utils::max_name_bytes;
using utils::slugify;

// Controls and / \ : * ? " < > | become "-"; white space trimmed, final dots removed,
// white space trimmed again; "untitled" when nothing is left.
[[nodiscard]] std::string sanitize_file_name(std::string_view title);

} // namespace folvane::commands::backup
