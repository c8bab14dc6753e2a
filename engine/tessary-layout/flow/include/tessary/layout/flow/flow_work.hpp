// flow_work.hpp - FlowWork: what one flow still has to lay out, carried from region to
// region, and the stop signal of the flow's steps.
//
// The composer checkpoints the work state before a region and restores the checkpoint
// when the region must be laid out again; the sticky rule of distribution does the same
// for a run of sticky blocks. A checkpoint is a plain copy: the items are a view into
// the collection's arena, and the pending lists are short.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/layout/flow/flow_item.hpp"

#include "tessary/foundations/values/location.hpp"

#include <optional>
#include <span>
#include <vector>

namespace tessary::layout::flow {

struct FlowWork {
    std::optional<BlockRemainder> block_remainder;   // continued before anything else
    std::span<const FlowItem> remaining;             // not yet distributed, in document order
    std::vector<const PlacedItem*> pending_floats;   // did not fit earlier, in arrival order
    std::vector<const introspection::Tag*> pending_tags;  // met, not yet attached to an entry
    std::vector<foundations::Content> pending_footnotes;  // queued for the next column
    std::vector<foundations::Location> skipped;      // floats and footnotes placed in an earlier region
    std::optional<std::vector<Frame>> footnote_remainder;  // the frames of an entry still to place

    // Nothing left to place; pending tags alone do not keep a flow going.
    [[nodiscard]] bool done() const noexcept
    {
        return remaining.empty() && !block_remainder && pending_floats.empty() && pending_footnotes.empty() &&
               !footnote_remainder;
    }
};

// Removes the first remaining item; with none left it is an engine fault.
void advance_work(FlowWork& work);

// What ends a flow step early.
struct FlowStop {
    enum class Kind : std::uint8_t { Finish, Relayout, Error };
    Kind kind = Kind::Finish;
    bool forced = false;        // Finish: the region ends because a break or the end asked for it
    bool parent = false;        // Relayout: the whole region, not only the column
    diag::Diagnostics errors;   // Error

    [[nodiscard]] static FlowStop finish(bool forced) { return {Kind::Finish, forced, false, {}}; }
    [[nodiscard]] static FlowStop relayout(bool parent) { return {Kind::Relayout, false, parent, {}}; }
    [[nodiscard]] static FlowStop error(diag::Diagnostics errors)
    {
        return {Kind::Error, false, false, std::move(errors)};
    }
};

// One insertion area: floats at the top and bottom of a region or a column, and below
// them the footnote separator and the footnote entries.
struct FlowInsertions {
    std::optional<Frame> separator;
    std::vector<std::pair<const PlacedItem*, Frame>> top, bottom;
    std::vector<Frame> footnotes;
    std::vector<foundations::Location> skips;  // the floats and footnotes placed here
    AbsLength top_size;                         // frame heights plus clearances
    AbsLength bottom_size;
    AbsLength width;                            // of the widest frame, 0 when none

    [[nodiscard]] AbsLength height() const noexcept { return top_size + bottom_size; }
};

// Adds a float's frame to the area at the top (start) or the bottom.
void push_float(FlowInsertions& area, const PlacedItem& placed, Frame frame, FixedAlignment side);

void push_footnote_entry(FlowInsertions& area, AbsLength gap, Frame frame);
void push_footnote_separator(FlowInsertions& area, AbsLength clearance, Frame frame);

// The area's floats stacked around `inner`, the separator and the footnotes below; `inner`
// itself when there are none. The area's locations join the work's skipped ones.
[[nodiscard]] Frame finalize_insertions(FlowInsertions area, FlowWork& work, AbsLength clearance, AbsLength gap,
                                        Frame inner);

// Where a float of automatic alignment goes: the top when its middle lies in the upper
// half of the base, else the bottom.
[[nodiscard]] FixedAlignment auto_float_side(AbsLength base, AbsLength remaining, AbsLength need) noexcept;

} // namespace tessary::layout::flow
