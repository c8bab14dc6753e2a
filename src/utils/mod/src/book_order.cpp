// book_order.cpp - a book's export nodes put in reading order.
// Front matter, body, back matter; each top-level node followed by its children, by
// position. Nodes are marked by index, so repeated ids or a parent loop cannot stall
// the walk, and nodes it never reaches are kept at the end.
#include "folvane/utils/book_order.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

namespace folvane::utils {

namespace {

constexpr std::array<std::string_view, 3> zones = {"front_matter", "body", "back_matter"};

} // namespace

void order_book_nodes(std::vector<records::ExportNode>& nodes)
{
    if (nodes.empty())
        return;

    // Indices of the top-level nodes, and of each parent's children, in row order.
    std::vector<std::size_t> top_level;
    std::unordered_map<std::string_view, std::vector<std::size_t>> children;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent_id)
            children[*nodes[i].parent_id].push_back(i);
        else
            top_level.push_back(i);
    }
    const auto by_position = [&](std::size_t a, std::size_t b) { return nodes[a].position < nodes[b].position; };
    std::stable_sort(top_level.begin(), top_level.end(), by_position);
    for (auto& [parent, group] : children)
        std::stable_sort(group.begin(), group.end(), by_position);

    // Indices, not ids, mark what is placed: that keeps each entry to one place even
    // when ids repeat, and with it ends every walk. The nodes move only once the order is
    // known, as the walk reads their ids (and the children's keys view their parents').
    std::vector<bool> placed(nodes.size(), false);
    std::vector<std::size_t> order;
    order.reserve(nodes.size());
    std::vector<std::size_t> pending;
    const auto place_subtree = [&](std::size_t root) {
        pending.push_back(root);
        while (!pending.empty()) {
            const std::size_t i = pending.back();
            pending.pop_back();
            if (placed[i])
                continue;
            placed[i] = true;
            order.push_back(i);
            const auto group = children.find(nodes[i].id);
            if (group == children.end())
                continue;
            // Reversed onto the stack, so that the first sibling comes off first.
            for (auto child = group->second.rbegin(); child != group->second.rend(); ++child)
                if (!placed[*child])
                    pending.push_back(*child);
        }
    };

    for (const auto zone : zones)
        for (const std::size_t i : top_level)
            if (nodes[i].zone == zone)
                place_subtree(i);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (!placed[i])
            order.push_back(i);
    std::vector<records::ExportNode> ordered;
    ordered.reserve(nodes.size());
    for (const std::size_t i : order)
        ordered.push_back(std::move(nodes[i]));
    nodes = std::move(ordered);
}

} // namespace folvane::utils
