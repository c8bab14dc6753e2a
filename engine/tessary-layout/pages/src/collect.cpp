// collect.cpp - cutting the realized document into page runs, tag groups and parity
// breaks.
#include "tessary/foundations/elements/internal_member.hpp"
#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/layout/pages/collect.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/pagebreak_elem.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <algorithm>

namespace tessary::layout::pages {

namespace fnd = foundations;

namespace {

bool is_tag(const realize::RealizedItem& item) { return item.content->is(introspection::TagElem::table); }
bool is_break(const realize::RealizedItem& item) { return item.content->is(PagebreakElem::table); }

// Only for items that pass is_tag; the reference points into the item's content.
const introspection::Tag& tag_of(const realize::RealizedItem& item)
{
    return fnd::content_fields<introspection::TagElem>(*item.content).tag;
}

// Depends on the source span alone, so reordering or changed fields do not alter the key.
platform::memo::Hash128 span_key(const fnd::Content& content)
{
    platform::memo::SipHasher hasher;
    hasher.write_u64(content.span().raw());
    return hasher.finish128();
}

// For the closing empty run, which has no content to take a span from.
platform::memo::Hash128 empty_key() { return platform::memo::SipHasher().finish128(); }


} // namespace

void order_tags_by_locations(std::span<realize::RealizedItem> items, const LocationSet& set)
{
    const auto key = [&](const realize::RealizedItem& item) {
        if (!is_tag(item))
            return 0;
        return set.contains(introspection::tag_location(tag_of(item))) ? -1 : 1;
    };
    // Stability matters: tags with equal keys keep their order, so a start tag stays ahead of its
    // end tag.
    std::stable_sort(items.begin(), items.end(),
                     [&](const realize::RealizedItem& a, const realize::RealizedItem& b) { return key(a) < key(b); });
}

// For [start A, start B, end B, break] and mid = 3, only B is closed; the order becomes start B,
// end B, break, start A, and 2 is returned.
std::size_t move_open_tags_past_breaks(std::span<realize::RealizedItem> children, std::size_t mid)
{
    std::size_t start = mid;
    while (start > 0 && is_tag(children[start - 1]))
        --start;
    std::size_t stop = mid;
    while (stop < children.size() && is_break(children[stop]))
        ++stop;
    LocationSet closed;
    // An end tag counts even if its start lies before this stretch, so it stays in front of the
    // breaks.
    for (std::size_t i = start; i < mid; ++i) {
        const introspection::Tag& tag = tag_of(children[i]);
        if (tag.kind == introspection::Tag::Kind::End)
            closed.insert(tag.location);
    }
    order_tags_by_locations(children.subspan(start, stop - start), closed);
    std::size_t end = start;
    while (end < stop && is_tag(children[end]) && closed.contains(introspection::tag_location(tag_of(children[end]))))
        ++end;
    return end;
}

std::vector<PageItem> collect_page_runs(std::span<realize::RealizedItem> children,
                                        introspection::LocationSplitter& locator, const fnd::StyleChain& styles)
{
    std::vector<PageItem> items;
    fnd::StyleChain initial = styles;
    // True while a page is still owed: at the start and after a strong break. Only a page run with
    // content clears it.
    bool staged = true;
    while (!children.empty()) {
        const realize::RealizedItem& first = children.front();
        if (is_break(first)) {
            const auto& fields = fnd::content_fields<PagebreakElem>(*first.content);
            const bool strong = !fnd::own_or_style_field(fields.weak, first.styles, PagebreakElem::table, PagebreakElem::weak_field);
            // Two strong breaks in a row give an empty page here, as the first one already left a
            // page owed. A weak break never does.
            if (strong && staged)
                items.push_back(PageItem{PageItem::Kind::PageRun, {}, initial, locator.next(span_key(*first.content))});
            const PageBreakTarget to = fnd::own_or_style_field(fields.to, first.styles, PagebreakElem::table, PagebreakElem::to_field);
            if (to.choice)
                items.push_back(PageItem{PageItem::Kind::ParityBreak, {}, first.styles,
                                         locator.next(span_key(*first.content)), *to.choice});
            // Later runs start from this break's styles, unless it is a boundary break.
            if (!fnd::own_or_internal_style<PagebreakElem, "boundary">(fields.boundary, first.styles))
                initial = first.styles;
            staged = staged || strong;
            children = children.subspan(1);
            continue;
        }
        // The span of the pair that is first now, before any reordering.
        const platform::memo::Hash128 key = span_key(*first.content);
        std::size_t mid = 0;
        while (mid < children.size() && !is_break(children[mid]))
            ++mid;
        std::size_t end = move_open_tags_past_breaks(children, mid);
        // The first item was no break, so mid is at least 1 and falling back to it still consumes
        // something.
        if (end == 0) {
            if (mid < children.size() && is_break(children.front()))
                continue;  // a page break comes first now
            // Open tags with no page break after them: nothing to move them past.
            end = mid;
        }
        const std::span<realize::RealizedItem> group = children.first(end);
        children = children.subspan(end);
        const bool all_tags = std::all_of(group.begin(), group.end(), is_tag);
        const bool only_boundaries = std::all_of(children.begin(), children.end(), [](const realize::RealizedItem& c) {
            return is_break(c) && pagebreak_is_boundary(*c.content);
        });
        // Tags alone form no page, unless one is owed and nothing but boundary breaks, or nothing
        // at all, follows: then they go on that page instead of leaving it empty.
        if (all_tags && !(staged && only_boundaries)) {
            items.push_back(PageItem{PageItem::Kind::TagGroup, group, {}, {}});
            continue;
        }
        items.push_back(PageItem{PageItem::Kind::PageRun, group, initial, locator.next(key)});
        staged = false;
    }
    // Reached with empty input or after a trailing strong break.
    if (staged)
        items.push_back(PageItem{PageItem::Kind::PageRun, {}, initial, locator.next(empty_key())});
    return items;
}

} // namespace tessary::layout::pages
