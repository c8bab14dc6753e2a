// outline_rules.cpp - where a part, chapter or section may hang, and the checks of a
// new parent before a node is added or moved.

#include "outline_rules.hpp"

#include <unordered_set>

namespace folvane::commands::db {

namespace {

constexpr std::string_view move_into_itself
    = "Invalid move: a node cannot be placed under itself or one of its descendants";
constexpr std::string_view move_into_other_book = "Invalid move: the new parent belongs to another book";

} // namespace

// Each known type returns from its own branch, so an unknown or empty type falls through to false.
// Placing matters only for a chapter without a parent: Added allows it, Moved does not.
bool may_hang(Placing placing, std::string_view type, const std::optional<std::string>& parent_type)
{
    if (type == "part")
        return !parent_type;
    if (type == "chapter")
        return parent_type ? *parent_type == "part" : placing == Placing::Added;
    if (type == "section")
        return parent_type && *parent_type == "chapter";
    return false;
}

std::string invalid_hierarchy(std::string_view type)
{
    return "Invalid hierarchy: a " + std::string(type) + " cannot be placed here";
}

std::expected<NodeRow, std::string> read_node(platform::sql::Connection& db, std::string_view id)
{
    // The SELECT does not look at deleted_at, so a deleted node is still found.
    auto row = db.fetch_optional("SELECT type, book_id, parent_id FROM nodes WHERE id = ?", {id});
    if (!row)
        return std::unexpected(row.error().text());
    if (!*row)
        return std::unexpected(node_not_found(id));
    return NodeRow{
        .type = (*row)->get<std::string>("type").value_or(std::string()),
        .book_id = (*row)->get<std::optional<std::string>>("book_id").value_or(std::nullopt),
        .parent_id = (*row)->get<std::optional<std::string>>("parent_id").value_or(std::nullopt),
    };
}

std::expected<NodeRow, std::string> check_parent(platform::sql::Connection& db, std::string_view id,
                                                 const std::optional<std::string>& book_id,
                                                 const std::string& parent_id)
{
    auto parent = read_node(db, parent_id);
    if (!parent)
        return parent;
    // Both sides are optional: two absent books count as equal, an absent and a present one do
    // not.
    if (parent->book_id != book_id)
        return std::unexpected(std::string(move_into_other_book));
    std::unordered_set<std::string> seen;
    Parent current = parent_id;
    // The insert fails on an id already visited, which ends the loop on a cycle. With s under c
    // under p, placing p under s visits s, c, then p, and is refused there.
    while (current && seen.insert(*current).second) {
        if (*current == id)
            return std::unexpected(std::string(move_into_itself));
        // The set already holds the current node, so a chain of exactly max_outline_depth nodes
        // passes and one more is refused.
        if (seen.size() > max_outline_depth)
            return std::unexpected(too_deep(parent_id));
        auto row = db.fetch_optional("SELECT parent_id FROM nodes WHERE id = ?", {*current});
        if (!row)
            return std::unexpected(row.error().text());
        // An ancestor without a row ends the walk as the root level would.
        if (!*row)
            break;
        current = (*row)->get<std::optional<std::string>>("parent_id").value_or(std::nullopt);
    }
    return parent;
}

} // namespace folvane::commands::db
