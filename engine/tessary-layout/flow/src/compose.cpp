// compose.cpp - one region of a flow: its columns, the floats and footnotes beside them,
// the numbers of each column's numbered lines, and the restarts that a placed float asks
// for.
#include "tessary/layout/flow/compose.hpp"
#include "tessary/layout/flow/line_numbers.hpp"
#include "tessary/layout/length_resolve.hpp"

#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tessary::layout::flow {

namespace {

// How many column heights a column's regions see ahead of it. A breakable block that
// spans more columns than this overflows the last of them.
constexpr std::uint64_t column_window = 256;

// Slack for the fit test in place_float, so that rounding does not push a float out: with 30 units
// remaining, a need of 30.00005 still fits, and 30.001 does not.
constexpr double compose_fit_tolerance = 0.0001;  // stored units

// The hash of no input, so the key is the same at each call and says nothing about the column it
// is used for.
platform::memo::Hash128 empty_key() { return platform::memo::SipHasher().finish128(); }

bool contains(const std::vector<foundations::Location>& list, foundations::Location location)
{
    return std::find(list.begin(), list.end(), location) != list.end();
}

// One column: distribution again and again until no new float or footnote was placed
// into it.
std::expected<Frame, FlowStop> compose_column(FlowComposer& composer, introspection::LocationSplitter& locator,
                                              const LayoutRegions& regions)
{
    // column_area outlives the passes of the loop below. What a pass places there stays for the
    // next one, so it is reset here, once per column, and not inside the loop.
    composer.column_area = FlowInsertions{};
    if (auto continued = continue_footnote_remainder(composer, regions); !continued)
        return std::unexpected(std::move(continued.error()));
    // Taken after the footnote remainder has been dealt with, so a restart does not lay the
    // remainder out a second time.
    const FlowWork checkpoint = composer.work;
    for (;;) {
        LayoutRegions pod = regions;
        // Floats and notes placed by earlier passes shrink the height for this one. A column of
        // 100 whose insertions take 25 leaves 75 for distribution.
        pod.size.y = pod.size.y - composer.column_area.height();
        std::expected<Frame, FlowStop> frame = [&]() -> std::expected<Frame, FlowStop> {
            // The list is moved out and cleared before the loop, so notes that get queued again
            // while it runs go into a fresh list and not the one being walked.
            std::vector<foundations::Content> footnotes = std::move(composer.work.pending_footnotes);
            composer.work.pending_footnotes.clear();
            for (const foundations::Content& footnote : footnotes)
                if (auto stop = place_pending_footnote(composer, footnote, pod); !stop)
                    return std::unexpected(std::move(stop.error()));
            // The queue has to be empty before the loop: place_float puts a float at the back of a
            // non-empty queue without trying it. If one float does not fit and is queued again,
            // those after it line up behind it, which keeps their order.
            std::vector<const PlacedItem*> waiting = std::move(composer.work.pending_floats);
            composer.work.pending_floats.clear();
            for (const PlacedItem* placed : waiting)
                if (auto stop = place_float(composer, *placed, pod, false, false); !stop)
                    return std::unexpected(std::move(stop.error()));
            return distribute_flow(composer, pod);
        }();
        if (frame) {
            FlowWork& work = composer.work;
            // Notes queued during distribution go behind those already pending in work, then the
            // queue is emptied so that the next column does not take them twice.
            work.pending_footnotes.insert(work.pending_footnotes.end(), composer.footnote_queue.begin(),
                                          composer.footnote_queue.end());
            composer.footnote_queue.clear();
            if (composer.footnote_spill) {
                work.footnote_remainder = std::move(composer.footnote_spill);
                composer.footnote_spill.reset();
            }
            // The exchange leaves an empty column_area behind. Its skips are not lost, because
            // finalize_insertions moves them into work.skipped, where place_float also looks.
            Frame output = finalize_insertions(std::exchange(composer.column_area, FlowInsertions{}), work,
                                               composer.config.footnote_clearance, composer.config.footnote_gap,
                                               std::move(*frame));
            // Numbering runs on the finished frame, after insertions are in place, so it happens
            // once per column and not once per pass.
            if (composer.config.line_number_scope != LineNumberScope::None)
                if (auto numbered = number_column_lines(composer.engine, composer.config, locator, composer.column,
                                                        output);
                    !numbered)
                    return std::unexpected(FlowStop::error(std::move(numbered).error()));
            return output;
        }
        if (frame.error().kind == FlowStop::Kind::Relayout && !frame.error().parent) {
            // Rolls back the content consumed by the pass but leaves column_area alone. That
            // difference is what makes the next pass see less height and skip the float just
            // placed. A restart with the parent flag falls through to the final return, since it
            // has to redo all the columns.
            composer.work = checkpoint;
            continue;
        }
        if (frame.error().kind == FlowStop::Kind::Finish)
            throw utils::InternalFault("internal error: entered unreachable code");
        return frame;
    }
}

// The columns of one attempt.
std::expected<Frame, FlowStop> compose_columns(FlowComposer& composer, introspection::LocationSplitter& locator,
                                               const LayoutRegions& regions)
{
    const FlowConfig& config = composer.config;
    if (config.column_count <= 1)
        return compose_column(composer, locator, regions);
    // The same split in every attempt: a column gets the same locations each time.
    introspection::LocationSplitter split(locator.next(empty_key()));

    const std::uint64_t n = config.column_count;
    const AbsLength h = regions.size.y;
    // With h 100, a backlog of one height 80 and 2 columns, the column heights are 100, 100, 80,
    // 80. The first column takes h itself, so the backlog holds the other three.
    const ColumnBacklog backlog(h, regions.backlog, n);
    // When the height does not expand, the frame starts at zero and grows below to the tallest
    // column.
    Frame output = frame_new_hard(Size{regions.size.x, regions.expand.y ? h : AbsLength()});

    std::uint64_t consumed = 0;  // column heights of the backlog taken so far
    AbsLength current = h;
    AbsLength full = regions.full;
    AbsLength offset;
    std::vector<AbsLength> window;
    for (std::uint64_t i = 0; i < n; ++i) {
        composer.column = i;
        // The heights ahead of this column, at most a window of them.
        window.clear();
        // The cap bounds the copying per column, since backlog.size() can be very large for a high
        // column count.
        const std::uint64_t ahead = backlog.size() - consumed;
        for (std::uint64_t k = 0; k < std::min(ahead, column_window); ++k)
            window.push_back(backlog.at(consumed + k));
        const LayoutRegions column{Size{config.column_width, current}, window, regions.last, full,
                                   foundations::Axes<bool>{true, regions.expand.y}};
        introspection::LocationSplitter column_locator(split.next(empty_key()));
        auto frame = compose_column(composer, column_locator, column);
        if (!frame)
            return frame;
        const Size size = frame->size();
        if (!regions.expand.y && size.y.to_raw() > output.size().y.to_raw())
            output.set_size(Size{output.size().x, size.y});
        // Right to left mirrors the position. For a width of 200, columns of 90 and a gutter of
        // 20, the first column sits at x 110 and the second at 0.
        const AbsLength x = config.direction == Direction::Rtl ? regions.size.x - offset - size.x : offset;
        offset = offset + size.x + config.gutter;
        frame_push_frame(output, Point{x, AbsLength()}, std::move(*frame));
        // Columns after the work is done stay empty: nothing to add for them.
        if (composer.work.done())
            break;
        // Moves on to the next column height. Once the backlog is used up, the repeating last
        // height applies; without one, the previous height stays in force.
        if (consumed < backlog.size()) {
            current = full = backlog.at(consumed++);
        } else if (regions.last) {
            current = full = *regions.last;
        }
    }
    return output;
}

} // namespace

