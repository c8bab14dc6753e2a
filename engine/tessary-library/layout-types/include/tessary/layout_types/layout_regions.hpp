// layout_regions.hpp - LayoutRegions: the regions that layout fills, and the questions
// grid, flow, stack and math layout ask of them.
//
// The current region comes first; the backlog holds the heights of the regions after it,
// which share its width; when `last` is given, every region after the backlog has that
// height, without end. Heights compare as never-NaN scalars.
#pragma once

#include "tessary/foundations/values/axes.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/geometry/size.hpp"

#include <optional>
#include <span>

namespace tessary::layout {

struct LayoutRegions {
    Size size;  // the current region: width (x) and height (y)
    std::span<const AbsLength> backlog;
    std::optional<AbsLength> last;
    AbsLength full;                      // the whole height of the current region; size.y shrinks, this does not
    foundations::Axes<bool> expand{};    // whether the content fills the regions, the same for all of them
};

// One region alone: its size and expansion, full height = its height, nothing after it.
[[nodiscard]] LayoutRegions regions_from_region(const Region& region) noexcept;

// Moves on to the next region: the backlog's first height, else the repeated last
// height, else nothing changes. The height becomes both size.y and full.
void regions_next(LayoutRegions& regions) noexcept;

// Whether a later region could offer something the current one does not: a backlog, or a
// repeated last region of another height.
[[nodiscard]] bool regions_may_progress(const LayoutRegions& regions) noexcept;

// Whether the current region is used up (no more than 0.0001pt high) and a later one may
// help; a full region with nowhere to go is not reported as full.
[[nodiscard]] bool regions_is_full(const LayoutRegions& regions) noexcept;

// The sizes of the regions in order: the current one, one per backlog height, then the
// last height again and again. Without a last height it ends after the backlog.
class RegionSizes {
public:
    explicit RegionSizes(const LayoutRegions& regions) noexcept : m_regions(regions) {}
    [[nodiscard]] std::optional<Size> next() noexcept;

private:
    LayoutRegions m_regions;
    std::size_t m_next = 0;  // 0: the current region; k: backlog[k - 1]; beyond: last
};

[[nodiscard]] inline RegionSizes regions_iter(const LayoutRegions& regions) noexcept { return RegionSizes(regions); }

} // namespace tessary::layout
