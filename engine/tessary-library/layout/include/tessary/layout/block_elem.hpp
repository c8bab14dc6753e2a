// block_elem.hpp - block: the block-level container of the flow.
//
// Besides sizing, painting, padding and clipping like a box, a block keeps its spacing
// above and below, may break across regions, and may stick to the block after it. Its
// body is content, or a layouter that the engine's own elements bring into the flow.
#pragma once

#include "tessary/foundations/content_or_none.hpp"
#include "tessary/foundations/corners_value.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/foundations/engine_context.hpp"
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
    struct Fields {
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
            foundations::FieldMember{"width", &Fields::width},   foundations::FieldMember{"height", &Fields::height},
            foundations::FieldMember{"breakable", &Fields::breakable}, foundations::FieldMember{"fill", &Fields::fill},
            foundations::FieldMember{"stroke", &Fields::stroke},
            foundations::FieldMember{"radius", &Fields::radius}, foundations::FieldMember{"inset", &Fields::inset},
            foundations::FieldMember{"outset", &Fields::outset}, foundations::FieldMember{"above", &Fields::above},
            foundations::FieldMember{"below", &Fields::below},   foundations::FieldMember{"clip", &Fields::clip},
            foundations::FieldMember{"sticky", &Fields::sticky}, foundations::FieldMember{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "BlockElem";
    static const foundations::FieldTableEntry fields[];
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