// Heights after the first column's: the column count times the number of regions, minus one. 2
// columns over 1 + 1 regions give 3. A product that would overflow saturates at the largest value
// instead of wrapping to a small count.
std::uint64_t ColumnBacklog::size() const noexcept
{
    const std::uint64_t regions = 1 + m_backlog.size();
    if (m_count != 0 && regions > std::numeric_limits<std::uint64_t>::max() / m_count)
        return std::numeric_limits<std::uint64_t>::max();
    return m_count * regions - 1;
}

// Computes a height by division instead of storing the whole list. With 2 columns, k 0 maps to
// region 0 and gives m_height, while k 1 and 2 map to region 1 and give m_backlog[0]. k must be
// below size().
AbsLength ColumnBacklog::at(std::uint64_t k) const noexcept
{
    // Element k + 1 of: h n times, then each backlog height n times.
    const std::uint64_t region = (k + 1) / m_count;
    return region == 0 ? m_height : m_backlog[static_cast<std::size_t>(region - 1)];
}

// Keeps the address of placed, so the item must outlive the area. The size added here includes the
// clearance and has to match what finalize_insertions steps over. Any side other than Start,
// Center included, goes to the bottom.
void push_float(FlowInsertions& area, const PlacedItem& placed, Frame frame, FixedAlignment side)
{
    if (frame.size().x.to_raw() > area.width.to_raw())
        area.width = frame.size().x;
    const AbsLength amount = frame.size().y + placed.clearance;
    if (side == FixedAlignment::Start) {
        area.top_size = area.top_size + amount;
        area.top.emplace_back(&placed, std::move(frame));
    } else {
        area.bottom_size = area.bottom_size + amount;
        area.bottom.emplace_back(&placed, std::move(frame));
    }
}

