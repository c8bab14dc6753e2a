// paged_rules.cpp - registration of the paged rules, and the rules that are one step.
#include "tessary/layout/rules/paged_rules.hpp"
#include "tessary/layout/rules/terms_quote_rules.hpp"
#include "tessary/layout/rules/shape_rules.hpp"
#include "tessary/layout/rules/text_rules.hpp"
#include "tessary/layout/rules/grid_rules.hpp"
#include "tessary/layout/rules/list_rules.hpp"
#include "tessary/layout/rules/math_rules.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/layout/measure_layout.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model/quote_elem.hpp"
#include "tessary/model/ref_elem.hpp"
#include "tessary/model/reference.hpp"
#include "tessary/model/table_elems.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/script_elems.hpp"
#include "tessary/image/image_elem.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

// Turns elements into content that the paged target can lay out, and binds element types to their
// rules in one table. The work happens at two moments. A rule runs first, with the engine and
// styles but no size; where the result depends on space, it stores the element in a block
// callback. The matching layouter runs later, when that block is given its region or regions, and
// reads the element back from the callback's captured field. Rules that need no size, such as
// those for hiding, alignment and raw lines, return their content directly. One registration
// function ties it together and calls the groups for shapes, bibliography and math.
diag::SourceResult<Fragment> columns_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                              introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                              const LayoutRegions& regions)
{
    return flow::layout_columns(self.captured, engine, locator, styles, regions);
}

// Runs at layout time with the padded element taken from the callback, so the padding is worked
// out against the regions the block really receives. Returning a Fragment lets the padded body
// cover several regions.
diag::SourceResult<Fragment> pad_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                          introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                          const LayoutRegions& regions)
{
    return layout_pad(self.captured, engine, locator, styles, regions);
}

// Only wraps the element and computes nothing, because no region is known when rules run.
// Breakability is left unset, in contrast to the repeat rule, since the layouter behind this block
// can continue into further regions.
diag::SourceResult<fnd::Content> paged_pad_rule(const fnd::Content& element, fnd::EngineContext&, const fnd::StyleChain&)
{
    return content_block(BlockBody{BlockMultiCallback{element, &pad_layouter}});
}

// Takes one Region and returns one Frame, so it fits only BlockSingleCallback; the multi-region
// callbacks above have a different signature.
diag::SourceResult<Frame> repeat_layouter(const BlockSingleCallback& self, fnd::EngineContext& engine,
                                          introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                          const Region& region)
{
    return layout_repeat(self.captured, engine, locator, styles, region);
}

// A block whose body lays the element out across regions; breakable as set rules say.
diag::SourceResult<fnd::Content> paged_columns_rule(const fnd::Content& element, fnd::EngineContext&,
                                                    const fnd::StyleChain&)
{
    fnd::Content block = content_block(BlockBody{BlockMultiCallback{element, &columns_layouter}});
    return block;
}

// A block whose body lays the element out into one region; never breakable.
diag::SourceResult<fnd::Content> paged_repeat_rule(const fnd::Content& element, fnd::EngineContext&,
                                                   const fnd::StyleChain&)
{
    fnd::Content block = content_block(BlockBody{BlockSingleCallback{element, &repeat_layouter}});
    // The callback yields a single frame, which leaves nothing to continue in a following region.
    // The flag is set on the finished block, so it holds whatever set rules say about blocks.
    fnd::content_fields_mut<BlockElem>(block).breakable = false;
    return block;
}

// Bridges the block callback to layout_layout_elem, which lies outside the unnamed namespace.
diag::SourceResult<Fragment> layout_elem_layouter(const BlockMultiCallback& self, fnd::EngineContext& engine,
                                                  introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                                  const LayoutRegions& regions)
{
    return layout_layout_elem(self.captured, engine, locator, styles, regions);
}

// Delays the user's function until layout: calling it here would be too early, as the size it
// receives is that of the regions handed to the block.
diag::SourceResult<fnd::Content> paged_layout_rule(const fnd::Content& element, fnd::EngineContext&,
                                                   const fnd::StyleChain&)
{
    return content_block(BlockBody{BlockMultiCallback{element, &layout_elem_layouter}});
}

