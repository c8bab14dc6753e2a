// block_layout.cpp - blocks into one region or across several.
#include "tessary/layout/flow/block_layout.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/layout/flow/flow_item.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/flow/memo_layout.hpp"
#include "tessary/layout/inline/box_shapes.hpp"
#include "tessary/layout/inline/inline_box.hpp"
#include "tessary/layout/inline/link_and_hide.hpp"
#include "tessary/layout/inline/sides_corners.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "tessary/foundations/elements/style_field.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::layout::flow {

namespace fnd = foundations;

namespace {

// Slack for comparing lengths: a height left over at or below it counts as used up, and frame
// widths that differ by less than it count as equal.
constexpr double tolerance = 0.0001;  // stored units

using inline_::grow_by_inset;
using inline_::resolve_rel;

bool is_zero(const Sides<Rel>& inset) { return inline_::sides_are_zero(inset); }

// Each look value comes from the element where it is set there, else from the styles. Both block
// layouts call this last, after the inset is added, so the frame handed on has the block's outer
// size and not that of its content.
void decorate(Frame& frame, const fnd::Content& element, const fnd::StyleChain& styles, bool paint)
{
    const auto& fields = fnd::content_fields<BlockElem>(element);
    const auto& t = BlockElem::table;
    inline_::ContainerLook look;
    look.fill = fnd::own_or_style_field(fields.fill, styles, t, "fill");
    look.stroke = fnd::own_or_style_field(fields.stroke, styles, t, "stroke");
    look.radius = fnd::own_or_style_field(fields.radius, styles, t, "radius");
    look.outset = fnd::own_or_style_field(fields.outset, styles, t, "outset");
    look.clip = fnd::own_or_style_field(fields.clip, styles, t, "clip");
    inline_::decorate_container(frame, look, element.label(), styles, element.span(), paint);
}

// The settings both block layouts need before they can work out the region of the content. Inset
// sides that are not given are already zero here, so later code can subtract and add them without
// a check.
struct BlockSettings {
    fnd::Smart<Rel> width;
    Sizing height;
    Sides<Rel> inset;
};

BlockSettings settings_of(const fnd::Content& element, const fnd::StyleChain& styles)
{
    const auto& fields = fnd::content_fields<BlockElem>(element);
    const auto& t = BlockElem::table;
    return {fnd::own_or_style_field(fields.width, styles, t, "width"),
            fnd::own_or_style_field(fields.height, styles, t, "height"),
            inline_::sides_or_zero(fnd::own_or_style_field(fields.inset, styles, t, "inset"))};
}

// Gives nullopt for a block without a body; the layouts then make an empty frame instead of
// running a content layout or a callback.
std::optional<BlockBody> body_of(const fnd::Content& element, const fnd::StyleChain& styles)
{
    return fnd::own_or_style_field(fnd::content_fields<BlockElem>(element).body, styles, BlockElem::table, "body");
}

} // namespace

// Turns the two settings into a pair of an auto flag and an optional relative size for each axis.
// A fractional height is neither auto nor relative, so it arrives with the flag off and no size.
Region block_content_region(const fnd::Smart<Rel>& width, const Sizing& height, const Sides<Rel>& inset,
                            const fnd::StyleChain& styles, Size base)
{
    inline_::ContainerExtent w{width.is_auto(), std::nullopt};
    if (!width.is_auto())
        w.rel = width.custom();
    inline_::ContainerExtent h{height.is_auto(), std::nullopt};
    if (const Rel* rel = std::get_if<Rel>(&height.size))
        h.rel = *rel;
    return inline_::block_content_region(w, h, inset, styles, base);
}

