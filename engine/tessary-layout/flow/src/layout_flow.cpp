// layout_flow.cpp - the flow entries: configuration, the region loop, fragments.
#include "tessary/layout/flow/layout_flow.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/inline/inline_box.hpp"
#include "tessary/layout/inline/link_and_hide.hpp"
#include "tessary/layout/flow/collect.hpp"
#include "tessary/layout/flow/compose.hpp"
#include "tessary/layout/flow/memo_layout.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/pdf/artifact_element.hpp"
#include "tessary/realize/arenas.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace tessary::layout::flow {

namespace fnd = foundations;

namespace {

// Infinity and NaN both become 0. A ratio of an unbounded width therefore adds nothing: 4% of
// infinity is infinity and 0% of infinity is NaN, and either one would otherwise spread through
// every later sum.
AbsLength finite_or_zero(double raw) noexcept
{
    return std::isfinite(raw) ? AbsLength::raw(raw) : AbsLength();
}

// The digest of a hasher that was fed nothing, so each call returns the same value. layout_flow
// passes it once for collecting and again for each region; whatever tells those locations apart
// comes from the splitter, not from the key.
platform::memo::Hash128 layout_flow_empty_key()
{
    return platform::memo::SipHasher().finish128();
}


// Takes 2.6% of the page width and keeps it between 0.75 and 2.5 times the text size. At 10 pt
// text, a 600 pt page gives 15.6 pt, which stands; a 200 pt page gives 5.2 pt, which is raised to
// 7.5 pt; a 1200 pt page gives 31.2 pt, which is cut to 25 pt.
AbsLength default_line_number_clearance(const fnd::StyleChain& styles, AbsLength text_size)
{
    const auto at_size = [&] { return text_size; };
    // On a flipped page the height field holds the extent that runs horizontally, so the field to
    // read depends on this flag.
    const bool flipped = fnd::style_field<bool>(styles, PageElem::table, PageElem::flipped_field);
    const PageExtent extent =
        fnd::style_field<PageExtent>(styles, PageElem::table, flipped ? PageElem::height_field : PageElem::width_field);
    // A page extent without a length counts as width 0, and the clamp below then returns the lower
    // bound.
    const AbsLength width = extent.length ? length_resolve(*extent.length, at_size) : AbsLength();
    // Both bounds are floored at 0. With a negative text size such as -10 pt they would be -7.5
    // and -25, the wrong way round for std::clamp, whose behaviour is undefined when the lower
    // bound exceeds the upper one.
    const AbsLength low = AbsLength::raw(std::max(0.0, (0.75 * text_size).to_raw()));
    const AbsLength high = AbsLength::raw(std::max(0.0, (2.5 * text_size).to_raw()));
    if (low.to_raw() > high.to_raw())
        throw utils::InternalFault("min <= max");
    return AbsLength::raw(std::clamp((0.026 * width).to_raw(), low.to_raw(), high.to_raw()));
}

// The progress a region made: what is left of the work.
struct Progress {
    // The three values are compared as a whole by layout_flow, before and after a region. A change
    // in any one of them counts as progress.
    std::size_t remaining = 0;
    bool remainder = false;
    // Tells apart two states inside the same block: the item count and the flag can stay equal
    // from one region to the next, while a remainder going from one committed height to two still
    // shows that the block moved on.
    std::size_t remainder_regions = 0;
    friend bool operator==(const Progress&, const Progress&) = default;
};

Progress progress_of(const FlowWork& work) noexcept
{
    return {work.remaining.size(), work.block_remainder.has_value(),
            work.block_remainder ? work.block_remainder->committed.size() : 0};
}

} // namespace

