// parented_walk.hpp - walking whole trees of ParentedNodes in tests.
#pragma once

#include "tessary/syntax/parented_node.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace tessary::syntax::testing {

// Every node of the subtree in text order (pre-order).
inline void walk(const ParentedNode& p, const std::function<void(const ParentedNode&)>& visit)
{
    visit(p);
    for (auto child : p.children())
        walk(child, visit);
}

inline std::vector<ParentedNode> all_nodes(const ParentedNode& root)
{
    std::vector<ParentedNode> out;
    walk(root, [&](const ParentedNode& p) { out.push_back(p); });
    return out;
}

// The first node of the kind whose full text is text.
inline std::optional<ParentedNode> find_node(const ParentedNode& root, SyntaxKind kind, std::string_view text)
{
    std::optional<ParentedNode> found;
    walk(root, [&](const ParentedNode& p) {
        if (!found && p.kind() == kind && p.node().full_text() == text)
            found = p;
    });
    return found;
}

} // namespace tessary::syntax::testing