// Lays the whole block out into one frame. The order matters: the body is laid out in the region
// inside the inset, the frame is expanded to that same region, the inset is added around it, and
// only then is the block decorated.
diag::SourceResult<Frame> layout_single_block(const fnd::Content& element, fnd::EngineContext& engine,
                                              introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                              const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("block", element.span().raw());
    const BlockSettings set = settings_of(element, styles);
    const Region body_region = block_content_region(set.width, set.height, set.inset, styles, region.size);
    const std::optional<BlockBody> body = body_of(element, styles);

    Frame frame;
    // Stays set for an empty block and for plain content, whose frames become hard; a frame made
    // by a callback keeps the kind the callback gave it.
    bool hard = true;
    if (!body) {
        frame = frame_new_hard(Size{});
    } else if (const auto* content = std::get_if<fnd::Content>(&body->body)) {
        auto fragment = layout_fragment(engine, *content, locator, styles, regions_from_region(body_region));
        if (!fragment)
            return std::unexpected(std::move(fragment).error());
        frame = fragment_into_frame(std::move(*fragment));
    } else if (const auto* single = std::get_if<BlockSingleCallback>(&body->body)) {
        auto laid = block_layouter_call(*single, engine, locator, styles, body_region);
        if (!laid)
            return std::unexpected(std::move(laid).error());
        frame = std::move(*laid);
        hard = false;
    } else {
        const auto& multi = std::get<BlockMultiCallback>(body->body);
        LayoutRegions pod = regions_from_region(body_region);
        // A callback is also told to expand where the enclosing region expands, even if the
        // block's own size is auto, but not along an infinite axis, which cannot be filled. The
        // expansion of the finished frame further down still goes by body_region alone.
        pod.expand.x = (body_region.expand.x || region.expand.x) && std::isfinite(body_region.size.x.to_raw());
        pod.expand.y = (body_region.expand.y || region.expand.y) && std::isfinite(body_region.size.y.to_raw());
        auto laid = block_layouter_call(multi, engine, locator, styles, pod);
        if (!laid)
            return std::unexpected(std::move(laid).error());
        frame = fragment_into_frame(std::move(*laid));
        hard = false;
    }
    if (hard)
        frame.set_kind(FrameKind::Hard);
    // Has to come before the inset is added: body_region is the size inside the inset, so
    // expanding the grown frame to it would lose the inset's share.
    inline_::expand_to_region(frame, body_region);
    if (!is_zero(set.inset))
        grow_by_inset(frame, set.inset, styles);
    decorate(frame, element, styles, true);
    return frame;
}

// Splits a fixed height over the current region, the backlog and then the repeated last region.
// With h 100, a current height of 30, a backlog of 40 and a last of 50 the result is 30, 40, 30.
// Without a last region it is 30, 70: what is left over goes onto the final height, so the parts
// still add up to h. The result has at least one entry, which the caller relies on when it takes
// the front.
std::vector<AbsLength> fixed_block_heights(AbsLength h, const LayoutRegions& regions)
{
    // A zero or negative height is passed back unsplit as the one entry.
    if (h.to_raw() <= 0.0)
        return {h};
    std::vector<AbsLength> heights;
    AbsLength remaining = h;
    AbsLength current = regions.size.y;
    std::size_t next = 0;
    const bool progress = regions_may_progress(regions);
    for (;;) {
        // A region with a negative height takes nothing, as adding a negative part would make the
        // remaining height grow.
        const AbsLength take = current.to_raw() < 0.0 ? AbsLength()
                               : current.to_raw() < remaining.to_raw() ? current : remaining;
        heights.push_back(take);
        remaining = remaining - take;
        if (remaining.to_raw() <= tolerance)
            break;
        const bool later = next < regions.backlog.size() || regions.last.has_value();
        // Going on needs a further region, and also either some height taken here or regions that
        // can still progress. Without the second condition a repeated region of zero height would
        // keep this loop running forever.
        if (later && !(take.to_raw() <= tolerance && !progress)) {
            current = next < regions.backlog.size() ? regions.backlog[next++] : *regions.last;
            continue;
        }
        // No usable region is left, so the last part takes the whole remainder and overflows its
        // region.
        heights.back() = heights.back() + remaining;
        break;
    }
    return heights;
}

