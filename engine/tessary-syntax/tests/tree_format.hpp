// tree_format.hpp - compact text forms of syntax trees for table-driven tests.
#pragma once

#include "tessary/syntax/node.hpp"

#include <string>

namespace tessary::syntax::testing {

// Kinds only: inner nodes as Kind(children...), leaves as Kind, errors as Error.
inline void shape_into(const SyntaxNode& node, std::string& out)
{
    out += syntax_kind_debug(node.kind());
    if (!node.is_inner())
        return;
    out += '(';
    bool first = true;
    for (const auto& child : node.children()) {
        if (!first)
            out += ' ';
        first = false;
        shape_into(child, out);
    }
    out += ')';
}

inline std::string shape(const SyntaxNode& node)
{
    std::string out;
    shape_into(node, out);
    return out;
}

// The shape of the root's children, without the root itself.
inline std::string body_shape(const SyntaxNode& root)
{
    std::string out;
    bool first = true;
    for (const auto& child : root.children()) {
        if (!first)
            out += ' ';
        first = false;
        shape_into(child, out);
    }
    return out;
}

// Concatenates the texts of all leaves and error nodes, walking the tree itself rather
// than trusting full_text(), so the property is checked independently.
inline void leaves_into(const SyntaxNode& node, std::string& out)
{
    if (!node.is_inner()) {
        out += node.text();
        return;
    }
    for (const auto& child : node.children())
        leaves_into(child, out);
}

inline std::string leaves(const SyntaxNode& node)
{
    std::string out;
    leaves_into(node, out);
    return out;
}

// Every inner node's length is the sum of its children's; returns false on a mismatch.
inline bool lengths_consistent(const SyntaxNode& node)
{
    if (!node.is_inner())
        return node.len() == node.text().size();
    std::size_t sum = 0;
    for (const auto& child : node.children()) {
        if (!lengths_consistent(child))
            return false;
        sum += child.len();
    }
    return sum == node.len();
}

// The first inner node whose length, descendants or error flag differ from what its
// children add up to, as "Kind: what"; empty when every record agrees with its children.
inline std::string first_wrong_total(const SyntaxNode& node)
{
    if (!node.is_inner())
        return {};
    std::size_t len = 0;
    std::size_t descendants = 1;
    bool erroneous = false;
    for (const auto& child : node.children()) {
        if (auto wrong = first_wrong_total(child); !wrong.empty())
            return wrong;
        len += child.text().size() + (child.is_inner() ? child.len() : 0);
        descendants += child.descendants();
        erroneous = erroneous || child.is_error() || (child.is_inner() && child.erroneous());
    }
    const std::string kind(syntax_kind_debug(node.kind()));
    if (node.len() != len)
        return kind + ": length";
    if (node.descendants() != descendants)
        return kind + ": descendants";
    if (node.erroneous() != erroneous)
        return kind + ": errors";
    return {};
}

} // namespace tessary::syntax::testing
