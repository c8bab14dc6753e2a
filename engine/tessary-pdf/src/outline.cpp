// outline.cpp - bookmarks from headings: records, the tree by level, and its conversion.
//
// Design notes:
//  1. The tree is kept as nodes with child indices and walked with explicit stacks, so
//     that no nesting depth reaches the call stack.
//  2. Named destinations, bookmarks and links all go through position_to_destination.
#include "tessary/pdf_export/outline.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model/heading_elem.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;

// The map leads from a page's zero-based index in the laid-out document to its index in the
// written file. Page 0, or a page that the map does not hold, gives no destination, and callers
// then leave out the link or bookmark.
std::optional<XyzDestination> position_to_destination(
    const std::unordered_map<std::size_t, std::size_t>& page_index_map, const introspection::Position& position)
{
    if (position.page == 0)
        return std::nullopt;
    const auto found = page_index_map.find(static_cast<std::size_t>(position.page - 1));
    if (found == page_index_map.end())
        return std::nullopt;
    // The target sits 10pt above the position to leave some room over it, but not above the page's
    // top edge: a y of 72pt becomes 62pt, and 4pt becomes 0.
    const double raised = position.point.y.to_raw() - 10 * layout::AbsLength::units_per_pt;
    const double y = std::max(0.0, std::isnan(raised) ? 0.0 : raised);
    return XyzDestination{static_cast<std::uint32_t>(found->second),
                          static_cast<float>(position.point.x.to_raw() / layout::AbsLength::units_per_pt),
                          static_cast<float>(y / layout::AbsLength::units_per_pt)};
}

// Headings that get no bookmark are still returned, marked as not shown, because bookmark_tree
// needs their levels to place the headings after them.
std::vector<HeadingBookmark> heading_bookmarks(const ConversionContext& context)
{
    const auto& index = context.document->index;
    const auto headings = index.query(foundations::Selector::elem(model::HeadingElem::table));
    std::vector<HeadingBookmark> out;
    out.reserve(headings.size());
    for (const foundations::Content& heading : headings) {
        const auto& fields = foundations::content_fields<model::HeadingElem>(heading);
        const auto bookmarked = fields.bookmarked.value_or(foundations::Smart<bool>{});
        // An explicit setting decides; on automatic the bookmark follows the outlined field, which
        // counts as true when unset.
        bool shown = bookmarked.is_auto() ? fields.outlined.value_or(true) : bookmarked.custom();
        if (shown && context.options->page_selection) {
            const auto location = heading.location();
            if (!location)
                throw std::logic_error("a queried heading has no location");
            const std::uint64_t page = index.page(*location);
            // The index counts pages from 1 and page_selected from 0. The check for page 0 comes
            // first, since subtracting 1 from it would wrap around.
            shown = page >= 1 && page_selected(*context.options, static_cast<std::size_t>(page - 1));
        }
        out.push_back({heading, model::heading_own_level(heading), shown});
    }
    return out;
}

// Each shown heading goes below the last heading of a lower level on the rightmost branch. Levels
// 1, 3, 2 give one root with two children: the 2 does not go under the 3, and the gap between 1
// and 3 adds no node.
BookmarkTree bookmark_tree(const std::vector<HeadingBookmark>& records)
{
    BookmarkTree tree;
    std::optional<std::int64_t> lowest_skipped;
    for (const HeadingBookmark& record : records) {
        if (!record.bookmarked) {
            if (!lowest_skipped || record.level < *lowest_skipped)
                lowest_skipped = record.level;
            continue;
        }
        // A skipped heading still closes the sections it would have closed. With a shown level 1,
        // a skipped level 1 and a shown level 2, the bound is 1, so the last one becomes a root
        // and not a child of the first, unrelated heading.
        const std::int64_t bound = lowest_skipped ? std::min(record.level, *lowest_skipped) : record.level;
        std::vector<std::size_t>* list = &tree.roots;
        while (!list->empty() && tree.nodes[list->back()].level < bound)
            list = &tree.nodes[list->back()].children;
        const std::size_t index = tree.nodes.size();
        list->push_back(index);  // before the node is added: `list` may point into a node
        tree.nodes.push_back({record.heading, record.level, {}});
        // The skipped levels affect just the next shown heading; later ones are placed against
        // that one.
        lowest_skipped.reset();
    }
    return tree;
}

std::string bookmark_title(const foundations::Content& heading)
{
    const auto& fields = foundations::content_fields<model::HeadingElem>(heading);
    std::string body = model::content_plain_text(fields.body);
    if (!fields.numbers)
        return body;
    return std::string(fields.numbers->view()) + " " + body;
}

std::vector<pdf::OutlineItem> build_outline(const ConversionContext& context)
{
    const BookmarkTree tree = bookmark_tree(heading_bookmarks(context));
    std::vector<pdf::OutlineItem> roots;
    // Each frame converts one list of siblings into `out`; a frame for an item's children
    // is pushed right after the item is appended and is done before its next sibling.
    struct Frame {
        const std::vector<std::size_t>* nodes;
        std::size_t next;
        std::vector<pdf::OutlineItem>* out;
    };
    std::vector<Frame> stack{{&tree.roots, 0, &roots}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.nodes->size()) {
            stack.pop_back();
            continue;
        }
        // The position advances before a child frame is pushed, because the push may move the
        // stack's storage and leave `frame` dangling. The frame must not be used after that push.
        const BookmarkTree::Node& node = tree.nodes[(*frame.nodes)[frame.next++]];
        const auto location = node.heading.location();
        if (!location)
            throw std::logic_error("a queried heading has no location");
        const auto destination =
            position_to_destination(context.page_index_map, context.document->index.position(*location));
        // An item without a destination is dropped together with its children, as no frame is
        // pushed for them.
        if (!destination)
            continue;
        frame.out->push_back({bookmark_title(node.heading), destination->page, {destination->x, destination->y}, {}});
        // The pointer to the new item's children stays valid because nothing is appended to this
        // sibling list until the child frame has been popped.
        if (!node.children.empty())
            stack.push_back({&node.children, 0, &frame.out->back().children});
    }
    return roots;
}

} // namespace tessary::pdf_export