// Lays the block out across regions, one frame for each region it reaches. The regions are first
// narrowed to the content inside the inset; the body is laid out in them, and the frames are then
// sized, grown by the inset and decorated one by one.
diag::SourceResult<Fragment> layout_multi_block(const fnd::Content& element, fnd::EngineContext& engine,
                                                introspection::LocationSplitter& locator,
                                                const fnd::StyleChain& styles, const LayoutRegions& regions)
{
    auto scope = utils::timing_scope_if_enabled("block", element.span().raw());
    const BlockSettings set = settings_of(element, styles);

    std::vector<AbsLength> heights;  // the content regions: current height, then the backlog
    LayoutRegions pod = regions;
    std::vector<AbsLength> backlog(regions.backlog.begin(), regions.backlog.end());
    std::optional<AbsLength> last = regions.last;
    AbsLength full = regions.full;
    AbsLength current = regions.size.y;
    // A relative height resolves against the full height, not the space left in the current
    // region. The block then gets just the regions its height is split over: the repeated last
    // region is dropped, and h becomes the full height that its content sees.
    if (const Rel* rel = std::get_if<Rel>(&set.height.size)) {
        const AbsLength h = resolve_rel(*rel, regions.full, styles);
        heights = fixed_block_heights(h, regions);
        current = heights.front();
        backlog.assign(heights.begin() + 1, heights.end());
        last.reset();
        full = h;
    }
    AbsLength width = set.width.is_auto() ? regions.size.x : resolve_rel(set.width.custom(), regions.size.x, styles);
    if (!is_zero(set.inset)) {
        // Relative insets resolve against each region's own height, so the current, full, backlog
        // and last heights each lose a different amount. A top and bottom of 10% leave 160 of a
        // height of 200, but 80 of a height of 100.
        const auto vertical = [&](AbsLength height) {
            return height - resolve_rel(set.inset.top, height, styles) - resolve_rel(set.inset.bottom, height, styles);
        };
        // Both sides resolve against the width before the inset, which is why they are subtracted
        // in one expression; in two steps the right side would be taken from an already reduced
        // width.
        width = width - resolve_rel(set.inset.left, width, styles) - resolve_rel(set.inset.right, width, styles);
        current = vertical(current);
        full = vertical(full);
        for (AbsLength& height : backlog)
            height = vertical(height);
        if (last)
            last = vertical(*last);
    }
    pod.size = Size{width, current};
    pod.backlog = backlog;
    pod.last = last;
    pod.full = full;
    // Content fills an axis only where the block itself sets a size and that size is finite; the
    // enclosing region's own expansion is left out and comes back only for the multi-region
    // callback.
    pod.expand = fnd::Axes<bool>{!set.width.is_auto() && std::isfinite(width.to_raw()),
                                 !set.height.is_auto() && std::isfinite(current.to_raw())};

    const std::optional<BlockBody> body = body_of(element, styles);
    Fragment fragment;
    bool hard = true;
    // An empty block with a set height still needs a frame in each region the height was split
    // into, or its fill and stroke would stop after the first. The frames start at zero size and
    // get their region's height in the sizing loop below.
    if (!body) {
        fragment.frames.push_back(frame_new_hard(Size{}));
        if (pod.expand.y)
            for (std::size_t i = 0; i < backlog.size(); ++i)
                fragment.frames.push_back(frame_new_hard(Size{}));
    } else if (const auto* content = std::get_if<fnd::Content>(&body->body)) {
        // A second layout at the widest width gives the content the locations of the
        // first: the same state of the splitter, not the state the first left.
        const introspection::LocationSplitter before(locator);
        auto laid = layout_fragment(engine, *content, locator, styles, pod);
        if (!laid)
            return std::unexpected(std::move(laid).error());
        fragment = std::move(*laid);
        // With an automatic width each region's frame is as wide as its own content, so the
        // decoration would change width from one region to the next. Frames of 80 and 120 lead to
        // a second layout at 120 with horizontal expansion on. Frames of equal width, or a single
        // frame, keep the first layout.
        if (!pod.expand.x && fragment.frames.size() > 1) {
            AbsLength widest;
            bool same = true;
            for (const Frame& frame : fragment.frames) {
                if (std::abs((frame.size().x - fragment.frames.front().size().x).to_raw()) >= tolerance)
                    same = false;
                if (frame.size().x.to_raw() > widest.to_raw())
                    widest = frame.size().x;
            }
            if (!same) {
                LayoutRegions again = pod;
                again.size.x = widest;
                again.expand.x = true;
                introspection::LocationSplitter second(before);
                auto relaid = layout_fragment(engine, *content, second, styles, again);
                if (!relaid)
                    return std::unexpected(std::move(relaid).error());
                fragment = std::move(*relaid);
                // The sizing loop below reads pod, so it must hold the regions of the second
                // layout for the frames to be set to the widest width.
                pod = again;
            }
        }
    } else if (const auto* single = std::get_if<BlockSingleCallback>(&body->body)) {
        // This callback gives a single frame that cannot continue in a later region, so it is
        // offered the full height inside the inset rather than what is left of the current region.
        auto laid = block_layouter_call(*single, engine, locator, styles, Region{Size{width, pod.full}, pod.expand});
        if (!laid)
            return std::unexpected(std::move(laid).error());
        fragment.frames.push_back(std::move(*laid));
        hard = false;
    } else {
        const auto& multi = std::get<BlockMultiCallback>(body->body);
        LayoutRegions callback_regions = pod;
        // The wider expansion goes into a copy. pod keeps the block's own flags, so the sizing
        // loop does not stretch the callback's frames to a size the block did not set.
        callback_regions.expand.x = (pod.expand.x || regions.expand.x) && std::isfinite(width.to_raw());
        callback_regions.expand.y = (pod.expand.y || regions.expand.y) && std::isfinite(current.to_raw());
        auto laid = block_layouter_call(multi, engine, locator, styles, callback_regions);
        if (!laid)
            return std::unexpected(std::move(laid).error());
        fragment = std::move(*laid);
        hard = false;
    }

    // Walks the regions in step with the frames. The regions are those inside the inset, so a
    // frame takes its region's size first and grows by the inset after. A frame that has no region
    // left keeps its own size.
    RegionSizes sizes = regions_iter(pod);
    for (Frame& frame : fragment.frames) {
        const std::optional<Size> region = sizes.next();
        if (hard)
            frame.set_kind(FrameKind::Hard);
        Size size = frame.size();
        if (region && pod.expand.x)
            size.x = region->x;
        if (region && pod.expand.y)
            size.y = region->y;
        frame.set_size(size);
        if (!is_zero(set.inset))
            grow_by_inset(frame, set.inset, styles);
    }
    // When nothing fitted into the first region and the content starts in a later one, the first
    // frame is decorated with painting off, so that no empty box is left behind. If all frames are
    // empty, the first is painted like the others.
    const bool skip_first = fragment.frames.size() > 1 && fragment.frames.front().is_empty() &&
                            std::any_of(fragment.frames.begin() + 1, fragment.frames.end(),
                                        [](const Frame& f) { return !f.is_empty(); });
    for (std::size_t i = 0; i < fragment.frames.size(); ++i)
        decorate(fragment.frames[i], element, styles, !(i == 0 && skip_first));
    return fragment;
}

