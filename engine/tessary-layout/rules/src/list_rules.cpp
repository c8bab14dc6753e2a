// list_rules.cpp - lists as blocks around their layouters; a tight list glued to what
// comes before it by weak spacing of its item spacing.
#include "tessary/layout/rules/list_rules.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/lists/list_layout.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/style_getters.hpp"

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

// Called by the block once its regions are known. It gets the list element back through the
// callback, so the rule itself lays out nothing.
diag::SourceResult<Fragment> list_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                           introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                           const LayoutRegions& regions)
{
    return lists::layout_list(self.captured, engine, locator, styles, regions);
}

diag::SourceResult<Fragment> enum_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                           introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                           const LayoutRegions& regions)
{
    return lists::layout_enum(self.captured, engine, locator, styles, regions);
}

// The block, after weak glued spacing of the item spacing when the list is tight.
fnd::Content list_block(const fnd::Content& element, BlockMultiCallback body, bool tight,
                        const fnd::Smart<Length>& spacing, const fnd::StyleChain& styles)
{
    // The block is built first because both outcomes need it. It takes the list's span, while the
    // spacing added for a tight list gets none here.
    fnd::Content block = content_block(BlockBody{std::move(body)});
    block.set_span(element.span());
    if (!tight)
        return block;
    // Auto means the paragraph leading, so the items of a tight list sit as close to the text
    // before them as its lines do to each other. With an explicit spacing of 4pt the gap before
    // the list is 4pt.
    const Length amount = spacing.is_auto() ? model::get_par_leading(styles) : spacing.custom();
    fnd::Content v = content_v(Spacing{Rel{Ratio{}, amount}}, true);
    // Set on the finished element, since content_v is given only the amount and the weak flag
    // here. Without it the spacing would be weak but not glued to what comes before.
    fnd::content_fields_mut<VElem>(v).attach = true;
    return fnd::content_sequence({std::move(v), std::move(block)});
}

} // namespace

// Settles the two settings that list_block needs and leaves the layout to list_layouter. The
// spacing may still be auto after the lookup, and list_block turns it into a length only for a
// tight list.
diag::SourceResult<fnd::Content> paged_list_rule(const fnd::Content& list, fnd::EngineContext&,
                                                 const fnd::StyleChain& styles)
{
    using model::ListElem;
    const auto& fields = fnd::content_fields<ListElem>(list);
    // A value on the element itself wins over the style chain, and true is the fallback when
    // neither sets one.
    const bool tight = fields.tight ? *fields.tight : fnd::style_chain_get(styles, ListElem::table, 0, true);
    const auto spacing = fields.spacing ? *fields.spacing : model::get_list_spacing(styles);
    return list_block(list, BlockMultiCallback{list, &list_layouter}, tight, spacing, styles);
}

// Follows the same path as paged_list_rule, with the fields, spacing getter and layouter of the
// enum. A change to how tight lists are spaced belongs in list_block, where it reaches both.
diag::SourceResult<fnd::Content> paged_enum_rule(const fnd::Content& list, fnd::EngineContext&,
                                                 const fnd::StyleChain& styles)
{
    using model::EnumElem;
    const auto& fields = fnd::content_fields<EnumElem>(list);
    const bool tight = fields.tight ? *fields.tight : fnd::style_chain_get(styles, EnumElem::table, 0, true);
    const auto spacing = fields.spacing ? *fields.spacing : model::get_enum_spacing(styles);
    return list_block(list, BlockMultiCallback{list, &enum_layouter}, tight, spacing, styles);
}

} // namespace tessary::layout::rules
