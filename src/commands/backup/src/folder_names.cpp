// folder_names.cpp - the next free name of a part, chapter or section in a backup
// folder, numbered "(2)", "(3)" and so on when a name repeats.

#include "folder_names.hpp"

#include "folvane/commands/backup/backup_names.hpp"

namespace folvane::commands::backup {

std::string FolderNames::take(const std::vector<std::string>& folder, std::string_view type, std::string_view title)
{
    std::string stem = type == "chapter" ? std::string(chapter_text_stem)
        : type == "part"                 ? std::string(part_text_stem)
                                         : sanitize_file_name(title);
    const int taken = m_used[folder][stem]++;
    return taken == 0 ? stem : stem + " (" + std::to_string(taken + 1) + ")";
}

} // namespace folvane::commands::backup
