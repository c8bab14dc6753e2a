// new_file.hpp - writing a file or making a folder under a name nobody has taken.
//
// A backup never replaces an earlier one: each candidate name is claimed atomically
// (O_EXCL for a file, mkdir for a folder), and a taken name moves on to the next
// candidate. Two backups that run at the same moment therefore get two names.
#pragma once

#include "folvane/utils/own_folder.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace folvane::commands::backup {

// Candidate k (0, 1, 2...) of a name; an empty text ends the list.
using NameCandidate = std::function<std::string(int k)>;

inline constexpr int max_name_attempts = 1000;

// Writes `text` to the first free candidate in `folder`; the file's path, or the
// system's error text (a partly written file is removed).
[[nodiscard]] std::expected<std::filesystem::path, std::string>
write_new_file(const std::filesystem::path& folder, const NameCandidate& name, std::string_view text);
// The same in a folder of the data folder, opened without following links.
[[nodiscard]] std::expected<std::filesystem::path, std::string>
write_new_file(const utils::OwnFolder& folder, const NameCandidate& name, std::string_view text);

// Makes the first free candidate as a folder in `folder` (which must exist).
[[nodiscard]] std::expected<std::filesystem::path, std::string> make_new_folder(const std::filesystem::path& folder,
                                                                                const NameCandidate& name);

// "Scene.md", "Scene (2).md", "Scene (3).md"...
[[nodiscard]] NameCandidate numbered(std::string stem, std::string extension);

} // namespace folvane::commands::backup
