// backup_markdown.cpp - the Markdown text of a backup file: the front block, the title
// and the outline's headings with their texts, depth first.

#include "folvane/commands/backup/backup_markdown.hpp"

#include "folvane/utils/unicode_space.hpp"

#include <algorithm>

namespace folvane::commands::backup {

ChildrenIndex::ChildrenIndex(const std::vector<BackupNode>& nodes)
{
    for (const auto& node : nodes)
        m_children[node.parent_id].push_back(&node);
    for (auto& [parent, list] : m_children)
        std::stable_sort(list.begin(), list.end(),
                         [](const BackupNode* a, const BackupNode* b) { return a->position < b->position; });
}

const std::vector<const BackupNode*>& ChildrenIndex::children(const std::optional<std::string>& parent) const
{
    static const std::vector<const BackupNode*> none;
    const auto found = m_children.find(parent);
    return found == m_children.end() ? none : found->second;
}

std::string backup_markdown(const std::vector<BackupNode>& nodes, const ContentsMap& contents, std::string_view title,
                            std::string_view author, std::string_view backup_time, std::string_view trigger)
{
    std::string out;
    out.append("---\ntitle: ").append(title);
    out.append("\nauthor: ").append(author);
    out.append("\nbackup: ").append(backup_time);
    out.append("\ntrigger: ").append(trigger);
    out.append("\n---\n\n# ").append(title).append("\n\n");
    render_node_tree_markdown(ChildrenIndex(nodes), contents, std::nullopt, out);
    return out;
}

void render_node_tree_markdown(const ChildrenIndex& index, const ContentsMap& contents,
                               const std::optional<std::string>& parent, std::string& out)
{
    // Every node has one parent, so the walk from the root level never meets a node
    // twice, even when the stored parent links form a cycle (such nodes are unreached).
    (void)walk_depth_first(
        index, parent,
        [&](const BackupNode& node) {
            const auto mark = heading_mark(node.type);
            if (mark.empty())
                return true;
            out.append(mark).append(node.title).append("\n\n");
            if (const auto text = contents.find(node.id); text != contents.end())
                out.append(utils::trim_unicode_space(text->second)).append("\n\n");
            return true;
        },
        [](const BackupNode&) {}); // TooDeep: the writer refuses such books before it renders
}

std::string_view heading_mark(std::string_view type)
{
    if (type == "part")
        return "## ";
    if (type == "chapter")
        return "### ";
    if (type == "section")
        return "#### ";
    return {};
}

bool nests_too_deep(const ChildrenIndex& index)
{
    return walk_depth_first(index, std::nullopt, [](const BackupNode&) { return true; }, [](const BackupNode&) {})
        == WalkEnd::TooDeep;
}

} // namespace folvane::commands::backup
