// grid_rules.cpp - grids and tables as blocks around the grid layouter; cells padded
// by their inset and aligned.
#include "tessary/layout/rules/grid_rules.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/grid/entries.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/model/table_elems.hpp"

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

// Runs when the block is laid out, not when the rule is applied, since only then are the regions
// known. The captured content is the whole grid element that paged_grid_rule put into the
// callback.
diag::SourceResult<Fragment> grid_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                           introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                           const LayoutRegions& regions)
{
    return grid::layout_grid(self.captured, engine, locator, styles, regions);
}

diag::SourceResult<Fragment> table_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                            introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                            const LayoutRegions& regions)
{
    return grid::layout_table(self.captured, engine, locator, styles, regions);
}

// An unset side counts as zero. A set side must be zero in its ratio, its absolute part and its em
// part, so 0pt + 1em is not zero even though its absolute part is.
bool rel_is_zero(const std::optional<Rel>& side)
{
    return !side || (side->rel.value == 0 && side->abs.abs == AbsLength() && side->abs.em == Em());
}

// Serves both grid and table cells, so E must have inset, align and body fields. With both
// settings auto the body comes back unchanged, and no path returns an error.
template <typename E>
diag::SourceResult<fnd::Content> show_cell(const fnd::Content& cell, const fnd::StyleChain& styles)
{
    const auto& fields = fnd::content_fields<E>(cell);
    const auto inset = fnd::own_or_style_field(fields.inset, styles, E::table, "inset");
    const auto align = fnd::own_or_style_field(fields.align, styles, E::table, "align");
    fnd::Content body = fields.body;
    if (!inset.is_auto()) {
        const RelSides& sides = inset.custom();
        // An inset that is zero on all four sides adds no pad element, so it gives the same
        // content as an auto inset.
        if (!(rel_is_zero(sides.left) && rel_is_zero(sides.top) && rel_is_zero(sides.right) &&
              rel_is_zero(sides.bottom))) {
            // An unset side is written out as an explicit zero. If it were left unset, layout_pad
            // would look that side up in the styles, and padding meant for other content could end
            // up in the cell.
            const auto side = [](const std::optional<Rel>& s) { return fnd::Settable<Rel>(s.value_or(Rel{})); };
            // Read before body is replaced by the pad element, which then takes over the span of
            // the content it wraps.
            const syntax::Span span = body.span();
            body = fnd::content_new<PadElem>(
                PadElem::Fields{.left = side(sides.left),
                                .top = side(sides.top),
                                .right = side(sides.right),
                                .bottom = side(sides.bottom),
                                .body = body});
            body.set_span(span);
        }
    }
    // Set as a style around the padded body rather than as an align element, so it reaches the pad
    // and everything inside it. It has to follow the padding step, or the pad itself would lie
    // outside the style.
    if (!align.is_auto())
        body = fnd::content_styled(
            std::move(body), fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, align.custom()));
    return body;
}

} // namespace

diag::SourceResult<fnd::Content> paged_grid_rule(const fnd::Content& grid, fnd::EngineContext&, const fnd::StyleChain&)
{
    return content_block(BlockBody{BlockMultiCallback{grid, &grid_layouter}});
}

diag::SourceResult<fnd::Content> paged_table_rule(const fnd::Content& table, fnd::EngineContext&,
                                                  const fnd::StyleChain&)
{
    return content_block(BlockBody{BlockMultiCallback{table, &table_layouter}});
}

// Anything that is not a table cell is read with the fields of a grid cell, so this rule must be
// used for those two elements only.
diag::SourceResult<fnd::Content> paged_cell_rule(const fnd::Content& cell, fnd::EngineContext&,
                                                 const fnd::StyleChain& styles)
{
    if (cell.is(model::TableCell::table))
        return show_cell<model::TableCell>(cell, styles);
    return show_cell<GridCell>(cell, styles);
}

} // namespace tessary::layout::rules
