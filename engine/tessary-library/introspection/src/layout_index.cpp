// layout_index.cpp - building the layout index from pages.
#include "tessary/introspection/layout_index.hpp"

#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/base/assert.hpp"
#include "platform/memo/hash128_set.hpp"
#include "platform/runtime/data_parallel_pool.hpp"

#include <algorithm>

#include <memory>
#include <mutex>
#include <utility>

namespace tessary::introspection {

namespace fnd = tessary::foundations;

// An element of a start tag, which the index copies once the walk knows its place: the
// walk reads only the events, and the copies, which touch each element where layout
// left it in the heap, are made on the pool.
struct PendingEntry {
    const fnd::Content* content;  // in the tag, which lives in the frames
    fnd::Location location;
    Position position;
};

// The transient state of one build. Both walks (the frames, and the entries with what
// groups filed under them) run on explicit work lists, so deep nesting needs no stack.
class LayoutIndexBuilder {
public:
    explicit LayoutIndexBuilder(LayoutIndex::Tables& index) : m_index(index) {}

    void visit_page(std::vector<PendingEntry>& root, const PageEvents& page, std::uint64_t number);
    void finish(std::vector<PendingEntry> root);
    static void check_built(const LayoutIndex::Tables& tables);

private:
    void visit_tag(std::vector<PendingEntry>& sink, const PageEvents::Event& event, const Position& position);
    void add(const PendingEntry& entry, std::vector<std::vector<PendingEntry>>& pending);
    void copy_entries();

    LayoutIndex::Tables& m_index;
    platform::memo::Hash128Set m_seen;  // the locations of the start tags met
    std::unordered_map<fnd::Location, std::vector<std::vector<PendingEntry>>, LocationHasher> m_deferred;
    std::vector<PendingEntry> m_entries;  // in the order of the index's entries
};

PageEvents page_events(const FrameView& frame)
{
    using Event = PageEvents::Event;
    struct Open {
        const FrameView* frame;
        std::size_t next;
        layout::Transform transform;
        bool filed;  // under a logical parent: left with an event
    };
    PageEvents out;
    std::vector<Open> open;
    open.push_back({&frame, 0, layout::Transform::identity(), false});
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.frame->item_count()) {
            if (top.filed)
                out.events.push_back({Event::Kind::Leave, nullptr, {}, {}, {}});
            open.pop_back();
            continue;
        }
        const FrameItemView item = top.frame->item(top.next++);
        switch (item.kind) {
        case FrameItemView::Kind::Group: {
            const layout::Transform child = layout::transform_compose(
                layout::transform_compose(top.transform, layout::Transform::translate(item.point.x, item.point.y)),
                item.transform);
            if (item.logical_parent)
                out.events.push_back({Event::Kind::Enter, nullptr, *item.logical_parent, {}, {}});
            open.push_back({item.frame, 0, child, item.logical_parent.has_value()});
            break;
        }
        case FrameItemView::Kind::Tag:
            // A tag the index does not record is left out.
            if (item.tag->indexed) {
                const bool start = item.tag->kind == Tag::Kind::Start;
                out.events.push_back({start ? Event::Kind::Start : Event::Kind::End, item.tag, tag_location(*item.tag),
                                      start ? platform::memo::Hash128{} : item.tag->key,
                                      layout::transform_apply(top.transform, item.point)});
            }
            break;
        case FrameItemView::Kind::Other: break;
        }
    }
    return out;
}