// The gap is counted before each note, the first one too, just as finalize_insertions adds it.
// Callers must pass the same gap in both places.
void push_footnote_entry(FlowInsertions& area, AbsLength gap, Frame frame)
{
    if (frame.size().x.to_raw() > area.width.to_raw())
        area.width = frame.size().x;
    area.bottom_size = area.bottom_size + gap + frame.size().y;
    area.footnotes.push_back(std::move(frame));
}

// Expects one separator per area: a second call would add to bottom_size again but keep just the
// newer frame.
void push_footnote_separator(FlowInsertions& area, AbsLength clearance, Frame frame)
{
    if (frame.size().x.to_raw() > area.width.to_raw())
        area.width = frame.size().x;
    area.bottom_size = area.bottom_size + clearance + frame.size().y;
    area.separator = std::move(frame);
}

// Stacks top floats, the inner frame, bottom floats, separator and footnotes. With an inner height
// of 50, a top float of 20 and a bottom float of 10, both with clearance 5, the result is 90 high:
// top float at 0, inner at 25, bottom float at 80.
Frame finalize_insertions(FlowInsertions area, FlowWork& work, AbsLength clearance, AbsLength gap, Frame inner)
{
    // Done before the early return, so skips are recorded even when the area has no frames to add.
    work.skipped.insert(work.skipped.end(), area.skips.begin(), area.skips.end());
    if (area.top.empty() && area.bottom.empty() && !area.separator && area.footnotes.empty())
        return inner;
    const Size size{inner.size().x, inner.size().y + area.top_size + area.bottom_size};
    Frame output = frame_new(size);
    const auto x_of = [&](const PlacedItem& placed, const Frame& frame) {
        const AbsLength free = size.x - frame.size().x;
        switch (placed.x_align) {
        case FixedAlignment::Start: return AbsLength();
        case FixedAlignment::Center: return free * 0.5;
        case FixedAlignment::End: return free;
        }
        return AbsLength();
    };
    const auto delta = [&](const PlacedItem& placed) {
        // Relative parts of the shift resolve against the whole output, insertions included. The
        // shift moves just the float's own frame; the running offsets ignore it, so its neighbours
        // stay put.
        return rel_axes_resolve(placed.delta, size);
    };
    AbsLength top;
    for (auto& [placed, frame] : area.top) {
        const Point d = delta(*placed);
        const AbsLength height = frame.size().y;
        frame_push_frame(output, Point{x_of(*placed, frame) + d.x, top + d.y}, std::move(frame));
        top = top + height + placed->clearance;
    }
    frame_push_frame(output, Point{AbsLength(), area.top_size}, std::move(inner));
    // The bottom stack is measured up from the lower edge by its total size, then filled
    // downwards. Clearances and gaps come before their frames here, whereas a top float's
    // clearance comes after it.
    AbsLength bottom = size.y - area.bottom_size;
    for (auto& [placed, frame] : area.bottom) {
        bottom = bottom + placed->clearance;
        const Point d = delta(*placed);
        const AbsLength height = frame.size().y;
        frame_push_frame(output, Point{x_of(*placed, frame) + d.x, bottom + d.y}, std::move(frame));
        bottom = bottom + height;
    }
    if (area.separator) {
        bottom = bottom + clearance;
        const AbsLength height = area.separator->size().y;
        frame_push_frame(output, Point{AbsLength(), bottom}, std::move(*area.separator));
        bottom = bottom + height;
    }
    for (Frame& footnote : area.footnotes) {
        bottom = bottom + gap;
        const AbsLength height = footnote.size().y;
        frame_push_frame(output, Point{AbsLength(), bottom}, std::move(footnote));
        bottom = bottom + height;
    }
    return output;
}

// Compares the float's midpoint, had it been set in the flow, with the middle of the base. With
// base 100 and 70 remaining, a need of 30 gives (30 + 15) / 100 = 0.45 and goes to the top; a need
// of 50 gives 0.55 and goes to the bottom. Exactly 0.5 counts as top.
FixedAlignment auto_float_side(AbsLength base, AbsLength remaining, AbsLength need) noexcept
{
    const double ratio = ((base - remaining).to_raw() + need.to_raw() * 0.5) / base.to_raw();
    return ratio <= 0.5 ? FixedAlignment::Start : FixedAlignment::End;
}

