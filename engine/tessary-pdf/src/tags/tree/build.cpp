// build.cpp - the tag events of the page walk: groups open at start tags and close at end
// tags, frames drawn for a logical parent get groups of their own, and tags that layout
// left overlapping are repaired.
//
// Design notes:
//  1. The open stack nests by construction; an end tag below the top of the stack is
//     repaired before it closes anything: the inner groups are either ended with it and
//     continued after it (a split) or moved out of it, each with a copy of it inside (a
//     lift). Which is allowed follows the split classes below; paragraph-like groups may
//     not be split under PDF/UA-1, where the export fails with the split-up error.
//  2. A lift moves what the inner group held so far into the new copy, and never the copy
//     itself, so no group becomes its own parent; the moved groups are checked against
//     their new ancestors with a walk bounded by the number of groups.
//  3. An end tag that matches no open group (an element without structure) is ignored.
#include "tessary/pdf_export/tags/events.hpp"

#include "tessary/pdf_export/validation.hpp"

#include "tessary/foundations/elements/element.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tessary::pdf_export::tags {

namespace pdf = platform::pdf;

namespace {

struct SplitClass {
    int klass = 0;  // 0: may not be split; 1: paragraph-like; 2: inline
    int rank = 0;
};

SplitClass build_split_class(const TagGroup& g)
{
    switch (g.kind) {
    case GroupKind::Artifact: return {2, 1};
    case GroupKind::Link: return {1, 1};
    case GroupKind::Paragraph: return {1, 0};
    case GroupKind::InlineStyle: return {2, 2};
    case GroupKind::Tagged:
        switch (g.tag->type) {
        case pdf::StructType::Span:
        case pdf::StructType::Strong:
        case pdf::StructType::Em:
            return {2, 1};
        case pdf::StructType::P: return {1, 0};
        case pdf::StructType::Reference:
        case pdf::StructType::Code:
        case pdf::StructType::Link:
            return {1, 1};
        default: return {};
        }
    default: return {};
    }
}

// A continuation of `source` under `parent`: the same kind and element, no children,
// dropped when it stays empty.
GroupId build_split_group(LogicalTree& tree, GroupId source, GroupId parent, bool detached)
{
    TagGroup copy;
    const TagGroup& s = tree.at(source);
    copy.kind = s.kind;
    copy.span = s.span;
    copy.element = s.element;
    copy.location = s.location;
    copy.tag = s.tag;
    if (copy.tag.has_value())
        copy.tag.edit().children.clear();
    copy.artifact = s.artifact;
    copy.style = s.style;
    copy.lang = s.lang;
    copy.omit_when_empty = true;
    return tree.push_group(std::move(copy), parent, detached);
}

diag::SourceDiagnostic build_split_up_error(const LogicalTree& tree, syntax::Span span, bool paragraph_like)
{
    if (tree.ua1 && paragraph_like) {
        diag::SourceDiagnostic d = diag::diagnostic_error(
            span, fmt::format("{} error: invalid document structure, this element's PDF tag would be split up",
                              pdf_validator_name(PdfValidator::PdfUa1)));
        diag::diagnostic_hint(d, "this is probably caused by paragraph grouping");
        diag::diagnostic_hint(d, "maybe you've used a `parbreak`, `colbreak`, or `pagebreak`");
        return d;
    }
    diag::SourceDiagnostic d =
        diag::diagnostic_error(span, "invalid document structure, this element's PDF tag would be split up");
    diag::diagnostic_hint(d, "please report this as a bug");
    return d;
}

// Ends the inner entries with the closing one at `p` and continues them after it.
void build_split_inner(LogicalTree& tree, std::size_t p)
{
    const GroupId closing = tree.open[p].group;
    std::vector<OpenEntry> inner(tree.open.begin() + static_cast<std::ptrdiff_t>(p) + 1, tree.open.end());
    tree.open.resize(p);
    GroupId parent = tree.at(closing).parent;
    for (const OpenEntry& entry : inner) {
        parent = build_split_group(tree, entry.group, parent, false);
        tree.open_group(parent, entry.location);
    }
}

// Moves the inner entries out of the closing one at `p`, giving each a copy of it that
// takes over what the entry held so far.
diag::SourceResult<void> build_lift_inner(LogicalTree& tree, std::size_t p)
{
    const GroupId closing = tree.open[p].group;
    const GroupId outer = tree.at(closing).parent;
    tree.open.erase(tree.open.begin() + static_cast<std::ptrdiff_t>(p));
    // The lowest inner group leaves the closing one for the closing one's parent.
    if (auto moved = tree.reparent(tree.open[p].group, outer); !moved)
        return moved;
    for (std::size_t i = p; i < tree.open.size(); ++i) {
        const GroupId inner = tree.open[i].group;
        const std::optional<GroupId> next =
            i + 1 < tree.open.size() ? std::optional(tree.open[i + 1].group) : std::nullopt;
        const GroupId copy = build_split_group(tree, closing, inner, true);
        // What the inner group held so far was inside the closing one: it goes into the
        // copy, except the next inner group, which gets a copy of its own.
        std::vector<GroupChild> kept, moved;
        for (GroupChild& child : tree.at(inner).children) {
            const auto* id = std::get_if<GroupId>(&child);
            if (id != nullptr && (*id == copy || (next && *id == *next)))
                kept.push_back(std::move(child));
            else
                moved.push_back(std::move(child));
        }
        for (const GroupChild& child : moved)
            if (const auto* id = std::get_if<GroupId>(&child))
                tree.at(*id).parent = copy;
        tree.at(copy).children = std::move(moved);
        std::vector<GroupChild> children;
        children.emplace_back(copy);
        for (GroupChild& child : kept)
            if (const auto* id = std::get_if<GroupId>(&child); id == nullptr || *id != copy)
                children.push_back(std::move(child));
        tree.at(inner).children = std::move(children);
        // A walk from the copy to the root must end within the number of groups.
        GroupId up = copy;
        for (std::size_t steps = 0; up != no_group; ++steps) {
            if (steps > tree.groups.size())
                return std::unexpected(diag::diagnostics_of_one(
                    tagging_internal_error("a cycle among the tag groups", "lift of overlapping tags")));
            up = tree.at(up).parent;
        }
    }
    return {};
}

diag::SourceResult<void> build_close_overlapping(LogicalTree& tree, std::size_t p)
{
    const TagGroup& closing = tree.at(tree.open[p].group);
    const SplitClass own = build_split_class(closing);
    std::optional<int> inner_bound = 3;
    std::optional<syntax::Span> blocking_span;
    bool blocking_paragraph = false;
    for (std::size_t i = p + 1; i < tree.open.size(); ++i) {
        const TagGroup& g = tree.at(tree.open[i].group);
        const SplitClass c = build_split_class(g);
        const bool splittable = c.klass == 2 || (c.klass == 1 && !tree.ua1);
        if (!splittable) {
            if (!blocking_span && !g.span.is_detached())
                blocking_span = g.span;
            blocking_paragraph = blocking_paragraph || c.klass == 1;
            inner_bound.reset();
            continue;
        }
        if (inner_bound)
            inner_bound = std::min(*inner_bound, c.rank);
    }
    const bool liftable = own.klass == 2 || (own.klass == 1 && !tree.ua1);
    if (liftable && (!inner_bound || *inner_bound < own.rank))
        return build_lift_inner(tree, p);
    if (inner_bound) {
        build_split_inner(tree, p);
        return {};
    }
    return std::unexpected(diag::diagnostics_of_one(build_split_up_error(
        tree, blocking_span.value_or(closing.span), own.klass == 1 || blocking_paragraph)));
}

} // namespace

