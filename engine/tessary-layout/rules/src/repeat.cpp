// repeat.cpp - a body repeated across the width of its region (the dotted leader of an
// outline entry, say).
#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/layout/rules/paged_rules.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::layout::rules {

namespace fnd = foundations;

namespace {

// At most this many copies, whatever the count (a zero-width copy with no gap would
// make it infinite).
constexpr double max_copies = 1000;

// Floating-point division of zero by zero, and fmod with a zero divisor, give NaN. Mapping it to
// zero keeps it out of the offsets, where it would spread to the position of later copies.
double zero_if_nan(double v) { return std::isnan(v) ? 0.0 : v; }

} // namespace

// Lays the body out once and places that one frame side by side as often as it fits. The result is
// as wide as the region and as high as the piece.
diag::SourceResult<Frame> layout_repeat(const fnd::Content& element, fnd::EngineContext& engine,
                                        introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                        const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_repeat", element.span().raw());
    const auto& fields = fnd::content_fields<RepeatElem>(element);
    // Both flags are off whatever the caller's region carried, so that the piece keeps its own
    // width. A piece stretched to the region would leave room for just one copy.
    auto fragment = flow::layout_fragment(engine, fields.body, locator, styles,
                                          regions_from_region(Region{region.size, fnd::Axes<bool>{false, false}}));
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    const Frame piece = fragment_into_frame(std::move(*fragment));

    const Size size{region.size.x, piece.size().y};
    // An unbounded region has no width to fill, so the number of copies would have no limit; this
    // is reported at the element.
    if (!std::isfinite(size.x.to_raw()) || !std::isfinite(size.y.to_raw()))
        return std::unexpected(diag::error_at(element.span(), "repeat with no size restrictions"));
    Frame frame = frame_new(size);
    if (piece.baseline())
        frame.set_baseline(*piece.baseline());

    const Length gap_length = fnd::own_or_style_field(fields.gap, styles, RepeatElem::table, "gap");
    double gap = length_resolve(gap_length, [&] { return text::scaled_text_size(styles); }).to_raw();
    const bool justify = fnd::own_or_style_field(fields.justify, styles, RepeatElem::table, "justify");
    const double fill = size.x.to_raw();
    const double width = piece.size().x.to_raw();
    // A row of n copies has n - 1 gaps, so one gap is added to the fill before dividing. With fill
    // 100, width 20 and gap 5, floor(105 / 25) gives 4 copies, and the remainder of 105 / 25
    // leaves 5 unused.
    const double count = std::floor((fill + gap) / (width + gap));
    const double remaining = zero_if_nan(std::fmod(fill + gap, width + gap));
    // Spreads the rest over the count - 1 gaps: above, 5 + 5 / 3 is about 6.67, and 4 * 20 + 3 *
    // 6.67 fills the 100. For a single copy the divisor is zero, but no second copy uses the gap.
    if (justify)
        gap = zero_if_nan(gap + zero_if_nan(remaining / (count - 1)));

    const FixedAlignment align = resolve_alignment(align_in_chain(styles), styles).x;
    double offset = 0;
    if (count == 1 || !justify)
        offset += align == FixedAlignment::Center ? remaining / 2 : align == FixedAlignment::End ? remaining : 0;

    if (width > 0) {
        // Bounded while still a double, because converting NaN or an infinite value to int is
        // undefined.
        const double copies = std::isnan(count) ? 0 : std::clamp(count, 0.0, max_copies);
        for (int i = 0; i < static_cast<int>(copies); ++i) {
            frame_push_frame(frame, Point{AbsLength::raw(offset), AbsLength()}, piece);
            offset += width + gap;
        }
    }
    return frame;
}

} // namespace tessary::layout::rules