diag::SourceResult<fnd::Content> paged_ref_rule(const fnd::Content& ref, fnd::EngineContext& engine,
                                                const fnd::StyleChain& styles)
{
    return model::show_ref(ref, engine, styles);
}

// Unwraps the line to the body it already carries. Joining lines and aligning them is done by the
// rule of the enclosing raw element, so nothing is added for a single line.
diag::SourceResult<fnd::Content> paged_raw_line_rule(const fnd::Content& line, fnd::EngineContext&,
                                                     const fnd::StyleChain&)
{
    return fnd::content_fields<text::RawLineElem>(line).body;
}

} // namespace

// Calls the element's function with the available size, turns the returned value into content, and
// lays that content out in the same regions. The call must come first because its result is the
// body. An error from the function ends the layout and is passed to the caller.
diag::SourceResult<Fragment> layout_layout_elem(const fnd::Content& element, fnd::EngineContext& engine,
                                              introspection::LocationSplitter& locator,
                                              const fnd::StyleChain& styles, const LayoutRegions& regions)
{
    auto scope = utils::timing_scope_if_enabled("layout", element.span().raw());
    const std::optional<fnd::Location> location = element.location();
    // The context built below needs a location, so an element without one is treated as a broken
    // internal rule and raised as a fault, not reported as an error in the document.
    if (!location)
        throw utils::InternalFault("a layout element without a location reached its layouter");
    // The function runs in the element's own context: its location and the styles it is
    // laid out in, so that `measure` and queries inside it answer for this place.
    const fnd::ContextInfo context{*location, styles};
    // A copy, so the caller's engine keeps its own context. The copy points to the local context
    // object, which lives until this function returns; nothing may keep the copy beyond that.
    fnd::EngineContext inner = engine;
    inner.context = &context;
    inner.context_tracker = nullptr;
    // The size relative lengths resolve against: the region's width and its full height.
    fnd::Dictionary size;
    // Both entries are absolute lengths with a zero em part. For a region 200pt wide with a full
    // height of 300pt, the function gets width 200pt and height 300pt, even when part of that
    // height is already used up.
    size.insert(fnd::Str("width"), fnd::Value(Length{regions.size.x, Em()}));
    size.insert(fnd::Str("height"), fnd::Value(Length{regions.full, Em()}));
    const fnd::Func& func = fnd::content_fields<LayoutElem>(element).func;
    // The dictionary is the one argument passed, by position, so the function has to accept a
    // single positional parameter. The argument list carries the function's span, which ties
    // problems with the arguments to the function.
    fnd::Arguments args(func.span());
    args.push_positional(fnd::Value(std::move(size)));
    fnd::Value shown = TESSARY_TRY(fnd::func_call(func, inner, std::move(args)));
    const fnd::Content content = fnd::value_display_content(std::move(shown));
    // Uses the caller's engine again, not the copy: the special context covers the function call
    // and ends with it. The regions go on unchanged, so the produced content may break across
    // them.
    return flow::layout_fragment(engine, content, locator, styles, regions);
}

// Keeps the body in place and only switches on the hidden style for it. The content therefore
// still goes through layout and takes up its room; removing it here would make its surroundings
// move.
diag::SourceResult<fnd::Content> paged_hide_rule(const fnd::Content& element, fnd::EngineContext&,
                                                 const fnd::StyleChain&)
{
    return fnd::content_styled(fnd::content_fields<HideElem>(element).body,
                               fnd::StyleProperty::make(HideElem::table, HideElem::hidden_field, true));
}

