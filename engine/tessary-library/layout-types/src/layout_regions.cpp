// layout_regions.cpp - the region queries of layout.
#include "tessary/layout_types/layout_regions.hpp"

#include "tessary/utils/scalar.hpp"

namespace tessary::layout {

namespace {

// The Scalar order turns a NaN into 0, so no comparison of heights can fail.
utils::Scalar points(AbsLength length) noexcept { return utils::Scalar(length.to_raw() / AbsLength::units_per_pt); }

// Heights up to and including this many points count as used up, so rounding leftovers do not keep
// a region open.
constexpr double full_tolerance_pt = 0.0001;

} // namespace

// Moving on helps if a backlog height remains or the repeated last height differs from the current
// one.
bool regions_may_progress(const LayoutRegions& regions) noexcept
{
    if (!regions.backlog.empty())
        return true;
    return regions.last && points(*regions.last) != points(regions.size.y);
}

bool regions_is_full(const LayoutRegions& regions) noexcept
{
    return points(regions.size.y) <= utils::Scalar(full_tolerance_pt) && regions_may_progress(regions);
}

// With no backlog and no last height, such regions can never progress and so never count as full.
LayoutRegions regions_from_region(const Region& region) noexcept
{
    return LayoutRegions{region.size, {}, std::nullopt, region.size.y, region.expand};
}

// The last height is not used up, and with neither source left the regions stay unchanged.
void regions_next(LayoutRegions& regions) noexcept
{
    if (!regions.backlog.empty()) {
        regions.size.y = regions.full = regions.backlog.front();
        regions.backlog = regions.backlog.subspan(1);
    } else if (regions.last) {
        regions.size.y = regions.full = *regions.last;
    }
}

std::optional<Size> RegionSizes::next() noexcept
{
    const AbsLength width = m_regions.size.x;
    if (m_next == 0) {
        ++m_next;
        return m_regions.size;
    }
    // `m_next` is one ahead of the backlog index. It stops growing after the backlog, so the last
    // height repeats endlessly.
    if (m_next <= m_regions.backlog.size())
        return Size{width, m_regions.backlog[m_next++ - 1]};
    if (m_regions.last)
        return Size{width, *m_regions.last};
    return std::nullopt;
}

} // namespace tessary::layout
