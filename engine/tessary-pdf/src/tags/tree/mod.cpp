// mod.cpp - the group store of the logical tree: groups, the open stack's questions, boxes,
// and moving a group under another without ever making a cycle.
#include "tessary/pdf_export/tags/tree.hpp"

#include "tessary/diag/internal_error.hpp"
#include "tessary/utils/immortal.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace tessary::pdf_export::tags {

namespace pdf = platform::pdf;

void BBoxSlot::add(std::uint32_t on_page, const pdf::Rect& r)
{
    if (spans_pages)
        return;
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) || !std::isfinite(r.y1))
        return;
    if (page && *page != on_page) {
        // A box is on one page: one over a page break has none.
        spans_pages = true;
        page.reset();
        return;
    }
    if (!page) {
        page = on_page;
        rect = r;
        return;
    }
    rect.x0 = std::min(rect.x0, r.x0);
    rect.y0 = std::min(rect.y0, r.y0);
    rect.x1 = std::max(rect.x1, r.x1);
    rect.y1 = std::max(rect.y1, r.y1);
}

void BBoxSlot::merge(const BBoxSlot& other)
{
    if (other.spans_pages) {
        spans_pages = true;
        page.reset();
        return;
    }
    if (other.page)
        add(*other.page, other.rect);
}

GroupElement::GroupElement(const GroupElement& other)
    : m_element(other.m_element ? std::make_unique<pdf::StructElement>(*other.m_element) : nullptr)
{
}

GroupElement& GroupElement::operator=(const GroupElement& other)
{
    if (this != &other)
        *this = GroupElement(other);
    return *this;
}

const pdf::StructElement& GroupElement::operator*() const noexcept
{
    static utils::Immortal<pdf::StructElement> none;
    return m_element ? *m_element : none.get();
}

pdf::StructElement& GroupElement::edit()
{
    if (!m_element)
        m_element = std::make_unique<pdf::StructElement>();
    return *m_element;
}

namespace {

// The group list of the last tree, emptied and kept for its room: exports follow one
// another in one window, and growing a new list to a book's thousands of groups moved
// each group several times and wrote fresh memory at every export.
struct SpareGroups {
    std::mutex lock;
    std::vector<TagGroup> groups;
};

SpareGroups& spare_groups()
{
    static utils::Immortal<SpareGroups> spare;
    return spare.get();
}

} // namespace

LogicalTree::LogicalTree()
{
    {
        SpareGroups& spare = spare_groups();
        std::lock_guard lock(spare.lock);
        groups = std::exchange(spare.groups, {});
    }
    TagGroup root;
    root.kind = GroupKind::Root;
    groups.push_back(std::move(root));
}

LogicalTree::~LogicalTree()
{
    groups.clear();
    SpareGroups& spare = spare_groups();
    std::lock_guard lock(spare.lock);
    if (groups.capacity() > spare.groups.capacity())
        spare.groups = std::move(groups);
}

TagGroup& LogicalTree::at(GroupId id)
{
    if (id >= groups.size())
        throw std::logic_error("tag group out of range");
    return groups[id];
}

const TagGroup& LogicalTree::at(GroupId id) const
{
    if (id >= groups.size())
        throw std::logic_error("tag group out of range");
    return groups[id];
}

GroupId LogicalTree::push_group(TagGroup&& group, GroupId parent, bool detached)
{
    const auto id = static_cast<GroupId>(groups.size());
    group.parent = parent;
    groups.push_back(std::move(group));
    if (!detached && parent != no_group)
        at(parent).children.emplace_back(id);
    return id;
}

void LogicalTree::open_group(GroupId id, std::optional<foundations::Location> location)
{
    const TagGroup& g = at(id);
    open.push_back({id, std::move(location), g.kind, g.bbox.has_value()});
}

std::optional<pdf::ArtifactKind> LogicalTree::artifact() const
{
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->kind == GroupKind::Artifact || it->kind == GroupKind::CellPlaceholder)
            return groups[it->group].artifact;
        // Content drawn for a logical parent is marked as the parent is: the artifact
        // state of the place where it is drawn does not reach it.
        if (it->kind == GroupKind::RelocatedFrame)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<GroupId> LogicalTree::innermost(GroupKind kind) const
{
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (it->kind == kind)
            return it->group;
    return std::nullopt;
}

diag::SourceResult<void> LogicalTree::reparent(GroupId child, GroupId parent)
{
    // The walk up from the new parent is bounded by the number of groups: a longer chain
    // is a cycle, which no export may loop on.
    GroupId up = parent;
    for (std::size_t steps = 0; up != no_group; ++steps) {
        if (up == child || steps > groups.size())
            return std::unexpected(diag::diagnostics_of_one(
                tagging_internal_error(up == child ? "a tag group would become its own ancestor"
                                                   : "a cycle among the tag groups",
                                       "reparent")));
        up = at(up).parent;
    }
    TagGroup& c = at(child);
    if (c.parent != no_group) {
        auto& siblings = at(c.parent).children;
        const auto found = std::ranges::find_if(siblings, [child](const GroupChild& g) {
            const auto* id = std::get_if<GroupId>(&g);
            return id != nullptr && *id == child;
        });
        if (found != siblings.end())
            siblings.erase(found);
    }
    c.parent = parent;
    at(parent).children.emplace_back(child);
    return {};
}

diag::SourceDiagnostic tagging_internal_error(std::string_view what, std::string_view where)
{
    diag::SourceDiagnostic d = diag::diagnostic_error(
        syntax::Span::detached(), fmt::format("internal error: {} (occurred at {})", what, where));
    diag::diagnostic_hint(d, "please report this as a bug");
    return d;
}

} // namespace tessary::pdf_export::tags
