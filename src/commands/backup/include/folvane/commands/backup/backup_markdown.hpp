// backup_markdown.hpp - the text of a backup file, and the outline it is built from.
//
// A backup file is a front block between two "---" lines (title, author, backup time,
// trigger), the title as "# " heading, then the outline depth first: parts as "## ",
// chapters as "### ", sections as "#### " headings, each followed by an empty line,
// and the node's stored text, when it has one (trimmed of white space), with one more
// empty line. A part or a chapter keeps text of its own as a section does (an imported
// chapter does, and so does one the writer typed into).
// Siblings follow their positions; nodes that the walk from the root level never
// reaches (their parent is not in the book) are left out.
#pragma once

#include "folvane/records/backup_rows.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace folvane::commands::backup {

using BackupNode = records::BackupNodeRow;

// As deep as a walk goes below the root level; the store's own limit on outlines.
inline constexpr std::size_t max_walk_depth = 65'536;
// Node id to its stored text, for the nodes whose text is not empty.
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

enum class WalkEnd {
    Done,    // every node below the parent was visited
    Stopped, // `enter` asked to stop
    TooDeep, // a node lay deeper than the outline's depth limit; nothing below it was visited
};

// The outline below `parent`, depth first in the index's order: `enter(node)` before a
// node's children (false stops the walk), `leave(node)` after them. The walk keeps its
// own stack, so a deep outline costs no call depth, and visits each node once.
template <class Enter, class Leave>
WalkEnd walk_depth_first(const ChildrenIndex& index, const std::optional<std::string>& parent, Enter enter,
                         Leave leave);

// Whether the outline below the root level nests deeper than the depth limit.
[[nodiscard]] bool nests_too_deep(const ChildrenIndex& index);

// The heading mark of a node type in a backup file ("## " for a part, "### " for a
// chapter, "#### " for a section); empty for a type that writes nothing.
[[nodiscard]] std::string_view heading_mark(std::string_view type);

[[nodiscard]] std::string backup_markdown(const std::vector<BackupNode>& nodes, const ContentsMap& contents,
                                          std::string_view title, std::string_view author,
                                          std::string_view backup_time, std::string_view trigger);

// Appends the outline below `parent` to `out` (nothing below the depth limit).
void render_node_tree_markdown(const ChildrenIndex& index, const ContentsMap& contents,
                               const std::optional<std::string>& parent, std::string& out);

template <class Enter, class Leave>
WalkEnd walk_depth_first(const ChildrenIndex& index, const std::optional<std::string>& parent, Enter enter,
                         Leave leave)
{
    struct Frame {
        const std::vector<const BackupNode*>* children;
        std::size_t next = 0;
        const BackupNode* node = nullptr; // whose children these are; none for `parent`
    };
    std::vector<Frame> stack = {{&index.children(parent)}};
    std::unordered_set<const BackupNode*> seen;
    auto end = WalkEnd::Done;
    while (!stack.empty()) {
        auto& frame = stack.back();
        if (frame.next == frame.children->size()) {
            if (frame.node)
                leave(*frame.node);
            stack.pop_back();
            continue;
        }
        const BackupNode* node = (*frame.children)[frame.next++];
        if (!seen.insert(node).second)
            continue;
        // The stack holds one frame per level above the node.
        if (stack.size() > max_walk_depth) {
            end = WalkEnd::TooDeep;
            continue;
        }
        if (!enter(*node))
            return WalkEnd::Stopped;
        stack.push_back({&index.children(node->id), 0, node});
    }
    return end;
}

} // namespace folvane::commands::backup
