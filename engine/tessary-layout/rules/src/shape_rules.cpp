// shape_rules.cpp - stacks, transforms and shapes as blocks around their layouters.
#include "tessary/layout/rules/shape_rules.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/shapes/open_shapes.hpp"
#include "tessary/layout/shapes/shape_layout.hpp"
#include "tessary/layout/shapes/stack.hpp"
#include "tessary/layout/shapes/transforms.hpp"
#include "tessary/layout/stack_elem.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/visualize/curve_elem.hpp"
#include "tessary/visualize/line_elem.hpp"
#include "tessary/visualize/path_elem.hpp"
#include "tessary/visualize/polygon_elem.hpp"
#include "tessary/visualize/shape_elems.hpp"

namespace tessary::layout::rules {

namespace fnd = foundations;
namespace vis = visualize;

namespace {

using SingleLayouter = diag::SourceResult<Frame> (*)(const fnd::Content&, fnd::EngineContext&,
                                                     introspection::LocationSplitter&, const fnd::StyleChain&,
                                                     const Region&);

// The single-region layouter of each element that paged_single_rule serves.
SingleLayouter single_layouter_of(const fnd::ElementTable& element)
{
    // Has to cover each element registered with paged_single_rule or paged_sized_shape_rule, since
    // both end up in this lookup. An element that is registered but not listed here passes the
    // rule and fails only later, at layout.
    const std::pair<const fnd::ElementTable*, SingleLayouter> layouters[] = {
        {&MoveElem::table, &shapes::layout_move},         {&ScaleElem::table, &shapes::layout_scale},
        {&RotateElem::table, &shapes::layout_rotate},     {&SkewElem::table, &shapes::layout_skew},
        {&vis::LineElem::table, &shapes::layout_line},    {&vis::RectElem::table, &shapes::layout_rect},
        {&vis::SquareElem::table, &shapes::layout_square}, {&vis::EllipseElem::table, &shapes::layout_ellipse},
        {&vis::CircleElem::table, &shapes::layout_circle}, {&vis::PolygonElem::table, &shapes::layout_polygon},
        {&vis::CurveElem::table, &shapes::layout_curve},  {&vis::PathElem::table, &shapes::layout_path},
    };
    // Elements are told apart by the address of their static table, not by name, so the search is
    // a plain pointer comparison.
    for (const auto& [table, layouter] : layouters)
        if (table == &element)
            return layouter;
    // Reached when registration and the list above disagree. That is a mistake in the program, not
    // in the document, hence a fault and not a source error.
    throw utils::InternalFault(std::string("no single-region layouter for `") + std::string(element.name) + "`");
}

// One callback serves all the shapes and transforms: the captured element says which layouter to
// use, and the choice is made at layout time. Adding a shape takes a list entry and a
// registration, but no new callback.
diag::SourceResult<Frame> single_layouter(const BlockSingleCallback& self, fnd::EngineContext& engine,
                                          introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                          const Region& region)
{
    return single_layouter_of(self.captured.element())(self.captured, engine, locator, styles, region);
}

// Stacks get their own multi-region callback, because their layouter returns a Fragment and so
// doesn't fit the single-region function type.
diag::SourceResult<Fragment> stack_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                            introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                            const LayoutRegions& regions)
{
    return shapes::layout_stack(self.captured, engine, locator, styles, regions);
}

// Copies width and height from the shape to the block around it, so that the block itself has the
// requested size. Each value is the element's own if set, otherwise the one from the styles. E
// must be the element's real type and must have both fields.
template <typename E>
void size_block(fnd::Content& block, const fnd::Content& element, const fnd::StyleChain& styles)
{
    auto& fields = fnd::content_fields_mut<BlockElem>(block);
    const auto& own = fnd::content_fields<E>(element);
    fields.width = fnd::own_or_style_field(own.width, styles, E::table, "width");
    fields.height = fnd::own_or_style_field(own.height, styles, E::table, "height");
}

} // namespace

// Unlike the single-region rule below, this leaves breakability unset, so a stack may continue in
// the next region.
diag::SourceResult<fnd::Content> paged_stack_rule(const fnd::Content& element, fnd::EngineContext&,
                                                  const fnd::StyleChain&)
{
    return content_block(BlockBody{BlockMultiCallback{element, &stack_layouter}});
}

// Wraps the element without touching the block's size; for transforms, lines, polygons, curves and
// paths the extent is left to the layouter.
diag::SourceResult<fnd::Content> paged_single_rule(const fnd::Content& element, fnd::EngineContext&,
                                                   const fnd::StyleChain&)
{
    fnd::Content block = content_block(BlockBody{BlockSingleCallback{element, &single_layouter}});
    // The layouter returns one Frame for one Region, so the block can't be split.
    fnd::content_fields_mut<BlockElem>(block).breakable = false;
    return block;
}

// Builds on the plain single-region rule, so the callback and the unbreakable flag are set in one
// place, and then adds the size. The last branch assumes a circle without testing for it; register
// this rule only for the four types handled here, or another element would be read as a circle.
diag::SourceResult<fnd::Content> paged_sized_shape_rule(const fnd::Content& element, fnd::EngineContext& engine,
                                                        const fnd::StyleChain& styles)
{
    fnd::Content block = TESSARY_TRY(paged_single_rule(element, engine, styles));
    if (element.is(vis::RectElem::table))
        size_block<vis::RectElem>(block, element, styles);
    else if (element.is(vis::SquareElem::table))
        size_block<vis::SquareElem>(block, element, styles);
    else if (element.is(vis::EllipseElem::table))
        size_block<vis::EllipseElem>(block, element, styles);
    else
        size_block<vis::CircleElem>(block, element, styles);
    return block;
}

// Sorts the elements into three groups: stacks, which may span regions; shapes with width and
// height, whose block takes over the size; and the others, which get a plain unbreakable block.
void register_shape_rules(fnd::NativeRuleTable& table)
{
    const fnd::Target paged = fnd::Target::Paged;
    fnd::native_rule_register(table, StackElem::table, paged, &paged_stack_rule);
    for (const fnd::ElementTable* single : {&MoveElem::table, &ScaleElem::table, &RotateElem::table, &SkewElem::table,
                                            &vis::LineElem::table})
        fnd::native_rule_register(table, *single, paged, &paged_single_rule);
    for (const fnd::ElementTable* sized :
         {&vis::RectElem::table, &vis::SquareElem::table, &vis::EllipseElem::table, &vis::CircleElem::table})
        fnd::native_rule_register(table, *sized, paged, &paged_sized_shape_rule);
    for (const fnd::ElementTable* single : {&vis::PolygonElem::table, &vis::CurveElem::table, &vis::PathElem::table})
        fnd::native_rule_register(table, *single, paged, &paged_single_rule);
}

} // namespace tessary::layout::rules