void LayoutIndexBuilder::visit_page(std::vector<PendingEntry>& root, const PageEvents& page, std::uint64_t number)
{
    using Kind = PageEvents::Event::Kind;
    // The sinks of the groups filed under a logical parent, innermost last; each is filed
    // once its group is done.
    struct Filed {
        fnd::Location parent;
        std::vector<PendingEntry> sink;
    };
    std::vector<Filed> filed;
    for (const PageEvents::Event& event : page.events) {
        switch (event.kind) {
        case Kind::Start:
        case Kind::End:
            visit_tag(filed.empty() ? root : filed.back().sink, event, Position{number, event.point});
            break;
        case Kind::Enter: filed.push_back({event.location, {}}); break;
        case Kind::Leave:
            if (filed.empty())
                throw utils::InternalFault("a page's events leave a group they never entered");
            m_deferred[filed.back().parent].push_back(std::move(filed.back().sink));
            filed.pop_back();
            break;
        }
    }
    if (!filed.empty())
        throw utils::InternalFault("a page's events end inside a group");
}

void LayoutIndexBuilder::visit_tag(std::vector<PendingEntry>& sink, const PageEvents::Event& event,
                                   const Position& position)
{
    const fnd::Location location = event.location;
    if (event.kind == PageEvents::Event::Kind::Start) {
        // The first start tag of a location wins; its position is the element's.
        if (m_seen.insert({location.low, location.high}))
            sink.push_back({&*event.tag->content, location, position});
        return;
    }
    m_index.locations_by_key[event.key].push_back(location);
}

void LayoutIndexBuilder::add(const PendingEntry& entry, std::vector<std::vector<PendingEntry>>& pending)
{
    const fnd::Location location = entry.location;
    m_index.index_by_location[{location.low, location.high}] = m_entries.size();
    m_entries.push_back(entry);
    auto filed = m_deferred.find(location);
    if (filed == m_deferred.end())
        return;
    // What groups filed under this element comes next, list by list in filing order.
    std::vector<PendingEntry> next;
    for (auto& list : filed->second)
        next.insert(next.end(), list.begin(), list.end());
    m_deferred.erase(filed);
    pending.push_back(std::move(next));
}

void LayoutIndexBuilder::finish(std::vector<PendingEntry> root)
{
    m_entries.reserve(m_seen.size());
    m_index.index_by_location.reserve(m_seen.size());
    // A stack of lists with the position of their next entry; a list that adding an entry
    // brings out is finished before its parent list continues.
    std::vector<std::vector<PendingEntry>> lists;
    std::vector<std::size_t> next;
    lists.push_back(std::move(root));
    next.push_back(0);
    while (!lists.empty()) {
        if (next.back() == lists.back().size()) {
            lists.pop_back();
            next.pop_back();
            continue;
        }
        const PendingEntry entry = lists.back()[next.back()++];
        const std::size_t before = lists.size();
        add(entry, lists);
        if (lists.size() != before)
            next.push_back(0);
    }
    // Groups whose parent never had a start tag are dropped without a word.
    m_deferred.clear();
    m_seen.clear();
    copy_entries();
}

// The entries and the labels, each slice of the entries copied on the pool and joined in
// order.
void LayoutIndexBuilder::copy_entries()
{
    constexpr std::size_t slice = 512;
    const std::size_t slices = (m_entries.size() + slice - 1) / slice;
    struct Copied {
        std::vector<LocatedEntry> entries;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> labels;  // interned name, entry
    };
    std::vector<Copied> copied(slices);
    platform::runtime::shared_data_parallel_pool().for_each(slices, [&](std::size_t k) {
        Copied& out = copied[k];
        const std::size_t end = std::min(m_entries.size(), (k + 1) * slice);
        out.entries.reserve(end - k * slice);
        for (std::size_t i = k * slice; i < end; ++i) {
            const PendingEntry& entry = m_entries[i];
            out.entries.push_back({*entry.content, entry.position});
            if (auto label = entry.content->label())
                out.labels.emplace_back(label->name.raw(), i);
        }
    });
    m_index.entries.reserve(m_entries.size());
    for (Copied& part : copied) {
        for (LocatedEntry& entry : part.entries)
            m_index.entries.push_back(std::move(entry));
        for (const auto& [name, i] : part.labels)
            m_index.indices_by_label[name].push_back(i);
    }
    m_entries.clear();
}