// --- the flow's block items ---

namespace {

LayoutCache<diag::SourceResult<Frame>>& single_block_cache()
{
    // Allocated once and never destroyed, so a layout that is still running while the process
    // shuts down cannot find the cache gone. The language makes the first call's initialization
    // safe across threads.
    static auto& cache = *new LayoutCache<diag::SourceResult<Frame>>();
    return cache;
}

LayoutCache<diag::SourceResult<Fragment>>& multi_block_cache()
{
    static auto& cache = *new LayoutCache<diag::SourceResult<Fragment>>();
    return cache;
}

// The memoized block layouts, each inside the wrapper that puts the enclosing link over
// the frames and hides them when asked.
diag::SourceResult<Frame> layout_single_block_memoized(fnd::EngineContext& engine, const BlockLayoutInput& input,
                                                       const Region& region)
{
    // The key must cover all that the body reads besides the engine and the location source, which
    // are tracked separately: the element, its styles and the region. A new input to the layout
    // has to be hashed here too, or a stored frame would be reused for the wrong value.
    platform::memo::SipHasher hasher;
    hash_content_and_styles(hasher, input.element, input.styles);
    hash_region(hasher, region);
    return memo_layout_call(single_block_cache(), hasher.finish128(), engine, input.locator,
                            [&](fnd::EngineContext& inner, introspection::LocationSplitter& locator) {
                                // The body works with inner and with the chain passed to it, not
                                // with engine and input.styles: reads made through the outer
                                // engine would not be recorded for the stored result, and the
                                // passed chain is the one the wrapper wants used.
                                return inline_::with_link_and_hide(
                                    input.styles, [&](const fnd::StyleChain& styles) {
                                        return layout_single_block(input.element, inner, locator, styles, region);
                                    });
                            });
}

diag::SourceResult<Fragment> layout_multi_block_memoized(fnd::EngineContext& engine, const BlockLayoutInput& input,
                                                         const LayoutRegions& regions)
{
    platform::memo::SipHasher hasher;
    hash_content_and_styles(hasher, input.element, input.styles);
    hash_regions(hasher, regions);
    return memo_layout_call(multi_block_cache(), hasher.finish128(), engine, input.locator,
                            [&](fnd::EngineContext& inner, introspection::LocationSplitter& locator) {
                                return inline_::with_link_and_hide(
                                    input.styles, [&](const fnd::StyleChain& styles) {
                                        return layout_multi_block(input.element, inner, locator, styles, regions);
                                    });
                            });
}

// True if at least one frame, the first included, has something in it. The remainder of a broken
// block carries the answer along.
bool holds_items(const Fragment& fragment)
{
    return std::any_of(fragment.frames.begin(), fragment.frames.end(), [](const Frame& f) { return !f.is_empty(); });
}

} // namespace

