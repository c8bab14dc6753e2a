// cell.cpp - a cell's content laid out and bracketed by its element's tags.
#include "tessary/layout/grid/cell.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/model/table_elems.hpp"

#include <optional>

namespace tessary::layout::grid {

namespace fnd = foundations;

namespace {

// Carries what insert_tags needs from one locate_cell call: the start tag takes over the copy, and
// the end tag names the same location and key.
struct LocatedCell {
    fnd::Content copy;
    fnd::Location location;
    platform::memo::Hash128 key;
};

// The copy of a cell element that this laying out stands for, located.
std::optional<LocatedCell> locate_cell(const fnd::Content& body, bool is_repeated, introspection::LocationSplitter& split,
                                       const fnd::EngineContext& engine)
{
    // The flag and the location are written to this copy, which ends up in the start tag;
    // layout_cell lays out the cell's own body.
    fnd::Content copy = body;
    // Only the two cell element kinds are located. Any other body gives nullopt, and its fragment
    // stays without tags.
    if (copy.is(GridCell::table))
        fnd::content_fields_mut<GridCell>(copy).is_repeated = is_repeated;
    else if (copy.is(model::TableCell::table))
        fnd::content_fields_mut<model::TableCell>(copy).is_repeated = is_repeated;
    else
        return std::nullopt;
    // Hashed after is_repeated is set, so the flag counts towards the key, and before the location
    // is set, since the location is itself drawn from the key.
    platform::memo::SipHasher hasher;
    fnd::content_hash(hasher, copy);
    const platform::memo::Hash128 key = hasher.finish128();
    const fnd::Location location = split.next_location(introspection::introspector_of(engine), key);
    fnd::content_set_location(copy, location);
    return LocatedCell{std::move(copy), location, key};
}

// Needs at least one frame, because front() is undefined on an empty list; layout_cell checks that
// first.
void insert_tags(Fragment& fragment, LocatedCell located)
{
    using introspection::Tag;
    FrameItem start = FrameItem::tag(Tag::start(std::move(located.copy), true, true));
    FrameItem end = FrameItem::tag(Tag::end(located.location, located.key, true, true));
    // With one frame the tags go around the content, start at the front and end at the back.
    if (fragment.frames.size() == 1) {
        Frame& frame = fragment.frames.front();
        frame_push_front(frame, Point{}, std::move(start));
        frame_push(frame, Point{}, std::move(end));
        return;
    }
    // Content spread over several frames can't lie between two tags in one frame, so each
    // non-empty frame is grouped under the cell's location instead.
    for (Frame& frame : fragment.frames) {
        if (frame.is_empty())
            continue;
        GroupItem group;
        group.parent = GroupParent{located.location, 0};
        frame_group(frame, std::move(group));
    }
    // Both tags go to the front of the first frame, after the grouping and so outside the group.
    // Pushing the end tag first leaves the start tag ahead of it.
    Frame& first = fragment.frames.front();
    frame_push_front(first, Point{}, std::move(end));
    frame_push_front(first, Point{}, std::move(start));
}

} // namespace

diag::SourceResult<Fragment> layout_cell(const Cell& cell, fnd::EngineContext& engine,
                                         const introspection::LocationSource& source, const fnd::StyleChain& styles,
                                         const LayoutRegions& regions, bool is_repeated)
{
    introspection::LocationSplitter split(source);
    std::optional<LocatedCell> located = locate_cell(cell.body, is_repeated, split, engine);
    platform::memo::SipHasher span_hash;
    span_hash.write_u64(cell.body.span().raw());
    introspection::LocationSplitter body_split(split.next(span_hash.finish128()));
    auto fragment = flow::layout_fragment(engine, cell.body, body_split, styles, regions);
    if (!fragment)
        return fragment;
    if (located && !fragment->frames.empty())
        insert_tags(*fragment, std::move(*located));
    return fragment;
}

} // namespace tessary::layout::grid
