// block_elem.hpp - block: the block-level container of the flow.
//
// Besides sizing, painting, padding and clipping like a box, a block keeps its spacing
// above and below, may break across regions, and may stick to the block after it. Its
// body is content, or a layouter that the engine's own elements bring into the flow.
#pragma once

#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/visualize/paint_field.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/visualize/stroke_sides.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <variant>

namespace tessary::introspection {
class LocationSplitter;
} // namespace tessary::introspection

namespace tessary::layout {

// A body laid out into one frame for one region: `f` is called with the record itself, and
// so with the content it captured.
struct BlockSingleCallback {
    foundations::Content captured;
    diag::SourceResult<Frame> (*f)(const BlockSingleCallback& self, foundations::EngineContext& engine,
                                   introspection::LocationSplitter& locator, foundations::StyleChain styles,
                                   const Region& region) = nullptr;
};

// A body laid out over several regions into a fragment.
struct BlockMultiCallback {
    foundations::Content captured;
    diag::SourceResult<Fragment> (*f)(const BlockMultiCallback& self, foundations::EngineContext& engine,
                                      introspection::LocationSplitter& locator, foundations::StyleChain styles,
                                      const LayoutRegions& regions) = nullptr;
};

struct BlockBody {
    std::variant<foundations::Content, BlockSingleCallback, BlockMultiCallback> body;
};

struct BlockElem {
    // `spacing` stands for `above` and `below`.
    static diag::SourceResult<void> expand_shorthands(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<foundations::Smart<Rel>> width;
        foundations::Settable<Sizing> height;
        foundations::Settable<bool> breakable;
        foundations::Settable<std::optional<visualize::Paint>> fill;
        foundations::Settable<StrokeSides> stroke;
        foundations::Settable<foundations::CornerRadii> radius;
        foundations::Settable<RelSides> inset;
        foundations::Settable<RelSides> outset;
        foundations::Settable<foundations::Smart<Spacing>> above;
        foundations::Settable<foundations::Smart<Spacing>> below;
        foundations::Settable<bool> clip;
        foundations::Settable<bool> sticky;
        foundations::Settable<std::optional<BlockBody>> body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::width, "width", [] { return foundations::Smart<Rel>{}; }>(
                "The block's width."),
            foundations::settable<&Fields::height, "height", [] { return Sizing{SizingAuto{}}; }>(
                "The block's height."),
            foundations::settable<&Fields::breakable, "breakable", []() -> bool { return true; }>(
                "Whether the block can be broken and continue on the next page."),
            foundations::settable<&Fields::fill, "fill", [] { return std::optional<visualize::Paint>{}; }>(
                "The block's background color."),
            foundations::settable<&Fields::stroke, "stroke", [] { return StrokeSides{}; }>(
                "How to stroke the block's sides."),
            foundations::settable<&Fields::radius, "radius", [] { return foundations::CornerRadii{}; }>(
                "How much to round the block's corners."),
            foundations::settable<&Fields::inset, "inset", [] { return RelSides{}; }>(
                "How much to pad the block's content."),
            foundations::settable<&Fields::outset, "outset", [] { return RelSides{}; }>(
                "How much to expand the block's size without affecting the layout."),
            foundations::parameter<Spacing, "spacing",
                                   [] { return Spacing{Rel{Ratio{}, Length{AbsLength(), Em(1.2)}}}; }>(
                "The spacing around the block: a shorthand for `above` and `below`."),
            foundations::settable<&Fields::above, "above", [] { return foundations::Smart<Spacing>{}; }>(
                "The spacing between this block and its predecessor."),
            foundations::settable<&Fields::below, "below", [] { return foundations::Smart<Spacing>{}; }>(
                "The spacing between this block and its successor."),
            foundations::settable<&Fields::clip, "clip", []() -> bool { return false; }>(
                "Whether to clip the content inside the block."),
            foundations::settable<&Fields::sticky, "sticky", []() -> bool { return false; }>(
                "Whether this block must stick to the following one, with no break in between."),
            foundations::settable<&Fields::body, "body", [] { return std::optional<BlockBody>{}; }>(
                "The contents of the block.", foundations::FieldFlag::Positional)};
    };
    static constexpr std::string_view debug_name = "BlockElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The one call path of both kinds of layouter body: the callback's function with the
// record itself, the engine, the locator, the styles and the region (an unbreakable block)
// or the regions (a breakable one).
template <typename Callback, typename Area>
[[nodiscard]] auto block_layouter_call(const Callback& callback, foundations::EngineContext& engine,
                                       introspection::LocationSplitter& locator, foundations::StyleChain styles,
                                       const Area& area)
{
    if (callback.f == nullptr)
        throw utils::InternalFault("a block layouter without its function");
    return callback.f(callback, engine, locator, styles, area);
}

// Layouter bodies that lay their captured content out through the routine table's
// single-frame layout: into the region, or into the current one of the regions as a
// fragment of one frame, growing along neither axis.
[[nodiscard]] BlockBody block_body_single_routed(foundations::Content captured);
[[nodiscard]] BlockBody block_body_multi_routed(foundations::Content captured);

// The content a body holds or captured.
[[nodiscard]] const foundations::Content& block_body_content(const BlockBody& body);

// A block whose body is `body`, its other fields unset.
[[nodiscard]] foundations::Content content_block(BlockBody body);

} // namespace tessary::layout

namespace tessary::foundations {

// Content reads back as the content; a layouter as auto. Layouters compare by what they
// captured, never by their functions.
template <>
struct FieldTraits<layout::BlockBody> {
    [[nodiscard]] static Value to_value(const layout::BlockBody& b);
    [[nodiscard]] static bool equal(const layout::BlockBody& a, const layout::BlockBody& b);
    static void hash(platform::memo::SipHasher& h, const layout::BlockBody& b);
    static void debug(std::string& out, const layout::BlockBody& b);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

template <>
struct ChildContents<layout::BlockBody> {
    static void add(const layout::BlockBody& b, std::vector<const Content*>& out)
    {
        out.push_back(&layout::block_body_content(b));
    }
};

// Only content comes from a script: a layouter body is made by the engine.
template <>
struct Cast<layout::BlockBody> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<layout::BlockBody> cast(Value v)
    {
        return layout::BlockBody{TESSARY_TRY(Cast<Content>::cast(std::move(v)))};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::BlockBody>::describe(); }
};

} // namespace tessary::foundations