// Turns the element into a style on its body. The value has to be complete before it is set, so
// the element's own alignment is first combined with the one already set in the chain.
diag::SourceResult<fnd::Content> paged_align_rule(const fnd::Content& element, fnd::EngineContext&,
                                                  const fnd::StyleChain& styles)
{
    const auto& fields = fnd::content_fields<AlignElem>(element);
    const std::optional<Alignment> outer = align_set_in_chain(styles);
    Alignment folded = Alignment::both(HAlignment::Start, VAlignment::Top);  // the field's default
    // Four cases: with both an own and an outer alignment the two are folded, the own one first;
    // with one of them, that one is used as it is; with neither, the start and top default above
    // stays. Checking the own field first keeps an outer alignment from replacing it.
    if (fields.alignment)
        folded = outer ? alignment_fold(*fields.alignment, *outer) : *fields.alignment;
    else if (outer)
        folded = *outer;
    return fnd::content_styled(fields.body,
                               fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, folded));
}

// Binds each element type to the rule for the paged target. The pairing matters: many rules read
// their element through content_fields with a fixed type and rely on being registered for exactly
// that type. A new element needs its line here, or in one of the group functions called from here.
void register_layout_rules(fnd::NativeRuleTable& table)
{
    const fnd::Target paged = fnd::Target::Paged;
    fnd::native_rule_register(table, model::HeadingElem::table, paged, &paged_heading_rule);
    fnd::native_rule_register(table, model::FigureElem::table, paged, &paged_figure_rule);
    fnd::native_rule_register(table, model::FigureCaptionElem::table, paged, &paged_figure_caption_rule);
    fnd::native_rule_register(table, model::RefElem::table, paged, &paged_ref_rule);
    // Subscript and superscript share one rule, which passes the element on to a common show
    // function; the four decorations below are served the same way.
    fnd::native_rule_register(table, text::SubElem::table, paged, &paged_script_rule);
    fnd::native_rule_register(table, text::SuperElem::table, paged, &paged_script_rule);
    fnd::native_rule_register(table, text::UnderlineElem::table, paged, &paged_decoration_rule);
    fnd::native_rule_register(table, text::OverlineElem::table, paged, &paged_decoration_rule);
    fnd::native_rule_register(table, text::StrikeElem::table, paged, &paged_decoration_rule);
    fnd::native_rule_register(table, text::HighlightElem::table, paged, &paged_decoration_rule);
    fnd::native_rule_register(table, text::SmallcapsElem::table, paged, &paged_smallcaps_rule);
    fnd::native_rule_register(table, text::RawElem::table, paged, &paged_raw_rule);
    fnd::native_rule_register(table, text::RawLineElem::table, paged, &paged_raw_line_rule);
    fnd::native_rule_register(table, AlignElem::table, paged, &paged_align_rule);
    fnd::native_rule_register(table, PadElem::table, paged, &paged_pad_rule);
    fnd::native_rule_register(table, ColumnsElem::table, paged, &paged_columns_rule);
    fnd::native_rule_register(table, RepeatElem::table, paged, &paged_repeat_rule);
    fnd::native_rule_register(table, HideElem::table, paged, &paged_hide_rule);
    fnd::native_rule_register(table, LayoutElem::table, paged, &paged_layout_rule);
    fnd::native_rule_register(table, visualize::ImageElem::table, paged, &paged_image_rule);
    fnd::native_rule_register(table, model::TermsElem::table, paged, &paged_terms_rule);
    fnd::native_rule_register(table, model::QuoteElem::table, paged, &paged_quote_rule);
    register_shape_rules(table);
    // Tables and grids have separate rules, while their cells share paged_cell_rule, so a change
    // to that rule affects both kinds of cell.
    fnd::native_rule_register(table, model::TableElem::table, paged, &paged_table_rule);
    fnd::native_rule_register(table, model::TableCell::table, paged, &paged_cell_rule);
    fnd::native_rule_register(table, GridElem::table, paged, &paged_grid_rule);
    fnd::native_rule_register(table, GridCell::table, paged, &paged_cell_rule);
    fnd::native_rule_register(table, model::ListElem::table, paged, &paged_list_rule);
    fnd::native_rule_register(table, model::EnumElem::table, paged, &paged_enum_rule);
    register_bibliography_rules(table);
    register_math_rules(table);
}

} // namespace tessary::layout::rules