// What every query relies on, checked once an index is built: a numbering and a supplement
// for each page, every entry on one of the pages and found again under its location (each
// location once), and the entries of a label in document order.
void LayoutIndexBuilder::check_built(const LayoutIndex::Tables& tables)
{
    FOLVANE_ASSERT(tables.numbering_by_page.size() == tables.page_count &&
                       tables.supplement_by_page.size() == tables.page_count,
                   "a layout index has a numbering and a supplement for each page");
    FOLVANE_ASSERT(tables.index_by_location.size() == tables.entries.size(),
                   "a layout index holds each location once");
#if FOLVANE_ASSERTIONS
    for (std::size_t i = 0; i < tables.entries.size(); ++i) {
        const LocatedEntry& entry = tables.entries[i];
        FOLVANE_ASSERT(entry.position.page >= 1 && entry.position.page <= std::max<std::uint64_t>(tables.page_count, 1),
                       "a layout index entry lies on one of the pages");
        const std::optional<fnd::Location> location = entry.content.location();
        FOLVANE_ASSERT(location.has_value(), "a layout index entry has a location");
        const std::uint64_t* found = tables.index_by_location.find({location->low, location->high});
        FOLVANE_ASSERT(found != nullptr && *found == i, "a layout index finds each entry under its location");
    }
    for (const auto& [name, indices] : tables.indices_by_label)
        FOLVANE_ASSERT(std::ranges::is_sorted(indices) && (indices.empty() || indices.back() < tables.entries.size()),
                       "a label's entries are in document order");
#endif
}

LayoutIndex introspect_pages(std::span<const PageView> pages)
{
    const auto timing = utils::timing_scope_if_enabled("introspect pages");
    auto tables = std::make_shared<LayoutIndex::Tables>();
    tables->page_count = pages.size();
    tables->numbering_by_page.reserve(pages.size());
    tables->supplement_by_page.reserve(pages.size());
    LayoutIndexBuilder builder(*tables);
    std::vector<PendingEntry> root;
    std::uint64_t number = 0;
    for (const PageView& page : pages) {
        ++number;
        tables->numbering_by_page.push_back(page.numbering);
        tables->supplement_by_page.push_back(page.supplement);
        if (page.events)
            builder.visit_page(root, *page.events, number);
        else if (page.frame)
            builder.visit_page(root, page_events(*page.frame), number);
    }
    builder.finish(std::move(root));
    LayoutIndexBuilder::check_built(*tables);
    LayoutIndex index;
    index.m_tables = std::move(tables);
    index.m_answers = std::make_shared<LayoutIndex::Answers>();
    return index;
}

const std::shared_ptr<const LayoutIndex::Tables>& LayoutIndex::no_tables() noexcept
{
    static const std::shared_ptr<const Tables> none = std::make_shared<const Tables>();
    return none;
}

const std::shared_ptr<LayoutIndex::Answers>& LayoutIndex::no_answers() noexcept
{
    static const std::shared_ptr<Answers> none = std::make_shared<Answers>();
    return none;
}

LayoutIndex::LayoutIndex() : m_tables(no_tables()), m_answers(no_answers()) {}

LayoutIndex::LayoutIndex(LayoutIndex&& other) noexcept
    : m_tables(std::exchange(other.m_tables, no_tables())),
      m_answers(std::exchange(other.m_answers, no_answers())),
      m_anchor_by_location(std::move(other.m_anchor_by_location))
{
    other.m_anchor_by_location.clear();
}

LayoutIndex& LayoutIndex::operator=(LayoutIndex&& other) noexcept
{
    if (this == &other)
        return *this;
    m_tables = std::exchange(other.m_tables, no_tables());
    m_answers = std::exchange(other.m_answers, no_answers());
    m_anchor_by_location = std::move(other.m_anchor_by_location);
    other.m_anchor_by_location.clear();
    return *this;
}

} // namespace tessary::introspection
