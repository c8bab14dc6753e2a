// flow_item.hpp - the items a flow is collected into, and the arena that owns them.
//
// Collection turns the realized children of a flow into a flat list of items in
// document order; distribution consumes them from the front, region by region. Items
// refer into the arena of their collection, which outlives the flow's layout, so that a
// checkpoint of the work state copies a view, never the items.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/geometry/alignment_fold.hpp"
#include "tessary/layout/flow/last_result_cache.hpp"
#include "tessary/geometry/fr.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/geometry/rel.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tessary::layout::flow {

// One line of a paragraph. `need` is the line's height, or more where the widow and
// orphan rules want it kept with its neighbours.
struct LineItem {
    Frame frame;
    AbsLength need;
    ResolvedAlignment align{FixedAlignment::Start, FixedAlignment::Start};
};

struct BlockRemainder;

// What a block item lays out: the block element under its styles, located by the
// source its collection assigned.
struct BlockLayoutInput {
    foundations::Content element;
    foundations::StyleChain styles;
    introspection::LocationSource locator;
};

// An unbreakable block: one frame for one region. The cache keeps the last frame laid
// out, for the region it was laid out in.
struct SingleBlockItem {
    std::optional<Fr> fr;  // the block's height is a fraction of the free space
    ResolvedAlignment align{FixedAlignment::Start, FixedAlignment::Start};
    bool sticky = false;
    BlockLayoutInput input;
    bool only_child = false;  // the flow's one child: the block may fill the region's height
    mutable LastResultCache<diag::SourceResult<Frame>> cache;
};

// A breakable block: one frame per region it spans. The cache keeps the last fragment,
// for the regions it was laid out in.
struct BreakableBlockItem {
    ResolvedAlignment align{FixedAlignment::Start, FixedAlignment::Start};
    bool sticky = false;
    BlockLayoutInput input;
    bool only_child = false;
    mutable LastResultCache<diag::SourceResult<Fragment>> cache;
};

// The rest of a breakable block that did not end in the region it started in. Each next
// frame comes from laying the block out again from its start, with the heights of the
// regions it was given so far: the frames already placed come out the same and are
// skipped, and the one for the current region follows them.
struct BlockRemainder {
    std::vector<AbsLength> committed;  // the heights of the regions after the first it has frames in
    const BreakableBlockItem* item = nullptr;
    AbsLength start_height;            // of the region it started in
    AbsLength start_full;              // that region's full height
    std::size_t backlog_floor = 0;     // the later heights are never cut below this many
    bool has_content = false;          // some frame of the first layout holds items
};

// A placed element: laid out against a base size and put at its alignment, over the
// flow (not floating) or at the top or bottom of its column or parent (floating).
struct PlacedItem {
    enum class Vertical : std::uint8_t { Auto, None, Fixed };
    foundations::Content element;
    foundations::StyleChain styles;
    introspection::LocationSource locator;
    foundations::Axes<Rel> delta{};                 // place.dx, place.dy, lengths resolved
    AbsLength clearance;                            // kept from the flow's content by a float
    foundations::Smart<Alignment> alignment;        // as given, for the body's layout
    FixedAlignment x_align = FixedAlignment::Start;
    Vertical vertical = Vertical::None;             // Fixed: y_align
    FixedAlignment y_align = FixedAlignment::Start;
    bool parent_scope = false;
    bool floating = false;
    mutable LastResultCache<diag::SourceResult<Frame>> cache;  // the last frame, for its base size

    [[nodiscard]] foundations::Location location() const;
};

enum class FlowItemKind : std::uint8_t {
    Tag = 0,
    RelSpacing = 1,
    FrSpacing = 2,
    Line = 3,
    SingleBlock = 4,
    BreakableBlock = 5,
    Placed = 6,
    Flush = 7,
    Break = 8,
};

// One item; the fields of its kind are set, the others keep their defaults.
struct FlowItem {
    FlowItemKind kind = FlowItemKind::Flush;
    std::uint8_t weakness = 0;                  // RelSpacing: 0 strong, higher weaker
    bool weak = false;                          // Break; FrSpacing: a stretch
    Rel rel{};                                  // RelSpacing
    Fr fr{};                                    // FrSpacing
    const introspection::Tag* tag = nullptr;    // Tag
    const LineItem* line = nullptr;             // Line
    const SingleBlockItem* single = nullptr;    // SingleBlock
    const BreakableBlockItem* breakable = nullptr;  // BreakableBlock
    const PlacedItem* placed = nullptr;         // Placed
};

// Owns what the items refer to; addresses stay fixed while it grows.
struct FlowArena {
    std::deque<introspection::Tag> tags;
    std::deque<LineItem> lines;
    std::deque<SingleBlockItem> singles;
    std::deque<BreakableBlockItem> breakables;
    std::deque<PlacedItem> placed;
    std::deque<foundations::Styles> styles;     // style lists the items' chains point into
};

// --- the layouts of the block items ---
[[nodiscard]] diag::SourceResult<Frame> layout_single_block_item(foundations::EngineContext& engine,
                                                                 const SingleBlockItem& item, const Region& region);

// The first frame of a breakable block and, when it spans further regions, its remainder.
struct BreakableStart {
    Frame first;
    std::optional<BlockRemainder> remainder;
};
[[nodiscard]] diag::SourceResult<BreakableStart> layout_breakable_block_item(foundations::EngineContext& engine,
                                                                             const BreakableBlockItem& item,
                                                                             const LayoutRegions& regions);
// The next frame of a block that broke, in the current region of `regions`, and what
// remains after it; the remainder given is used up.
[[nodiscard]] diag::SourceResult<BreakableStart> layout_block_remainder(foundations::EngineContext& engine,
                                                                        BlockRemainder remainder,
                                                                        const LayoutRegions& regions);
// The whole fragment of a breakable block for `regions`, through the item's cache.
[[nodiscard]] diag::SourceResult<Fragment> layout_breakable_block_full(foundations::EngineContext& engine,
                                                                       const BreakableBlockItem& item,
                                                                       const LayoutRegions& regions);

[[nodiscard]] diag::SourceResult<Frame> layout_placed_item(foundations::EngineContext& engine, const PlacedItem& item,
                                                           Size base);

} // namespace tessary::layout::flow
