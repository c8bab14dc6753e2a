// footnotes.cpp - footnote entries placed at the bottom of the column their marker is in.
#include "tessary/layout/flow/compose.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <algorithm>

namespace tessary::layout::flow {

namespace fnd = foundations;

namespace {

bool footnotes_contains(const std::vector<fnd::Location>& list, fnd::Location location)
{
    return std::find(list.begin(), list.end(), location) != list.end();
}

// One region of the given base size, growing horizontally when the flow does.
diag::SourceResult<Frame> layout_footnote_separator(fnd::EngineContext& engine, const FlowConfig& config, Size base)
{
    // Without a separator the frame has no size, but the callers still add the clearance above the
    // entries.
    if (!config.footnote_separator)
        return frame_new(Size{});
    const LayoutRegions regions{base, {}, std::nullopt, base.y, fnd::Axes<bool>{config.separator_expand, false}};
    introspection::LocationSplitter locator(introspection::LocationSource{});
    auto fragment = layout_fragment(engine, *config.footnote_separator, locator, config.flow_styles, regions);
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    return fragment_into_frame(std::move(*fragment));
}

// Success means that the column is unchanged: the note repeats another, is already dealt with, or
// was queued. Once an entry has been put into the column the result is a relayout, because the
// flow above now has less height than it was laid out for. A finish asks for the marker's frame to
// move to the next region.
std::expected<void, FlowStop> place_footnote(FlowComposer& composer, const fnd::Content& footnote,
                                             LayoutRegions& regions, AbsLength flow_need, bool migratable)
{
    const std::optional<fnd::Location> location = footnote.location();
    if (!location)
        throw utils::InternalFault("a footnote without its location");
    // A footnote that repeats another by its label has no entry of its own.
    if (std::holds_alternative<fnd::Label>(fnd::content_fields<model::FootnoteElem>(footnote).body.value))
        return {};
    FlowWork& work = composer.work;
    // After a relayout the same marker comes by again. Its location, recorded when the entry was
    // placed, is found here, so the entry is not placed twice and the relayouts come to an end.
    if (footnotes_contains(work.skipped, *location) || footnotes_contains(composer.page_area.skips, *location) ||
        footnotes_contains(composer.column_area.skips, *location))
        return {};
    // Keep the order: behind a spilling entry or queued ones.
    if (composer.footnote_spill || !composer.footnote_queue.empty()) {
        composer.footnote_queue.push_back(footnote);
        return {};
    }
    const FlowConfig& config = composer.config;
    std::optional<Frame> separator;
    AbsLength separator_need;
    // The first entry of a column also has to pay for the separator and the clearance; later ones
    // need just the gap.
    if (composer.column_area.footnotes.empty()) {
        auto laid = layout_footnote_separator(composer.engine, config, Size{regions.size.x, regions.full});
        if (!laid)
            return std::unexpected(FlowStop::error(std::move(laid).error()));
        separator_need = config.footnote_clearance + laid->size().y;
        separator = std::move(*laid);
    }
    LayoutRegions pod = regions;
    pod.expand.y = false;
    // What the marker's content needs is held back first, so an entry cannot push its own marker
    // out of the column. With 200 free, a need of 14, 13 for the separator and a gap of 6, the
    // entry gets 167. Whatever exceeds that breaks into further frames.
    pod.size.y = pod.size.y - (flow_need + separator_need + config.footnote_gap);

    fnd::Content entry = model::content_footnote_entry(footnote);
    fnd::content_set_location(entry, model::footnote_entry_location(*location));
    introspection::LocationSplitter locator(introspection::LocationSource{{location->low, location->high}, nullptr});
    auto fragment = layout_fragment(composer.engine, entry, locator, config.flow_styles, pod);
    if (!fragment)
        return std::unexpected(FlowStop::error(std::move(fragment).error()));
    std::vector<Frame>& frames = fragment->frames;
    if (frames.empty())
        throw utils::InternalFault("a footnote entry laid out into no frame");
    for (Frame& frame : frames)
        if (!frame.is_empty())
            frame_set_parent(frame, *location, 0);

    // Gathered before the frames are moved into the column below, as they cannot be searched
    // afterwards.
    std::vector<std::pair<AbsLength, fnd::Content>> nested;
    for (const Frame& frame : frames)
        collect_tagged_elements(frame, model::FootnoteElem::table, AbsLength(), nested);

    const bool later_content = std::any_of(frames.begin() + 1, frames.end(), [](const Frame& f) { return !f.is_empty(); });
    // The entry has content, but none of it fits here. If the marker's frame may still move, both
    // go to the next region together.
    if (frames.front().is_empty() && later_content) {
        const bool progress = regions_may_progress(regions);
        if (migratable && progress)
            return std::unexpected(FlowStop::finish(false));
        // Otherwise the note is queued. With no progress possible and no flow content to hold room
        // for, queueing would gain nothing, so the entry is placed regardless, with an empty first
        // frame and the rest as spill.
        if (progress || flow_need.to_raw() != 0.0) {
            composer.footnote_queue.push_back(footnote);
            return {};
        }
    }

    // Up to here the column's insertions are untouched; from here the entry is committed. The
    // height is taken from the caller's regions, so the next note of the same frame sees what is
    // really left.
    if (separator) {
        push_footnote_separator(composer.column_area, config.footnote_clearance, std::move(*separator));
        regions.size.y = regions.size.y - separator_need;
    }
    // Read before the frame is moved away.
    const AbsLength first_height = frames.front().size().y;
    push_footnote_entry(composer.column_area, config.footnote_gap, std::move(frames.front()));
    composer.column_area.skips.push_back(*location);
    regions.size.y = regions.size.y - (config.footnote_gap + first_height);
    // While a spill is set, further notes are queued, so none can overtake the rest of this entry.
    if (frames.size() > 1)
        composer.footnote_spill = std::vector<Frame>(std::make_move_iterator(frames.begin() + 1),
                                                     std::make_move_iterator(frames.end()));

    // Notes inside this note follow it. Their relayout is not passed on by itself, since one is
    // returned below anyway.
    for (const auto& [offset, note] : nested) {
        auto placed = place_footnote(composer, note, regions, flow_need, migratable);
        if (!placed && placed.error().kind != FlowStop::Kind::Relayout)
            return placed;
    }
    return std::unexpected(FlowStop::relayout(false));
}

} // namespace

void collect_tagged_elements(const Frame& frame, const fnd::ElementTable& element, AbsLength offset,
                             std::vector<std::pair<AbsLength, fnd::Content>>& out)
{
    // A stack of its own: frames may nest deeply.
    std::vector<std::tuple<const Frame*, std::size_t, AbsLength>> stack{{&frame, 0, offset}};
    while (!stack.empty()) {
        // These are references into the stack, and the push below may move its storage. The index
        // is therefore advanced and y computed beforehand, and neither reference is used after the
        // push.
        auto& [current, next, base] = stack.back();
        if (next == current->entries().size()) {
            stack.pop_back();
            continue;
        }
        const FrameEntry& entry = current->entries()[next++];
        // Positions are relative to the enclosing frame, so they add up on the way down: a tag at
        // 5 in a group at 40 is reported at 45.
        const AbsLength y = base + entry.position.y;
        if (const GroupItem* group = entry.item.as_group()) {
            stack.emplace_back(&group->frame, 0, y);
        } else if (const introspection::Tag* tag = entry.item.as_tag()) {
            // Only start tags count, so an element is not reported a second time at its end.
            if (tag->kind == introspection::Tag::Kind::Start && tag->content && tag->content->is(element))
                out.emplace_back(y, *tag->content);
        }
    }
}

std::expected<void, FlowStop> place_frame_footnotes(FlowComposer& composer, const LayoutRegions& regions,
                                                    const Frame& frame, AbsLength flow_need, bool breakable,
                                                    bool migratable)
{
    if (composer.config.kind != FlowKind::Page)
        return {};
    std::vector<std::pair<AbsLength, fnd::Content>> notes;
    // Pending tags are not in any frame yet, but will stand just before this one, so their notes
    // count as being at its top.
    for (const introspection::Tag* tag : composer.work.pending_tags)
        if (tag->kind == introspection::Tag::Kind::Start && tag->content &&
            tag->content->is(model::FootnoteElem::table))
            notes.emplace_back(AbsLength(), *tag->content);
    collect_tagged_elements(frame, model::FootnoteElem::table, AbsLength(), notes);
    if (notes.empty())
        return {};
    LayoutRegions copy = regions;
    // Part of a breakable frame can stay, so its notes never send it on whole.
    migratable = migratable && !breakable;
    bool relayout = false;
    for (const auto& [offset, note] : notes) {
        // A breakable frame has to keep only the part down to the marker: with a marker at 80 in a
        // frame of 300, 80 is held back, where an unbreakable frame holds back its whole need.
        auto placed = place_footnote(composer, note, copy, breakable ? offset : flow_need, migratable);
        // Only the first note may move the frame. After it, entries may already stand in this
        // column for a marker that would then be in the next.
        migratable = false;
        if (placed)
            continue;
        if (placed.error().kind == FlowStop::Kind::Relayout) {
            // Remembered rather than returned, so the remaining notes are handled too and one
            // relayout serves them all.
            relayout = true;
            continue;
        }
        return placed;
    }
    if (relayout)
        return std::unexpected(FlowStop::relayout(false));
    return {};
}

std::expected<void, FlowStop> place_pending_footnote(FlowComposer& composer, const fnd::Content& footnote,
                                                     const LayoutRegions& regions)
{
    // The marker is in an earlier region, so there is no content to hold room for and no frame to
    // move. The reduced height stays in the copy; the caller learns of the entry through the
    // relayout.
    LayoutRegions copy = regions;
    return place_footnote(composer, footnote, copy, AbsLength(), false);
}

std::expected<void, FlowStop> continue_footnote_remainder(FlowComposer& composer, const LayoutRegions& regions)
{
    if (!composer.work.footnote_remainder)
        return {};
    // These frames were laid out when the entry began and are placed as they are, without a test
    // for fit. One goes into this column under a separator of its own, and the others become the
    // spill again.
    std::vector<Frame> frames = std::move(*composer.work.footnote_remainder);
    composer.work.footnote_remainder.reset();
    if (frames.empty())
        throw utils::InternalFault("a footnote remainder without frames");
    auto separator = layout_footnote_separator(composer.engine, composer.config, Size{regions.size.x, regions.full});
    if (!separator)
        return std::unexpected(FlowStop::error(std::move(separator).error()));
    push_footnote_separator(composer.column_area, composer.config.footnote_clearance, std::move(*separator));
    push_footnote_entry(composer.column_area, composer.config.footnote_gap, std::move(frames.front()));
    if (frames.size() > 1)
        composer.footnote_spill = std::vector<Frame>(std::make_move_iterator(frames.begin() + 1),
                                                     std::make_move_iterator(frames.end()));
    return {};
}

} // namespace tessary::layout::flow
