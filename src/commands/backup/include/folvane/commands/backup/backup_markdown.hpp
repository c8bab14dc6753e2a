// backup_markdown.hpp - the text of a backup file, and the outline it is built from.
//
// A backup file is a front block between two "---" lines (title, author, backup time,
// trigger), the title as "# " heading, then the outline depth first: parts as "## ",
// chapters as "### ", sections as "#### " headings, each followed by an empty line,
// and a section's stored text (trimmed of white space) with one more empty line.
// Siblings follow their positions; nodes that the walk from the root level never
// reaches (their parent is not in the book) are left out.
#pragma once

#include "folvane/records/backup_rows.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folvane::commands::backup {

using BackupNode = records::BackupNodeRow;
// Section id to its stored text, for the sections whose text is not empty.
using ContentsMap = std::unordered_map<std::string, std::string>;

// Parent id (absent: the root level) to its children, each list in position order
// (stable: equal positions keep the order of the node list).
class ChildrenIndex {
public:
    explicit ChildrenIndex(const std::vector<BackupNode>& nodes);
    [[nodiscard]] const std::vector<const BackupNode*>& children(const std::optional<std::string>& parent) const;

private:
    std::map<std::optional<std::string>, std::vector<const BackupNode*>> m_children;
};

[[nodiscard]] std::string backup_markdown(const std::vector<BackupNode>& nodes, const ContentsMap& contents,
                                          std::string_view title, std::string_view author,
                                          std::string_view backup_time, std::string_view trigger);

// Appends the outline below `parent` to `out`.
void render_node_tree_markdown(const ChildrenIndex& index, const ContentsMap& contents,
                               const std::optional<std::string>& parent, std::string& out);

} // namespace folvane::commands::backup