// A plain return means that nothing was placed now: the float was handled before or has been
// queued. A successful placement is reported as a Relayout stop, because the space already given
// to the content has changed.
std::expected<void, FlowStop> place_float(FlowComposer& composer, const PlacedItem& placed,
                                          const LayoutRegions& regions, bool clearance, bool migratable)
{
    FlowWork& work = composer.work;
    const foundations::Location location = placed.location();
    if (contains(work.skipped, location) || contains(composer.page_area.skips, location) ||
        contains(composer.column_area.skips, location))
        return {};
    // A float may not overtake one that is already waiting, even if it would fit here.
    if (!work.pending_floats.empty()) {
        work.pending_floats.push_back(&placed);
        return {};
    }
    const Size base = placed.parent_scope ? composer.page_base : Size{regions.size.x, regions.full};
    auto frame = layout_placed_item(composer.engine, placed, base);
    if (!frame)
        return std::unexpected(FlowStop::error(std::move(frame).error()));

    AbsLength remaining = regions.size.y;
    if (placed.parent_scope) {
        // What the columns still to lay out have left, on average.
        const std::uint64_t n = std::max<std::uint64_t>(composer.config.column_count, 1);
        // The current column counts as still to lay out. With 2 columns of 100, the second one
        // having 60 left, the sum is 60 and remaining becomes 60 / 2 = 30, as a float across the
        // parent takes its height from both columns.
        std::uint64_t left = n - std::min(composer.column, n - 1);
        RegionSizes sizes = regions_iter(regions);
        double sum = 0;
        while (left-- > 0)
            if (auto next = sizes.next())
                sum += next->y.to_raw();
        remaining = AbsLength::raw(sum / static_cast<double>(n));
    }
    const AbsLength need = frame->size().y + (clearance ? placed.clearance : AbsLength());
    // Queuing helps only if a later region can offer something different. Otherwise the float is
    // placed here although it is too tall, since waiting would never end.
    if (remaining.to_raw() + compose_fit_tolerance < need.to_raw() && regions_may_progress(regions)) {
        work.pending_floats.push_back(&placed);
        return {};
    }
    // The float's own footnotes come before the float is recorded. A stop from them leaves it out
    // of the skips, so a later pass tries it again.
    if (auto stop = place_frame_footnotes(composer, regions, *frame, need, false, migratable); !stop)
        return stop;
    FixedAlignment side = FixedAlignment::Start;
    switch (placed.vertical) {
    case PlacedItem::Vertical::Auto: side = auto_float_side(base.y, remaining, need); break;
    case PlacedItem::Vertical::Fixed: side = placed.y_align; break;
    case PlacedItem::Vertical::None: throw utils::InternalFault("a float without a vertical alignment");
    }
    FlowInsertions& area = placed.parent_scope ? composer.page_area : composer.column_area;
    push_float(area, placed, std::move(*frame), side);
    // Without this entry the restarted pass would meet the same float, place it again and restart
    // without end.
    area.skips.push_back(location);
    return std::unexpected(FlowStop::relayout(placed.parent_scope));
}

diag::SourceResult<Frame> compose_flow(foundations::EngineContext& engine, FlowWork& work, const FlowConfig& config,
                                       introspection::LocationSplitter& locator, const LayoutRegions& regions)
{
    // page_base uses the full height, so parent floats resolve against the same base however much
    // page_area has already taken.
    FlowComposer composer{engine, work, config, {}, {}, 0, Size{regions.size.x, regions.full}};
    const FlowWork checkpoint = work;
    for (;;) {
        LayoutRegions attempt = regions;
        attempt.size.y = attempt.size.y - composer.page_area.height();
        // Working on a copy keeps the caller's locator unmoved, so a restarted attempt starts from
        // the same state as the first.
        introspection::LocationSplitter attempt_locator = locator;
        auto frame = compose_columns(composer, attempt_locator, attempt);
        if (frame)
            return finalize_insertions(std::move(composer.page_area), work, config.footnote_clearance,
                                       config.footnote_gap, std::move(*frame));
        if (frame.error().kind == FlowStop::Kind::Relayout && frame.error().parent) {
            // Undoes the content progress of all columns, while page_area keeps the float just
            // placed; the next attempt is shorter by its height.
            work = checkpoint;
            continue;
        }
        if (frame.error().kind == FlowStop::Kind::Error)
            return std::unexpected(std::move(frame.error().errors));
        // compose_column restarts its own passes and throws on Finish, so a stop of another kind
        // arriving here breaks the protocol between the two loops.
        throw utils::InternalFault("internal error: entered unreachable code");
    }
}

} // namespace tessary::layout::flow
