// entries.cpp - the grid and table entries, and regions shrunk by an inset.
#include "tessary/layout/grid/entries.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/grid/layouter.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/layout/inline/inline_box.hpp"
#include "tessary/model/table_elems.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <cmath>

namespace tessary::layout::grid {

namespace fnd = foundations;

namespace {

diag::SourceResult<Fragment> layout_resolved(const std::shared_ptr<const CellGrid>& grid, const fnd::Content& element,
                                             fnd::EngineContext& engine, introspection::LocationSplitter& locator,
                                             const fnd::StyleChain& styles, const LayoutRegions& regions)
{
    // A null grid breaks an engine rule and is not the document's error, so it is thrown and not
    // returned as a SourceResult error.
    if (!grid)
        throw utils::InternalFault("a grid reached layout without its resolved cells");
    return layout_cell_grid(*grid, engine, locator, styles, regions, element.span());
}

} // namespace

diag::SourceResult<Fragment> layout_grid(const fnd::Content& element, fnd::EngineContext& engine,
                                         introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                         const LayoutRegions& regions)
{
    auto scope = utils::timing_scope_if_enabled("layout_grid", element.span().raw());
    // Grid and table elements both hold a resolved CellGrid, so from here on the two share one
    // path; just the field access and the timing label differ.
    return layout_resolved(fnd::content_fields<GridElem>(element).grid, element, engine, locator, styles, regions);
}

diag::SourceResult<Fragment> layout_table(const fnd::Content& element, fnd::EngineContext& engine,
                                          introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                          const LayoutRegions& regions)
{
    auto scope = utils::timing_scope_if_enabled("layout_table", element.span().raw());
    return layout_resolved(fnd::content_fields<model::TableElem>(element).grid, element, engine, locator, styles,
                           regions);
}

// The shrunk backlog is stored in the caller's vector and regions.backlog is set from it, so keep
// that vector alive and unchanged while regions is in use.
void regions_shrink_by_inset(LayoutRegions& regions, std::vector<AbsLength>& backlog, const Sides<Rel>& inset,
                             const fnd::StyleChain& styles)
{
    // Opposite infinite ratios add up to NaN, which would spread into every height; such a sum
    // counts as 0.
    const auto sum = [](double a, double b) { return std::isnan(a + b) ? 0.0 : a + b; };
    const Rel horizontal{Ratio{sum(inset.left.rel.value, inset.right.rel.value)}, inset.left.abs + inset.right.abs};
    const Rel vertical{Ratio{sum(inset.top.rel.value, inset.bottom.rel.value)}, inset.top.abs + inset.bottom.abs};
    // The ratio resolves against the height passed in, so each region loses its own share: with
    // 10% at top and bottom, 100 becomes 80 and 50 becomes 40.
    const auto less = [&](AbsLength height) { return height - inline_::resolve_rel(vertical, height, styles); };
    regions.size.x = regions.size.x - inline_::resolve_rel(horizontal, regions.size.x, styles);
    regions.size.y = less(regions.size.y);
    // Shrunk from its own value, since size.y may already be smaller than full in a partly used
    // region.
    regions.full = less(regions.full);
    // Collected apart first, because regions.backlog may already refer to the vector that is about
    // to be replaced.
    std::vector<AbsLength> shrunk;
    shrunk.reserve(regions.backlog.size());
    for (AbsLength height : regions.backlog)
        shrunk.push_back(less(height));
    backlog = std::move(shrunk);
    regions.backlog = backlog;
    if (regions.last)
        regions.last = less(*regions.last);
}

} // namespace tessary::layout::grid
