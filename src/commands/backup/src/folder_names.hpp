// folder_names.hpp - the names in a backup folder, as the writer gives them and a restore
// expects them.
//
// A part or a chapter is a folder named by its cleaned title (two of one name in one
// folder share it), and its own text is the file "(chapter text).md" or "(part text).md"
// inside that folder; a section is a file named by its cleaned title. The second file
// of one name in one folder is "Scene (2)", the third "Scene (3)", and so on. Names are
// counted in the outline's order whether or not a node has a text, so a restore works
// out the same names from the book as it stands, and a section titled like a part's or a
// chapter's own file takes the next number.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folvane::commands::backup {

inline constexpr std::string_view chapter_text_stem = "(chapter text)";
inline constexpr std::string_view part_text_stem = "(part text)";

class FolderNames {
public:
    // The name without ".md" of the file that holds the text of a node of `type` titled
    // `title`, in `folder` (the folder names from the backup's root down; for a part or a
    // chapter, its own folder). Each call takes the name it returns.
    [[nodiscard]] std::string take(const std::vector<std::string>& folder, std::string_view type,
                                   std::string_view title);

private:
    std::map<std::vector<std::string>, std::unordered_map<std::string, int>> m_used;
};

} // namespace folvane::commands::backup