// Two caches stand behind each other. The item's own one needs only the region as its key, since
// the element and styles are fixed for the item; on a miss the shared one is asked with the full
// key.
diag::SourceResult<Frame> layout_single_block_item(fnd::EngineContext& engine, const SingleBlockItem& item,
                                                   const Region& region)
{
    platform::memo::SipHasher hasher;
    hash_region(hasher, region);
    return item.cache.get_or_compute(hasher.finish128(), [&] {
        Region pod = region;
        // A block with siblings must not stretch to the region's height, as it would take the room
        // they need; only the sole child of a flow may. The flag is fixed for the item, so hashing
        // the unchanged region above is enough.
        pod.expand.y = region.expand.y && item.only_child;
        return layout_single_block_memoized(engine, item.input, pod);
    });
}

diag::SourceResult<Fragment> layout_breakable_block_full(fnd::EngineContext& engine, const BreakableBlockItem& item,
                                                         const LayoutRegions& regions)
{
    platform::memo::SipHasher hasher;
    hash_regions(hasher, regions);
    return item.cache.get_or_compute(hasher.finish128(), [&]() -> diag::SourceResult<Fragment> {
        LayoutRegions pod = regions;
        pod.expand.y = regions.expand.y && item.only_child;
        auto fragment = layout_multi_block_memoized(engine, item.input, pod);
        // Callers take the front frame without asking, so a successful layout with no frames is
        // stopped here.
        if (fragment && fragment->frames.empty())
            throw utils::InternalFault("a block laid out into no frame");
        return fragment;
    });
}

// Places the start of a breakable block: the first frame at once, the rest as a remainder. The
// remainder keeps no frames, only the item's address and the heights the block began with, from
// which layout_block_remainder lays it out again; the item must therefore outlive it.
diag::SourceResult<BreakableStart> layout_breakable_block_item(fnd::EngineContext& engine,
                                                               const BreakableBlockItem& item,
                                                               const LayoutRegions& regions)
{
    auto fragment = layout_breakable_block_full(engine, item, regions);
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    BreakableStart start;
    start.first = fragment->frames.front();
    if (fragment->frames.size() > 1)
        start.remainder = BlockRemainder{{}, &item, regions.size.y, regions.full, regions.backlog.size(),
                                         holds_items(*fragment)};
    return start;
}

