// compose.hpp - one region of a flow: its columns, and the distribution of the flow's
// items into each of them.
//
// Distribution consumes items from the front of the work state until the region is
// full, a break asks for the next one, or the items run out, and assembles one soft
// frame. What does not fit stays for the next region: lines whose widow or orphan need
// does not fit, blocks too tall for what is left, a run of sticky blocks at the end, and
// a region holding only tags.
#pragma once

#include "tessary/layout/flow/flow_work.hpp"
#include "tessary/layout/flow/layout_flow.hpp"

#include <expected>
#include <optional>

namespace tessary::layout::flow {

// The state of one region's composition: its insertion areas (floats of parent scope in
// the page area, floats of column scope in the column area), the column being laid out
// and the region's base size, against which parent-scoped floats are laid out.
struct FlowComposer {
    foundations::EngineContext& engine;
    FlowWork& work;
    const FlowConfig& config;
    FlowInsertions page_area;
    FlowInsertions column_area;
    std::uint64_t column = 0;
    Size page_base;
    std::vector<foundations::Content> footnote_queue;   // found here, placed in a later column
    std::optional<std::vector<Frame>> footnote_spill;   // the frames after an entry's first
};

// Fills one region (one column).
[[nodiscard]] std::expected<Frame, FlowStop> distribute_flow(FlowComposer& composer, const LayoutRegions& regions);

// Places the footnotes whose markers the frame (or the pending tags) hold, for a page
// flow; a placement asks for the column to be laid out again.
[[nodiscard]] std::expected<void, FlowStop> place_frame_footnotes(FlowComposer& composer, const LayoutRegions& regions,
                                                                  const Frame& frame, AbsLength flow_need,
                                                                  bool breakable, bool migratable);

// A footnote queued from an earlier column, placed with no flow need and never moved on.
[[nodiscard]] std::expected<void, FlowStop> place_pending_footnote(FlowComposer& composer,
                                                                   const foundations::Content& footnote,
                                                                   const LayoutRegions& regions);
// The next frame of an entry that did not fit into the previous column, under a new
// separator.
[[nodiscard]] std::expected<void, FlowStop> continue_footnote_remainder(FlowComposer& composer,
                                                                        const LayoutRegions& regions);

// The start tags of elements of `element` in the frame, nested groups included, with
// their vertical offsets.
void collect_tagged_elements(const Frame& frame, const foundations::ElementTable& element, AbsLength offset,
                             std::vector<std::pair<AbsLength, foundations::Content>>& out);

// Places a float into its area, or queues it while it does not fit (or others wait);
// a placement asks for the column (or the region) to be laid out again.
[[nodiscard]] std::expected<void, FlowStop> place_float(FlowComposer& composer, const PlacedItem& placed,
                                                        const LayoutRegions& regions, bool clearance,
                                                        bool migratable);

// Lays out one region of the flow, all its columns.
[[nodiscard]] diag::SourceResult<Frame> compose_flow(foundations::EngineContext& engine, FlowWork& work,
                                                     const FlowConfig& config,
                                                     introspection::LocationSplitter& locator,
                                                     const LayoutRegions& regions);

// The heights of the columns after the first: the region's other n − 1 columns, then n
// columns for each backlog height. Computed on demand, never stored: a huge column count
// costs nothing until its columns are laid out.
class ColumnBacklog {
public:
    ColumnBacklog(AbsLength height, std::span<const AbsLength> backlog, std::uint64_t count) noexcept
        : m_height(height), m_backlog(backlog), m_count(count)
    {
    }
    // n × (1 + backlog length) − 1, saturating.
    [[nodiscard]] std::uint64_t size() const noexcept;
    // The k-th height (k < size()).
    [[nodiscard]] AbsLength at(std::uint64_t k) const noexcept;

private:
    AbsLength m_height;
    std::span<const AbsLength> m_backlog;
    std::uint64_t m_count;
};

} // namespace tessary::layout::flow