bool tag_is_inert(const introspection::Tag& tag)
{
    if (tag.kind != introspection::Tag::Kind::Start)
        return false;
    // An element that takes part in the structure carries marked tags; its unmarked tags
    // only tell the layout index where it is.
    return !tag.content ||
           (!tag.marked && foundations::element_can(tag.content->element(), foundations::Taggable::id));
}

diag::SourceResult<void> handle_tag(LogicalTree& tree, const introspection::Tag& tag)
{
    if (tag_is_inert(tag))
        return {};
    if (tag.kind == introspection::Tag::Kind::Start) {
        auto group = group_for_element(*tag.content, tree);
        if (!group)
            return {};
        const std::optional<foundations::Location> location = group->location;
        const bool owner = group->kind == GroupKind::RelocationOwner;
        const GroupId id = tree.push_group(std::move(*group), tree.current());
        tree.open_group(id, location);
        if (owner && location) {
            const auto [it, inserted] = tree.logical_parents.try_emplace(*location, id, false);
            if (!inserted)
                it->second.second = true;
        }
        return {};
    }
    const foundations::Location location = tag.location;
    // The nearest open element with the location; relocated frames end the search, since
    // the tags inside one belong to it.
    std::optional<std::size_t> found;
    for (std::size_t i = tree.open.size(); i-- > 0;) {
        const OpenEntry& entry = tree.open[i];
        if (entry.location && *entry.location == location) {
            found = i;
            break;
        }
        if (entry.kind == GroupKind::RelocatedFrame)
            break;
    }
    if (!found)
        return {};
    if (*found + 1 < tree.open.size())
        if (auto repaired = build_close_overlapping(tree, *found); !repaired)
            return repaired;
    // The split and the lift both leave the closing entry out of the stack; a plain end
    // closes the top.
    if (*found < tree.open.size() && tree.open[*found].location == location &&
        *found + 1 == tree.open.size())
        tree.open.pop_back();
    return {};
}

void enter_logical_parent(LogicalTree& tree, const layout::GroupParent& parent)
{
    TagGroup frame;
    frame.kind = GroupKind::RelocatedFrame;
    frame.logical_parent = parent.location;
    const GroupId id = tree.push_group(std::move(frame), tree.current());
    tree.relocated.push_back(id);
    tree.open_group(id, std::nullopt);
}

diag::SourceResult<void> leave_logical_parent(LogicalTree& tree)
{
    // Groups still open inside the frame end with it: their tags belong to the frame.
    while (!tree.open.empty()) {
        const GroupKind top = tree.open.back().kind;
        tree.open.pop_back();
        if (top == GroupKind::RelocatedFrame)
            return {};
    }
    return std::unexpected(diag::diagnostics_of_one(
        tagging_internal_error("left a logical parent that was not entered", "leave_logical_parent")));
}

} // namespace tessary::pdf_export::tags