// Continues a block in its next region by laying it out again from its beginning, now with the
// true heights of the regions it went through. A block begun at 50 and continued in regions of 200
// and then 300 has 200 and 300 committed at the second call, and the frame at index 2 is the one
// wanted.
diag::SourceResult<BreakableStart> layout_block_remainder(fnd::EngineContext& engine, BlockRemainder remainder,
                                                          const LayoutRegions& regions)
{
    remainder.committed.push_back(regions.size.y);
    // The current region goes in as committed and the backlog follows it. With a start of 50, no
    // backlog at first and a repeated 200, a continuation into a region of 200 gives one height,
    // which is trimmed away again; if width, expansion and the rest are also unchanged, these are
    // the regions of the first layout and the item's cache answers.
    std::vector<AbsLength> heights = remainder.committed;
    heights.insert(heights.end(), regions.backlog.begin(), regions.backlog.end());
    // Trailing heights equal to the repeated one add nothing but a different input.
    while (heights.size() > remainder.backlog_floor && regions.last && heights.back() == *regions.last)
        heights.pop_back();
    // The start height and full height are those of the block's first region, while width and
    // expansion come from the current one.
    const LayoutRegions relayout{Size{regions.size.x, remainder.start_height}, heights, regions.last,
                                 remainder.start_full, regions.expand};
    auto fragment = layout_breakable_block_full(engine, *remainder.item, relayout);
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    // Raising the floor keeps later calls from trimming the list below the number of heights used
    // here.
    remainder.backlog_floor = std::max(remainder.backlog_floor, heights.size());
    // The first frame was placed without a committed entry and the current region already has one,
    // so the count of committed heights is the index of the current region's frame.
    const std::size_t skip = remainder.committed.size();
    // The block's layout gives one frame per region it is given, so the frames already
    // placed come first; a layout that gives fewer depends on more than its regions.
    if (fragment->frames.size() <= skip)
        throw utils::InternalFault("a block laid out again gave fewer frames than it had placed");
    BreakableStart next;
    next.first = fragment->frames[skip];
    // Frames past this one mean another region is needed, and the remainder moves on with its
    // committed heights. Otherwise next has no remainder and the block is finished.
    if (fragment->frames.size() > skip + 1)
        next.remainder = std::move(remainder);
    return next;
}

// Asked for when a floating item is laid out; an element that never got a location is an internal
// fault there, not an error for the writer.
foundations::Location PlacedItem::location() const
{
    const std::optional<foundations::Location> location = element.location();
    if (!location)
        throw utils::InternalFault("a placed element without its location");
    return *location;
}

// Lays out the body of a placed element within base, once for each base size. The result is kept
// in the item's cache alone; the shared block caches are not involved.
diag::SourceResult<Frame> layout_placed_item(fnd::EngineContext& engine, const PlacedItem& item, Size base)
{
    platform::memo::SipHasher hasher;
    hash_length(hasher, base.x);
    hash_length(hasher, base.y);
    return item.cache.get_or_compute(hasher.finish128(), [&]() -> diag::SourceResult<Frame> {
        // The item's alignment also becomes the alignment its body is laid out under, with
        // automatic alignment centring it horizontally.
        const Alignment align =
            item.alignment.is_auto() ? Alignment::horizontal(HAlignment::Center) : item.alignment.custom();
        fnd::Styles aligned;
        aligned.push(fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, align));
        const fnd::StyleChain styles = item.styles.chain(aligned);
        // Each layout starts a new splitter from the item's own source, so a layout at another
        // base size does not carry on from where an earlier one stopped.
        introspection::LocationSplitter locator(item.locator);
        auto laid =
            inline_::with_link_and_hide(styles, [&](const fnd::StyleChain& marked) -> diag::SourceResult<Frame> {
                // One region with no expansion and nothing after it: the body keeps its own size
                // and cannot break, which lets the fragment be turned into a single frame.
                auto fragment =
                    layout_fragment(engine, fnd::content_fields<PlaceElem>(item.element).body, locator, marked,
                                    LayoutRegions{base, {}, std::nullopt, base.y, fnd::Axes<bool>{false, false}});
                if (!fragment)
                    return std::unexpected(std::move(fragment).error());
                return fragment_into_frame(std::move(*fragment));
            });
        if (!laid)
            return laid;
        Frame frame = std::move(*laid);
        // Only a floating item's frame is tied to the element's location, so an item that does not
        // float is never asked for one.
        if (item.floating)
            frame_set_parent(frame, item.location(), 0);
        return frame;
    });
}

} // namespace tessary::layout::flow