// Derives the values that all regions of one flow share, using the first region's width and the
// style chain. For 500 pt, two columns and a gutter of 4%, the gutter is 20 pt and each column is
// (500 - 20) / 2 = 240 pt wide.
FlowConfig flow_config(const fnd::StyleChain& styles, const LayoutRegions& regions, std::uint64_t column_count,
                       Ratio gutter_ratio, AbsLength gutter_abs, FlowKind kind)
{
    FlowConfig config;
    const double width = regions.size.x.to_raw();
    // An infinite width can't be divided, so it gets a single column whatever was asked for. A
    // count of 0 is raised to 1, which keeps the division for the column width away from zero.
    config.column_count = std::isfinite(width) ? std::max<std::uint64_t>(column_count, 1) : 1;
    config.gutter = gutter_abs + finite_or_zero(gutter_ratio.value * width);
    // With one column the factor (count - 1) is 0, so the gutter drops out and the column takes
    // the full width.
    const double count = static_cast<double>(config.column_count);
    // An unbounded width stays unbounded (its content takes its natural width); only a
    // result that is not a number becomes 0.
    const double column = (regions.size.x - config.gutter * (count - 1.0)).to_raw() / count;
    config.column_width = std::isnan(column) ? AbsLength() : AbsLength::raw(column);
    config.direction = resolve_text_dir(styles);
    // The text size is read from the chain once, when a length first needs it.
    std::optional<AbsLength> text_size;
    const auto at_size = [&] {
        if (!text_size)
            text_size = text::scaled_text_size(styles);
        return *text_size;
    };
    // Only a page flow reads the line number settings. For the fragment kinds the two fields keep
    // the defaults of FlowConfig.
    if (kind == FlowKind::Page) {
        // Any scope other than Page ends up as Document.
        config.line_number_scope =
            fnd::style_field<model::LineNumberScope>(styles, model::ParLineElem::table, "numbering-scope") ==
                    model::LineNumberScope::Page
                ? LineNumberScope::Page
                : LineNumberScope::Document;
        config.line_number_clearance = default_line_number_clearance(styles, at_size());
    }
    // The chain stays in the config because number_column_lines lays the numbers out with it and
    // resolves their clearances against its text size.
    config.flow_styles = styles;
    config.kind = kind;
    // The separator above footnotes, and the space around it and between the entries.
    const auto& t = model::FootnoteEntryElem::table;
    // An artifact: a reader skips the line as it skips a page's header.
    config.footnote_separator = fnd::content_new<pdf::ArtifactElem>(
        {.kind = pdf::ArtifactCategory::Other, .body = fnd::style_field<fnd::Content>(styles, t, "separator")});
    config.footnote_clearance =
        length_resolve(fnd::style_field<Length>(styles, t, "clearance"), at_size);
    config.footnote_gap =
        length_resolve(fnd::style_field<Length>(styles, t, "gap"), at_size);
    config.separator_expand = regions.expand.x;
    return config;
}

// Collects the children into items once, against the first region's column width, and then
// composes one frame per region from the same work state. The caller's regions are left alone: the
// loop advances a copy.
diag::SourceResult<Fragment> layout_flow(fnd::EngineContext& engine, std::span<const realize::RealizedItem> children,
                                         introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                         const LayoutRegions& given, std::uint64_t column_count, Ratio gutter_ratio,
                                         AbsLength gutter_abs, FlowKind kind)
{
    const FlowConfig config = flow_config(styles, given, column_count, gutter_ratio, gutter_abs, kind);
    // collect_flow fills the arena, and its items are in use until the last region is composed, so
    // the arena has to outlive the loop.
    FlowArena arena;
    introspection::LocationSplitter collect_locator(locator.next(layout_flow_empty_key()));
    auto items = collect_flow(engine, arena, children, collect_locator, config.column_width, given.full,
                              given.expand.x, kind);
    if (!items)
        return std::unexpected(std::move(items).error());

    FlowWork work;
    work.remaining = *items;
    LayoutRegions regions = given;
    Fragment fragment;
    for (;;) {
        introspection::LocationSplitter region_locator(locator.next(layout_flow_empty_key()));
        // Taken before compose_flow, which consumes the work in place. Afterwards there would be
        // nothing left to compare with.
        const Progress before = progress_of(work);
        auto frame = compose_flow(engine, work, config, region_locator, regions);
        // An error in any region ends the flow, and the frames composed before it are dropped
        // together with the local fragment.
        if (!frame)
            return std::unexpected(std::move(frame).error());
        fragment.frames.push_back(std::move(*frame));
        // Being out of work is not enough when the height must expand: the regions in the backlog
        // still get their frames. With two heights in the backlog and content that fits in the
        // first region, the result is three frames, the last two without content.
        if (work.done() && (!regions.expand.y || regions.backlog.empty()))
            break;
        // A region that consumed nothing, followed by one just like it, would do the same
        // for ever.
        if (!work.done() && progress_of(work) == before && !regions_may_progress(regions))
            return std::unexpected(
                diag::hinted_error_at(syntax::Span::detached(), diag::internal_error("the flow made no progress")));
        regions_next(regions);
    }
    return fragment;
}

