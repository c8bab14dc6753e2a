// pad.cpp - a body laid out in regions smaller by the padding, each frame grown back.
#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/layout/rules/paged_rules.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/inline/inline_box.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <vector>

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

} // namespace

// Every extent in the regions is reduced by its padding, the body is laid out in what is left, and
// the padding is then added around each finished frame.
diag::SourceResult<Fragment> layout_pad(const fnd::Content& element, fnd::EngineContext& engine,
                                        introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                        const LayoutRegions& regions)
{
    auto scope = utils::timing_scope_if_enabled("layout_pad", element.span().raw());
    const auto& fields = fnd::content_fields<PadElem>(element);
    const Sides<Rel> padding{fnd::own_or_style_field(fields.left, styles, PadElem::table, "left"), fnd::own_or_style_field(fields.top, styles, PadElem::table, "top"),
                             fnd::own_or_style_field(fields.right, styles, PadElem::table, "right"), fnd::own_or_style_field(fields.bottom, styles, PadElem::table, "bottom")};
    // Ratios resolve against the extent passed in, so each region height gets its own padding.
    // With 10% at top and bottom, a 200pt region loses 40pt and a 100pt region 20pt.
    const auto horizontal = [&](AbsLength width) {
        return inline_::resolve_rel(padding.left, width, styles) + inline_::resolve_rel(padding.right, width, styles);
    };
    const auto vertical = [&](AbsLength height) {
        return inline_::resolve_rel(padding.top, height, styles) + inline_::resolve_rel(padding.bottom, height, styles);
    };
    // Ratios that take 100% or more of an axis leave no room on it: the body gets none
    // (instead of a negative extent), and grow_by_inset does not grow that axis back.
    const bool flat_x = padding.left.rel.value + padding.right.rel.value >= 1.0;
    const bool flat_y = padding.top.rel.value + padding.bottom.rel.value >= 1.0;
    const auto shrunk = [](AbsLength extent, AbsLength by, bool flat) {
        const AbsLength left = extent - by;
        // With 60% on both sides of a 100pt axis the remainder would be -20pt and becomes zero.
        // The clamp applies only where the ratios alone use up the axis.
        return flat && left.to_raw() < 0 ? AbsLength() : left;
    };
    // Starts as a copy so that settings not touched below, such as expansion, reach the body
    // unchanged.
    LayoutRegions pod = regions;
    pod.size = Size{shrunk(regions.size.x, horizontal(regions.size.x), flat_x),
                    shrunk(regions.size.y, vertical(regions.size.y), flat_y)};
    pod.full = shrunk(regions.full, vertical(regions.full), flat_y);
    // Declared at function level so that it outlives the layout call, which reads the later region
    // heights through pod.
    std::vector<AbsLength> backlog;
    backlog.reserve(regions.backlog.size());
    for (AbsLength height : regions.backlog)
        backlog.push_back(shrunk(height, vertical(height), flat_y));
    pod.backlog = backlog;
    if (regions.last)
        pod.last = shrunk(*regions.last, vertical(*regions.last), flat_y);

    auto fragment = flow::layout_fragment(engine, fields.body, locator, styles, pod);
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    // Grown by the relative padding and not by a length resolved above, since the frames can come
    // from regions of different heights.
    for (Frame& frame : fragment->frames)
        inline_::grow_by_inset(frame, padding, styles);
    return fragment;
}

} // namespace tessary::layout::rules
