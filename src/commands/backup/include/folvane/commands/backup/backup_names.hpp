// backup_names.hpp - turning titles into names of backup files and folders.
//
// slugify names a backup file in the default backup folder ("the-long-road"); 
// sanitize_file_name names the folders and files of a backup in a chosen folder, and
// keeps the title readable ("Chapter 1- The End"). Both results are single plain names:
// no separator, never "." or "..", at most max_name_bytes bytes (cut at a character).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folvane::commands::backup {

// Leaves room for a suffix and an extension within the usual 255-byte limit of a name.
inline constexpr std::size_t max_name_bytes = 200;

// ASCII capitals lowered; other letters and digits of any script kept; every other
// character a hyphen; runs of hyphens joined, none at either end.
[[nodiscard]] std::string slugify(std::string_view title);

// Controls and / \ : * ? " < > | become "-"; white space trimmed, final dots removed,
// white space trimmed again; "untitled" when nothing is left.
[[nodiscard]] std::string sanitize_file_name(std::string_view title);

// `text` cut to at most `limit` bytes without splitting a UTF-8 sequence.
[[nodiscard]] std::string_view cut_at_character(std::string_view text, std::size_t limit);

} // namespace folvane::commands::backup