namespace {

// Checks that the regions can be filled and that nesting is not too deep, then realizes the
// content and lays out the children as a flow. It runs through the memo call in
// layout_flow_fragment, so every input it reads besides the engine and the splitter has to be part
// of that function's key.
diag::SourceResult<Fragment> layout_flow_fragment_body(fnd::EngineContext& engine, const fnd::Content& content,
                                                       introspection::LocationSplitter& locator,
                                                       const fnd::StyleChain& styles, const LayoutRegions& regions,
                                                       std::uint64_t column_count, Ratio gutter_ratio,
                                                       AbsLength gutter_abs)
{
    // Expanding means filling the region, which has no finite answer for an infinite or NaN width.
    // The same holds for the height below.
    if (regions.expand.x && !std::isfinite(regions.size.x.to_raw()))
        return std::unexpected(diag::error_at(content.span(), "cannot expand into infinite width"));
    if (regions.expand.y && !std::isfinite(regions.size.y.to_raw()))
        return std::unexpected(diag::error_at(content.span(), "cannot expand into infinite height"));
    // Tested before going one level deeper, so content that keeps nesting ends in an error at its
    // span instead of exhausting the stack.
    if (auto depth = diag::check_layout_depth(engine.route); !depth)
        return std::unexpected(diag::hinted_error_at(content.span(), std::move(depth).error()));
    // Adds one level to the caller's route by pointing at it. The nested context is built with
    // this track, so layouts further down count this level in their own depth check; the track
    // must not outlive the call.
    const diag::RecursionTrack inner(&engine.route);
    fnd::EngineContext nested{engine.sink,           inner,           engine.world,
                              engine.routines,       engine.context,  engine.context_tracker,
                              engine.traced,         engine.introspector, engine.library,
                              engine.world_constraint};
    if (engine.routines == nullptr || engine.routines->realize == nullptr)
        throw utils::InternalFault("flow layout without realization");
    // Block is only the starting value. paged_fragment is given this variable, and the flow kind
    // is chosen from it after realizing, so the two steps can't be swapped.
    realize::FragmentShape shape = realize::FragmentShape::Block;
    // Realized items hold their content by pointer, so the arenas stay alive until layout_flow has
    // returned.
    realize::RealizeArenas arenas;
    auto children = engine.routines->realize(realize::RealizeMode::paged_fragment(shape), nested, locator, arenas,
                                             content, styles);
    if (!children)
        return std::unexpected(std::move(children).error());
    const FlowKind kind = shape == realize::FragmentShape::Block ? FlowKind::BlockFragment : FlowKind::InlineFragment;
    return layout_flow(nested, *children, locator, styles, regions, column_count, gutter_ratio, gutter_abs, kind);
}

LayoutCache<diag::SourceResult<Fragment>>& flow_fragment_cache()
{
    // Created on the first call and deliberately never deleted, so no destructor runs at program
    // exit while another static object might still use the cache.
    static auto& cache = *new LayoutCache<diag::SourceResult<Fragment>>();
    return cache;
}

} // namespace

