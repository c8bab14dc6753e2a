// measure_layout.cpp - the measure and layout functions and the internal layout element.
#include "tessary/layout/measure_layout.hpp"

#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <bit>
#include <limits>

namespace tessary::layout {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<LayoutElem::Fields> LayoutElem::fields = fnd::field_table<LayoutElem>();

namespace {

constexpr fnd::ElementTable layout_elem_table()
{
    fnd::ElementTable t = fnd::declared_element_table<LayoutElem>(
        "layout", "Layout", "Provides access to the current outer container's size.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

// An available extent: auto is unbounded; a length's em part counts at the text size of
// the styles.
AbsLength available(const fnd::Smart<Length>& extent, const fnd::StyleChain& styles)
{
    if (extent.is_auto())
        return AbsLength::raw(std::numeric_limits<double>::infinity());
    return text::resolve_length(extent.custom(), styles);
}

// The sizes measured, by the content, the context's styles and the region. What the layout
// below asks of the engine (the sink, the route's depth, the context, the world, the traced
// span, the measurement's place as its locations are derived from it, the last round's
// index) is recorded and checked before a size is taken again: content that never asks
// where it is measures alike at every place.
using MeasureCache =
    platform::memo::Cache<platform::memo::HashKey, diag::SourceResult<Size>, fnd::SinkTracking,
                          diag::RecursionTracking, fnd::ContextTracking, fnd::WorldTracking, fnd::TracedSpanTracking,
                          introspection::LocationSourceTracking, introspection::LayoutIndexTracking>;

MeasureCache& measure_cache()
{
    static auto& cache = *new MeasureCache();
    return cache;
}

platform::memo::Hash128 measure_key(const fnd::Content& content, const fnd::StyleChain& context_styles,
                                    const Region& region)
{
    platform::memo::SipHasher hasher;
    fnd::content_hash(hasher, content);
    const platform::memo::Hash128 chain = fnd::style_chain_hash(context_styles);
    hasher.write_u64(chain.low);
    hasher.write_u64(chain.high);
    hasher.write_u64(std::bit_cast<std::uint64_t>(region.size.x.to_raw()));
    hasher.write_u64(std::bit_cast<std::uint64_t>(region.size.y.to_raw()));
    return hasher.finish128();
}

diag::SourceResult<Size> measure_size(fnd::EngineContext& engine, const fnd::Content& content,
                                      introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                      const Region& region)
{
    // Measuring lays out for pages, whatever the target outside. Where that is the target
    // already, the styles are taken as they are: equal chains let what is laid out and
    // evaluated below be shared with the same content laid out outside a measurement.
    fnd::Styles paged;
    paged.push(fnd::StyleProperty::make(fnd::TargetElem::table, fnd::TargetElem::target_field, fnd::Target::Paged));
    const bool paged_already = fnd::target_from_styles(styles) == fnd::Target::Paged;
    if (engine.routines == nullptr || engine.routines->layout_single_frame == nullptr)
        throw utils::InternalFault("measure needs a layout routine");
    auto frame = engine.routines->layout_single_frame(engine, content, locator,
                                                      paged_already ? styles : styles.chain(paged), region);
    if (!frame)
        return std::unexpected(std::move(frame).error());
    return frame->size();
}

// The size through the cache: the layout runs in the measurement's context, through a
// tracker whose answers join the entry's. They need not reach a caller that records the
// context: the measurement has asked its location and styles already, and every answer
// the context gives follows from those two.
diag::SourceResult<Size> measure_size_kept(fnd::EngineContext& engine, const fnd::Content& content,
                                           const introspection::LocationSource& source,
                                           const fnd::StyleChain& styles, const Region& region)
{
    namespace memo = platform::memo;
    const introspection::LayoutIndexHandle index = introspection::introspector_of(engine);
    return measure_cache().call(
        measure_key(content, styles, region), engine.sink.tracked(),
        memo::Tracked<diag::RecursionTracking>(engine.route),
        memo::Tracked<fnd::ContextTracking>(*engine.context),
        memo::Tracked<fnd::WorldTracking>(*engine.world, engine.world_constraint), engine.traced.tracked(),
        memo::Tracked<introspection::LocationSourceTracking>(source), index.tracked(),
        [&](memo::Tracked<fnd::SinkTracking> sink, memo::Tracked<diag::RecursionTracking> route,
            memo::Tracked<fnd::ContextTracking> context, memo::Tracked<fnd::WorldTracking> world,
            memo::Tracked<fnd::TracedSpanTracking> traced,
            memo::Tracked<introspection::LocationSourceTracking> located,
            memo::Tracked<introspection::LayoutIndexTracking> asked_index) -> diag::SourceResult<Size> {
            const diag::RecursionTrack inner_route(route);
            const introspection::LayoutIndexHandle inner_index(asked_index);
            fnd::ContextTracker tracker;
            fnd::EngineContext inner{fnd::SinkHandle(sink), inner_route,     &world.input(),
                                     engine.routines,       engine.context,  &tracker,
                                     fnd::TracedSpanHandle(traced), &inner_index, engine.library,
                                     world.constraint()};
            const introspection::LocationLink link = introspection::LocationLink::to_source(located);
            introspection::LocationSplitter locator(introspection::LocationSource{{}, &link});
            diag::SourceResult<Size> measured = measure_size(inner, content, locator, styles, region);
            for (const fnd::ContextCall& call : tracker.calls())
                context.record(call.op, call.answer);
            return measured;
        });
}

diag::SourceResult<fnd::Value> measure_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    const syntax::Span span = args.span();
    auto width = TESSARY_TRY(args.named<fnd::Smart<Length>>("width"));
    auto height = TESSARY_TRY(args.named<fnd::Smart<Length>>("height"));
    fnd::Content content = TESSARY_TRY(args.expect<fnd::Content>("content"));
    TESSARY_TRY(args.finish());
    const fnd::StyleChain styles = TESSARY_TRY(diag::result_at(fnd::context_styles(fnd::context_of(engine)), span));
    const Region region{Size{available(width.value_or(fnd::Smart<Length>()), styles),
                             available(height.value_or(fnd::Smart<Length>()), styles)},
                        {false, false}};
    const fnd::Location here = TESSARY_TRY(diag::result_at(fnd::context_location(fnd::context_of(engine)), span));
    // Below the anchor no new locations are derived: elements of the measured content take
    // those that elements of their key have in the laid-out document at or after `here`.
    const introspection::LocationLink anchor = introspection::LocationLink::measure(here);
    const introspection::LocationSource source{{here.low, here.high}, &anchor};
    diag::SourceResult<Size> size;
    if (engine.world == nullptr || engine.context == nullptr) {
        introspection::LocationSplitter locator(source);
        size = measure_size(engine, content, locator, styles, region);
    } else {
        size = measure_size_kept(engine, content, source, styles, region);
    }
    if (!size)
        return std::unexpected(std::move(size).error());
    fnd::Dictionary out;
    out.insert(fnd::Str("width"), fnd::Value(Length{size->x, Em()}));
    out.insert(fnd::Str("height"), fnd::Value(Length{size->y, Em()}));
    return fnd::Value(std::move(out));
}

diag::SourceResult<fnd::Value> layout_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    const syntax::Span span = args.span();
    auto func = TESSARY_TRY(args.expect<fnd::Func>("func"));
    TESSARY_TRY(args.finish());
    return fnd::Value(fnd::content_new<LayoutElem>({.func = std::move(func)}).spanned(span));
}

fnd::CastSpec auto_or_length() { return fnd::Cast<fnd::Smart<Length>>::describe(); }
fnd::CastSpec content_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
fnd::CastSpec dict_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Dictionary); }
fnd::CastSpec func_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Function); }
fnd::Value auto_value() { return fnd::Value::auto_(); }

