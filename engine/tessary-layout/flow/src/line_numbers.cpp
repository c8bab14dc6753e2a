// line_numbers.cpp - the numbers of a column's numbered lines, placed beside the column.
#include "tessary/layout/flow/line_numbers.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/introspection/counter_change.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/geometry/alignment_fold.hpp"
#include "tessary/layout/flow/compose.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace tessary::layout::flow {

namespace fnd = foundations;
namespace intro = introspection;

namespace {

platform::memo::Hash128 line_numbers_empty_key() { return platform::memo::SipHasher().finish128(); }

// The reset, the step and the display must all name this same subject; with different subjects the
// shown number would not follow the steps.
intro::CounterSubject line_counter()
{
    return intro::CounterSubject::selector(fnd::Selector::elem(model::ParLineMarkerElem::table));
}

// The marker pointer leads into content held by the markers list in number_column_lines, so that
// list has to live until the last number is placed.
struct Number {
    const model::ParLineMarkerElem::Fields* marker;
    AbsLength offset;
    Frame frame;
};

// Exactly one frame of `content` laid out in a region of `size` that does not expand.
diag::SourceResult<Frame> layout_one(fnd::EngineContext& engine, const FlowConfig& config,
                                     intro::LocationSplitter& split, const fnd::Content& content, Size size)
{
    intro::LocationSplitter locator(split.next(line_numbers_empty_key()));
    // No backlog and no repeated height: the content gets this one region, and its height also
    // serves as the full height.
    const LayoutRegions regions{size, {}, std::nullopt, size.y, fnd::Axes<bool>{false, false}};
    auto fragment = layout_fragment(engine, content, locator, config.flow_styles, regions);
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    return fragment_into_frame(std::move(*fragment));
}

// The side of the column a margin names, as the left (start) or right (end) edge.
FixedAlignment margin_side(fnd::OuterHAlignment margin, Direction dir)
{
    const FixedAlignment side = resolve_horizontal(margin.value, dir);
    // An outer margin resolves to one of the two edges, so the center here means a broken
    // invariant, not bad input.
    if (side == FixedAlignment::Center)
        throw utils::InternalFault("internal error: entered unreachable code");
    return side;
}

// With 12 pt free, the start alignment shifts by 0, the center by 6 pt and the end by 12 pt.
AbsLength shift_in_band(FixedAlignment align, AbsLength free)
{
    switch (align) {
    case FixedAlignment::Start: return AbsLength();
    case FixedAlignment::Center: return free * 0.5;
    case FixedAlignment::End: return free;
    }
    return AbsLength();
}

} // namespace

// Works in two passes over a finished column frame. The first lays out each number and finds the
// widest, the second places them, since the position on the start side depends on that width. The
// frames go into the column's own frame, outside its horizontal bounds.
diag::SourceResult<void> number_column_lines(fnd::EngineContext& engine, const FlowConfig& config,
                                             intro::LocationSplitter& locator, std::uint64_t column, Frame& output)
{
    intro::LocationSplitter split(locator.next(line_numbers_empty_key()));

    // Only the first column of a page resets the counter, so later columns carry on counting. The
    // reset is an empty-sized frame at the origin and is pushed before any number.
    if (config.line_number_scope == LineNumberScope::Page && column == 0) {
        const fnd::Content reset = intro::counter_update_new(
            line_counter(), intro::CounterChange::set(intro::CounterState{0}), syntax::Span::detached());
        Frame frame = TESSARY_TRY(layout_one(engine, config, split, reset, Size{}));
        frame_push_frame(output, Point{}, std::move(frame));
    }

    std::vector<std::pair<AbsLength, fnd::Content>> markers;
    collect_tagged_elements(output, model::ParLineMarkerElem::table, AbsLength(), markers);
    if (markers.empty())
        return {};
    // Orders the markers from top to bottom, which the overlap test below relies on because it
    // looks only at the previous number. Markers at equal offsets keep the order they were
    // collected in, and the first of them wins.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto& a, const auto& b) { return a.first.to_raw() < b.first.to_raw(); });

    const AbsLength infinite = AbsLength::raw(std::numeric_limits<double>::infinity());
    std::vector<Number> numbers;
    std::optional<AbsLength> prev_bottom;
    AbsLength max_width;
    for (const auto& [offset, marker] : markers) {
        // A marker above the bottom of the previous number gets no number and does not step the
        // counter. After a number at 100 pt that is 8 pt high, a marker at 105 pt is skipped and
        // one at 108 pt is kept.
        if (prev_bottom && offset.to_raw() < prev_bottom->to_raw())
            continue;
        const auto& fields = fnd::content_fields<model::ParLineMarkerElem>(marker);
        // The step comes before the display, so after a reset to 0 the first line shows 1.
        const fnd::Content number = fnd::content_sequence(
            {intro::counter_update_new(line_counter(), intro::CounterChange::step(1), syntax::Span::detached()),
             intro::counter_display_new(line_counter(), fields.numbering.numbering, false, syntax::Span::detached())});
        // Unbounded in both directions, so a number keeps its natural width and is not wrapped.
        Frame frame = TESSARY_TRY(layout_one(engine, config, split, number, Size{infinite, infinite}));
        // The content is moved up by its baseline, so that the baseline sits at the marker's
        // offset. A frame without a baseline uses its bottom edge.
        const AbsLength baseline = frame.baseline().value_or(frame.size().y);
        frame_translate(frame, Point{AbsLength(), -baseline});
        const AbsLength height = frame.size().y;
        // Counts as at least 1 pt high, so even an empty number keeps a second marker at the same
        // offset from being numbered.
        prev_bottom = offset + (height.to_raw() > AbsLength::pt(1).to_raw() ? height : AbsLength::pt(1));
        if (frame.size().x.to_raw() > max_width.to_raw())
            max_width = frame.size().x;
        numbers.push_back(Number{&fields, offset, std::move(frame)});
    }

    // The last of several columns puts its numbers on the end side whatever margin the marker
    // names. With three columns this is column index 2.
    const bool last_of_several = config.column_count >= 2 && column + 1 == config.column_count;
    const auto at_size = [&] { return text::scaled_text_size(config.flow_styles); };
    for (Number& number : numbers) {
        const FixedAlignment side = last_of_several ? FixedAlignment::End
                                                    : margin_side(number.marker->number_margin, config.direction);
        const AbsLength clearance = number.marker->number_clearance.is_auto()
                                        ? config.line_number_clearance
                                        : length_resolve(number.marker->number_clearance.custom(), at_size);
        // The numbers share a band as wide as the widest one. With a 12 pt band and 8 pt
        // clearance, the start side begins at -20 pt and ends 8 pt before the column; the end side
        // of a 240 pt column begins at 248 pt.
        const AbsLength x = side == FixedAlignment::Start ? -max_width - clearance : output.size().x + clearance;
        // Automatic alignment faces the column: numbers on the start side are flush with the
        // band's end and those on the end side with its start, so the gap to the text is the same
        // for 9 and 10.
        const FixedAlignment align =
            number.marker->number_align.is_auto()
                ? (side == FixedAlignment::Start ? FixedAlignment::End : FixedAlignment::Start)
                : resolve_horizontal(number.marker->number_align.custom(), config.direction);
        const AbsLength shift = shift_in_band(align, max_width - number.frame.size().x);
        frame_push_frame(output, Point{x + shift, number.offset}, std::move(number.frame));
    }
    return {};
}

} // namespace tessary::layout::flow