// Builds the key from the content, styles, regions, column count and both gutter parts, and hands
// the engine and the location source to the memo call separately. A new parameter that affects the
// layout must be hashed here too, or two different calls would share one result.
diag::SourceResult<Fragment> layout_flow_fragment(fnd::EngineContext& engine, const fnd::Content& content,
                                                  introspection::LocationSplitter& locator,
                                                  const fnd::StyleChain& styles, const LayoutRegions& regions,
                                                  std::uint64_t column_count, Ratio gutter_ratio,
                                                  AbsLength gutter_abs)
{
    platform::memo::SipHasher hasher;
    hash_content_and_styles(hasher, content, styles);
    hash_regions(hasher, regions);
    hasher.write_u64(column_count);
    // The exact bits of the ratio go in, so two ratios that differ only in the last digit get
    // separate entries.
    hasher.write_u64(std::bit_cast<std::uint64_t>(gutter_ratio.value));
    hash_length(hasher, gutter_abs);
    // A second hasher, because the span selects the location source and is not written to the
    // layout key here.
    platform::memo::SipHasher span;
    span.write_u64(content.span().raw());
    // The caller's splitter advances here, ahead of the memo call, so it moves by the same single
    // step whether or not the body has to run.
    const introspection::LocationSource source = locator.next(span.finish128());
    return memo_layout_call(flow_fragment_cache(), hasher.finish128(), engine, source,
                            [&](fnd::EngineContext& inner, introspection::LocationSplitter& located) {
                                // The body works with the engine and splitter it is handed. Using
                                // the outer splitter here would advance it a second time, and only
                                // on the calls that run the body.
                                return layout_flow_fragment_body(inner, content, located, styles, regions,
                                                                 column_count, gutter_ratio, gutter_abs);
                            });
}

std::size_t flow_fragment_cache_size() { return flow_fragment_cache().size(); }

diag::SourceResult<Fragment> layout_fragment(fnd::EngineContext& engine, const fnd::Content& content,
                                             introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                             const LayoutRegions& regions)
{
    // One column and no gutter: an ordinary flow is the single-column case of the same memoized
    // entry.
    return layout_flow_fragment(engine, content, locator, styles, regions, 1, Ratio{0.0}, AbsLength());
}

diag::SourceResult<Frame> layout_single_frame(fnd::EngineContext& engine, const fnd::Content& content,
                                              introspection::LocationSplitter& locator, fnd::StyleChain styles,
                                              const Region& region)
{
    // A box met by a paragraph is laid out as a box, never realized as a flow.
    if (content.is(BoxElem::table))
        return inline_::with_link_and_hide(styles, [&](const fnd::StyleChain& marked) {
            return inline_::layout_box(content, engine, locator, marked, region.size);
        });
    // Anything but a box goes through the flow with its one region turned into a region list, and
    // the resulting fragment is then reduced to its frame.
    auto fragment = layout_fragment(engine, content, locator, styles, regions_from_region(region));
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    return fragment_into_frame(std::move(*fragment));
}

diag::SourceResult<Fragment> layout_columns(const fnd::Content& element, fnd::EngineContext& engine,
                                            introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                            const LayoutRegions& regions)
{
    auto scope = utils::timing_scope_if_enabled("layout_columns");
    const auto& fields = fnd::content_fields<ColumnsElem>(element);
    const std::int64_t count = fnd::own_or_style_field(fields.count, styles, ColumnsElem::table, "count");
    const Rel gutter = fnd::own_or_style_field(fields.gutter, styles, ColumnsElem::table, "gutter");
    const AbsLength text_size = text::scaled_text_size(styles);
    const AbsLength gutter_abs = length_resolve(gutter.abs, [&] { return text_size; });
    // The count is signed in the styles and is raised to at least 1 before the cast; -1 converted
    // directly to an unsigned 64-bit value would ask for 18446744073709551615 columns.
    return layout_flow_fragment(engine, fields.body, locator, styles, regions,
                                static_cast<std::uint64_t>(std::max<std::int64_t>(count, 1)), gutter.rel, gutter_abs);
}

// Registers layout_single_frame in the routine table, so code that holds only the table can reach
// it. The function's signature has to match the table's pointer type.
void install_flow_layout(fnd::Routines& routines) noexcept
{
    routines.layout_single_frame = &layout_single_frame;
}

} // namespace tessary::layout::flow