constexpr fnd::ParamSpec measure_params[] = {
    {"width",
     "The width available to layout the content.\n\nSetting this to `{auto}` indicates infinite available width.\n\n"
     "Note that using the `width` and `height` parameters of this function is different from measuring a sized "
     "`block` containing the content: the former measures the content itself, the latter the block.",
     &auto_or_length, &auto_value, false, true, false, false, false},
    {"height", "The height available to layout the content.\n\nSetting this to `{auto}` indicates infinite available height.",
     &auto_or_length, &auto_value, false, true, false, false, false},
    {"content", "The content whose size to measure.", &content_spec, nullptr, true, false, false, true, false},
};

constexpr fnd::ParamSpec layout_params[] = {
    {"func", "A function to call with the outer container's size: a dictionary with the keys `width` and `height`.",
     &func_spec, nullptr, true, false, false, true, false},
};

} // namespace

constinit const fnd::ElementTable LayoutElem::table = layout_elem_table();

const fnd::FuncTable measure_function{
    "measure", "Measure",
    "Measures the layouted size of content.\n\nInfinite space is assumed by default, so the measured size need not "
    "match the final size; to measure in the current layout dimensions, combine `measure` with `layout`. The same "
    "content can measure differently in different contexts, which is why measuring needs context. The result is a "
    "dictionary with the entries `width` and `height`, both lengths.",
    {}, measure_params, &dict_spec, &measure_impl, nullptr, true};

const fnd::FuncTable layout_function{
    "layout", "Layout",
    "Provides access to the current outer container's (or page's, if none) size: the function is called with a "
    "dictionary of `width` and `height` when the content is laid out.",
    {}, layout_params, &content_spec, &layout_impl};

} // namespace tessary::layout
