// distribute.cpp - filling one region with the flow's items.
//
// Stretches. A weak fractional spacing is a place where the region may stretch: when
// the region ends because its content runs on into the next one (not at the flow's end,
// not at a break), the height left at its foot is shared among the stretches that stand
// between its frames, so the region's last line sits at its foot, as the facing pages
// of a book end on one line. Elsewhere a stretch takes no room. It stands aside in the
// collapsing of weak spacings, and a region that would have to stretch by more than
// max_stretch of its height is left short instead: what ended it early (a figure, a
// block kept whole) is no matter of line spacing.
#include "tessary/layout/flow/compose.hpp"

#include "tessary/geometry/fr_share.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::layout::flow {

namespace {

// Lengths fit within a tolerance of 0.0001 stored units.
constexpr double fit_tolerance = 0.0001;
// The most a region stretches, as a share of its height.
constexpr double max_stretch = 0.15;

// The tolerance absorbs rounding from repeated sums: with 10 left, a length of 10.00005 still fits
// and one of 10.0002 does not.
bool fits(AbsLength available, AbsLength length) noexcept
{
    return available.to_raw() + fit_tolerance >= length.to_raw();
}

// A region with no height left counts as exhausted only if the regions may progress. Where they
// may not, the answer is false and the content is laid out here all the same, since waiting for
// another region would never end.
bool is_exhausted(const LayoutRegions& regions) noexcept
{
    return regions.size.y.to_raw() <= fit_tolerance && regions_may_progress(regions);
}

AbsLength ratio_of(double ratio, AbsLength whole) noexcept
{
    // A share of an unbounded height is infinite, or not a number when the ratio is zero; both
    // become a zero length, so neither gets into the sums of heights.
    const double product = ratio * whole.to_raw();
    return std::isfinite(product) ? AbsLength::raw(product) : AbsLength();
}

AbsLength position(FixedAlignment align, AbsLength space) noexcept
{
    // A negative space, from content larger than its room, gives a negative offset: with -20,
    // centred content starts at -10 and end-aligned content at -20.
    switch (align) {
    case FixedAlignment::Start: return {};
    case FixedAlignment::Center: return space * 0.5;
    case FixedAlignment::End: return space;
    }
    return {};
}

// One thing taken into the region, in flow order. The kind says which of the other members hold a
// value; the rest keep their defaults. The pointers refer to the flow's own items and tags, which
// have to outlive the distributor.
struct Entry {
    enum class Kind : std::uint8_t { Tag, Spacing, Fractional, Stretch, Frame, Placed };
    Kind kind = Kind::Tag;
    const introspection::Tag* tag = nullptr;   // Tag
    AbsLength amount;                          // Spacing
    std::uint8_t weakness = 0;                 // Spacing: 0 strong
    Fr fr{};                                   // Fractional, Stretch
    const SingleBlockItem* block = nullptr;    // Fractional: the block whose height it is
    Frame frame;                               // Frame, Placed
    ResolvedAlignment align{FixedAlignment::Start, FixedAlignment::Start};  // Frame
    const PlacedItem* placed = nullptr;        // Placed

    [[nodiscard]] bool weak_spacing() const noexcept { return kind == Kind::Spacing && weakness > 0; }
    // What a search for the neighbour of a weak spacing looks through. Strong spacing is among
    // them, so a weak spacing collapses with another weak one even across a strong one. Frames,
    // weak spacing and fractional entries end the search.
    [[nodiscard]] bool passed_over() const noexcept
    {
        return kind == Kind::Tag || kind == Kind::Placed || kind == Kind::Stretch
            || (kind == Kind::Spacing && weakness == 0);
    }
};

// A frame of nothing but links and tags, taking no room.
bool is_migratable(const Entry& entry)
{
    // Spacing and fractional entries fall to the default and answer false, so a region that holds
    // any of them is not given back whole.
    switch (entry.kind) {
    case Entry::Kind::Tag:
    case Entry::Kind::Stretch:
    case Entry::Kind::Placed: return true;
    case Entry::Kind::Frame: {
        const Size size = entry.frame.size();
        if (size.x.to_raw() != 0.0 || size.y.to_raw() != 0.0)
            return false;
        for (const FrameEntry& item : entry.frame.entries())
            if (item.item.kind() != FrameItemKind::Link && item.item.kind() != FrameItemKind::Tag)
                return false;
        return true;
    }
    default: return false;
    }
}

using Stop = std::expected<void, FlowStop>;

// One attempt at one region. distribute() takes items off the work and turns them into entries,
// lowering the free height as it goes; finalize() then settles what stays, measures it and places
// it in a frame. Positions are worked out only in that second step, because fractional shares,
// stretches and alignment depend on the full height used.
class Distributor {
public:
    Distributor(FlowComposer& composer, const LayoutRegions& regions)
        : m_composer(composer), m_engine(composer.engine), m_work(composer.work), m_regions(regions), m_start(regions.size),
          m_expand(regions.expand), m_initial(composer.work), m_may_progress(regions_may_progress(regions))
    {
    }

    std::expected<Frame, FlowStop> run()
    {
        Stop stop = distribute();
        bool forced = false;
        if (!stop) {
            // An error or a relayout leaves at once without building a frame. A finish is the
            // ordinary end of a full region, and its entries go on to finalize().
            if (stop.error().kind != FlowStop::Kind::Finish)
                return std::unexpected(std::move(stop.error()));
            forced = stop.error().forced;
        } else {
            // Every item was taken. The region is forced only if the work as a whole is done too;
            // otherwise finalize() may still hand back its last sticky run or all of its entries.
            forced = m_work.done();
        }
        return finalize(forced);
    }

private:
    AbsLength& free() noexcept { return m_regions.size.y; }

    Stop distribute()
    {
        // The rest of a block broken in the region before comes first: its item has already been
        // advanced past, so this remainder is the one record of it, and it must be put back on
        // each path that does not lay it out.
        if (m_work.block_remainder) {
            BlockRemainder remainder = std::move(*m_work.block_remainder);
            m_work.block_remainder.reset();
            if (is_exhausted(m_regions)) {
                m_work.block_remainder = std::move(remainder);
                return std::unexpected(FlowStop::finish(false));
            }
            // Both are taken before the move: layout consumes the remainder, the alignment is
            // still needed for the entry, and the copy is put back if the footnotes stop the
            // frame.
            const BreakableBlockItem* item = remainder.item;
            BlockRemainder remainder_copy = remainder;
            auto laid = layout_block_remainder(m_engine, std::move(remainder), m_regions);
            if (!laid)
                return std::unexpected(FlowStop::error(std::move(laid).error()));
            BreakableStart next = std::move(*laid);
            if (auto stop = push_frame_entry(std::move(next.first), item->align, false, true); !stop) {
                // The frame goes again with the next attempt.
                m_work.block_remainder = std::move(remainder_copy);
                return stop;
            }
            // Still more to come means the block has used up this region, so nothing after it may
            // be taken here.
            if (next.remainder) {
                m_work.block_remainder = std::move(next.remainder);
                return std::unexpected(FlowStop::finish(false));
            }
        }
        // An item is advanced past only after it was handled. One that stops the region therefore
        // stays in front and is met again in the next, except for a break or a broken block, whose
        // handlers advance before they stop.
        while (!m_work.remaining.empty()) {
            const FlowItem& item = m_work.remaining.front();
            if (auto stop = handle(item); !stop)
                return stop;
            advance_work(m_work);
        }
        return {};
    }

    Stop handle(const FlowItem& item)
    {
        switch (item.kind) {
        // Tags wait until something that holds a place is pushed. If the frame after them does not
        // fit, they move on with it instead of being left at the foot of this region.
        case FlowItemKind::Tag: m_work.pending_tags.push_back(item.tag); return {};
        case FlowItemKind::RelSpacing: {
            // The ratio is of the region's full height, not of the height still free: 10% plus 12
            // in a region of 500 is 62, wherever the spacing stands.
            const AbsLength amount = ratio_of(item.rel.rel.value, m_regions.full) + item.rel.abs.abs;
            if (item.weakness == 0) {
                // Strong spacing is not tested for fit. It may take the free height below zero,
                // and the next line or block then finds no room.
                free() = free() - amount;
                push_spacing(amount, 0);
            } else {
                collapse_weak(amount, item.weakness);
            }
            return {};
        }
        case FlowItemKind::FrSpacing:
            if (item.weak) {
                m_entries.push_back(Entry{.kind = Entry::Kind::Stretch, .fr = item.fr});
                return {};
            }
            // A weak spacing before a fractional one would stand next to it, so it goes.
            // collapse_weak() sees to the other side.
            trim_trailing_weak_spacing();
            m_entries.push_back(Entry{.kind = Entry::Kind::Fractional, .fr = item.fr});
            return {};
        case FlowItemKind::Line: return handle_line(*item.line);
        case FlowItemKind::SingleBlock: return handle_single(*item.single);
        case FlowItemKind::BreakableBlock: return handle_breakable(*item.breakable);
        case FlowItemKind::Placed: return handle_placed(*item.placed);
        case FlowItemKind::Flush:
            // The flush stays in front of the work when it stops, so the next region meets it
            // again and passes it only once no float is pending.
            if (!m_work.pending_floats.empty())
                return std::unexpected(FlowStop::finish(false));
            return {};
        case FlowItemKind::Break: {
            // A break needs a later region to go to, and a weak one also needs something before
            // it. Otherwise it is dropped and the flow runs on.
            const bool later = !m_regions.backlog.empty() || m_regions.last.has_value();
            if ((item.weak && m_entries.empty()) || !later)
                return {};
            // Advanced here because the stop skips the loop's own advance; without it the next
            // region would begin with the same break.
            advance_work(m_work);
            return std::unexpected(FlowStop::finish(true));
        }
        }
        return {};
    }

    Stop handle_line(const LineItem& line)
    {
        const bool progress = regions_may_progress(m_regions);
        if (!fits(free(), line.frame.size().y) && progress)
            return std::unexpected(FlowStop::finish(false));
        // The line itself fits, but not all the height it asks for. It moves on only if the next
        // region can give that height: with 20 free and a need of 40, it stays when the next
        // region has 30 and moves when it has 700. The iterator's first size is passed over to
        // reach that next one.
        if (!fits(free(), line.need)) {
            RegionSizes sizes = regions_iter(m_regions);
            (void)sizes.next();
            if (auto next = sizes.next(); next && fits(next->y, line.need))
                return std::unexpected(FlowStop::finish(false));
        }
        // The frame is copied, so the item is still whole if this region's content is given back
        // and laid out again.
        return push_frame_entry(line.frame, line.align, false, false);
    }

    Stop handle_single(const SingleBlockItem& block)
    {
        // Laid out against the full height rather than the free one, so the block's size does not
        // depend on where in the region it falls. Whether it fits is asked afterwards.
        const Region region{Size{m_regions.size.x, m_regions.full}, m_regions.expand};
        auto frame = layout_single_block_item(m_engine, block, region);
        if (!frame)
            return std::unexpected(FlowStop::error(std::move(frame).error()));
        // The height of a fractional block is unknown until the whole region has been measured.
        // This first frame serves only to find its footnotes, with no height asked for, and is
        // then dropped; finalize() lays the block out again at its share.
        if (block.fr) {
            if (auto stop = place_frame_footnotes(m_composer, m_regions, *frame, AbsLength(), false, true); !stop)
                return stop;
            flush_pending_tags();
            m_entries.push_back(Entry{.kind = Entry::Kind::Fractional, .fr = *block.fr, .block = &block});
            return {};
        }
        // A block too tall for a region that cannot progress is placed anyway and overflows.
        if (!fits(free(), frame->size().y) && regions_may_progress(m_regions))
            return std::unexpected(FlowStop::finish(false));
        return push_frame_entry(std::move(*frame), block.align, block.sticky, false);
    }

    Stop handle_breakable(const BreakableBlockItem& block)
    {
        if (is_exhausted(m_regions))
            return std::unexpected(FlowStop::finish(false));
        auto start = layout_breakable_block_item(m_engine, block, m_regions);
        if (!start)
            return std::unexpected(FlowStop::error(std::move(start).error()));
        // An empty first frame with content still to come means that nothing of the block found
        // room here. The item is not advanced past, so the next region starts the block afresh.
        if (start->first.is_empty() && start->remainder && start->remainder->has_content &&
            regions_may_progress(m_regions))
            return std::unexpected(FlowStop::finish(false));
        if (auto stop = push_frame_entry(std::move(start->first), block.align, block.sticky, true); !stop)
            return stop;
        // From here the remainder stands for the block. The item is advanced past before the stop,
        // or the next region would lay out the remainder and then the whole block again.
        if (start->remainder) {
            m_work.block_remainder = std::move(start->remainder);
            advance_work(m_work);
            return std::unexpected(FlowStop::finish(false));
        }
        return {};
    }

    Stop handle_placed(const PlacedItem& placed)
    {
        if (placed.floating) {
            // The float may use the room a trailing weak spacing holds.
            AbsLength weak;
            for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
                if (it->passed_over())
                    continue;
                if (it->weak_spacing())
                    weak = it->amount;
                break;
            }
            // The room is lent only while the float is placed: with 40 free and a trailing weak
            // spacing of 12, the float sees 52, and the 12 are taken again after. If the float
            // stops the region they are not, which finalize() does not notice, as it measures from
            // m_start.
            free() = free() + weak;
            const bool clearance = std::any_of(m_entries.begin(), m_entries.end(),
                                               [](const Entry& e) { return e.kind == Entry::Kind::Frame; });
            if (auto stop = place_float(m_composer, placed, m_regions, clearance, true); !stop)
                return stop;
            free() = free() - weak;
            return {};
        }
        // A placed item that does not float takes no height, so the free height stays as it is.
        // Passing breakable as true for its footnotes keeps them from sending the item on to the
        // next region.
        auto frame = layout_placed_item(m_engine, placed, Size{m_regions.size.x, m_regions.full});
        if (!frame)
            return std::unexpected(FlowStop::error(std::move(frame).error()));
        if (auto stop = place_frame_footnotes(m_composer, m_regions, *frame, AbsLength(), true, true); !stop)
            return stop;
        flush_pending_tags();
        m_entries.push_back(Entry{.kind = Entry::Kind::Placed, .frame = std::move(*frame), .placed = &placed});
        return {};
    }

    // Adds the entry only; the callers take the amount from the free height themselves.
    void push_spacing(AbsLength amount, std::uint8_t weakness)
    {
        m_entries.push_back(Entry{.kind = Entry::Kind::Spacing, .amount = amount, .weakness = weakness});
    }

    // Lower weakness numbers win; weak spacing never stands at the start of a region or
    // next to a fractional spacing.
    void collapse_weak(AbsLength amount, std::uint8_t weakness)
    {
        // Running out of entries means that nothing but passed-over ones stand before this
        // spacing, and it is dropped as one at the region's start.
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->passed_over())
                continue;
            if (it->weak_spacing()) {
                const bool replace =
                    weakness < it->weakness || (weakness == it->weakness && amount.to_raw() > it->amount.to_raw());
                if (replace) {
                    // Only the difference is charged. Replacing 10 by 14 of the same weakness
                    // takes 4 more; replacing it by 6 of a lower weakness number gives 4 back. The
                    // earlier entry is changed in place, so a tag or stretch after it now follows
                    // the winning amount.
                    free() = free() - (amount - it->amount);
                    it->amount = amount;
                    it->weakness = weakness;
                }
                return;
            }
            // A fractional gap swallows the weak spacing after it. A fractional block is content,
            // so the spacing beside it stays.
            if (it->kind == Entry::Kind::Fractional && it->block == nullptr)
                return;
            free() = free() - amount;
            push_spacing(amount, weakness);
            return;
        }
    }

    void trim_trailing_weak_spacing()
    {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->passed_over())
                continue;
            if (it->weak_spacing()) {
                free() = free() + it->amount;
                // A reverse iterator's base is one element further on, hence the step before it.
                // Erasing just this entry keeps the tags, stretches and placed items that came
                // after it.
                m_entries.erase(std::next(it).base());
            }
            return;
        }
    }

    void flush_pending_tags()
    {
        // Where a frame is pushed, this must come after place_frame_footnotes(), which looks for
        // footnotes in the pending tags as well.
        for (const introspection::Tag* tag : m_work.pending_tags)
            m_entries.push_back(Entry{.kind = Entry::Kind::Tag, .tag = tag});
        m_work.pending_tags.clear();
    }

    Stop push_frame_entry(Frame frame, ResolvedAlignment align, bool sticky, bool breakable)
    {
        // The first frame of a sticky run saves the work and the entry count before anything of
        // that frame is taken. If the region ends with the run still open, finalize() goes back to
        // that point, so a heading moves on with what it belongs to.
        if (sticky && !m_sticky) {
            // Asked once and kept until a plain frame clears it. Where the regions cannot
            // progress, a run is not saved, for giving it back would bring it round to the same
            // region again.
            if (!m_stickable)
                m_stickable = regions_may_progress(m_regions);
            if (*m_stickable)
                m_sticky.emplace(m_work, m_entries.size());
        } else if (!sticky && !frame.is_empty()) {
            // A frame with something in it follows the run, so the run may stay. An empty frame
            // does not count and leaves the run open.
            m_sticky.reset();
            m_stickable.reset();
        }
        // Footnotes come before any change to the entries or the free height, so a stop leaves no
        // trace of the frame in either.
        if (auto stop = place_frame_footnotes(m_composer, m_regions, frame, frame.size().y, breakable, true); !stop)
            return stop;
        free() = free() - frame.size().y;
        flush_pending_tags();
        m_entries.push_back(Entry{.kind = Entry::Kind::Frame, .frame = std::move(frame), .align = align});
        return {};
    }

    std::expected<Frame, FlowStop> finalize(bool forced)
    {
        // Tags still pending belong to no later frame when the region is forced, so they go out
        // here. Otherwise they stay in the work for the next region.
        if (forced) {
            flush_pending_tags();
        } else if (m_may_progress && !m_entries.empty() &&
                   std::all_of(m_entries.begin(), m_entries.end(), is_migratable)) {
            // Given back whole only when the next region differs: the same region again
            // would give it back again, for ever.
            m_work = m_initial;
            m_entries.clear();
        } else if (m_sticky) {
            // The run's frames and everything after them leave the entries, and the work goes back
            // to the run's first item, so the next region takes them again.
            m_work = std::move(m_sticky->first);
            m_entries.resize(m_sticky->second);
        }
        // Comes after the cuts above, since dropping a sticky run can bare the weak spacing that
        // stood before it.
        trim_trailing_weak_spacing();

        // Tags, stretches and placed items add nothing here. Fractional blocks add their width
        // later, once laid out.
        AbsLength used_height;
        AbsLength used_width;
        double frs = 0.0;
        for (const Entry& entry : m_entries) {
            if (entry.kind == Entry::Kind::Spacing) {
                used_height = used_height + entry.amount;
            } else if (entry.kind == Entry::Kind::Frame) {
                used_height = used_height + entry.frame.size().y;
                if (entry.frame.size().x.to_raw() > used_width.to_raw())
                    used_width = entry.frame.size().x;
            } else if (entry.kind == Entry::Kind::Fractional) {
                frs += entry.fr.value;
            }
        }
        AbsLength fr_space;
        // Fractional entries take all the height that is left: with 500 of 700 used, they share
        // 200 and the region counts as full. In an unbounded region there is no rest to share and
        // fr_space stays zero.
        if (frs > 0.0 && std::isfinite(m_start.y.to_raw())) {
            fr_space = m_start.y - used_height;
            used_height = m_start.y;
        }
        const Fr total{frs};
        // Must follow the fractional step, which rules stretching out. With the space added, the
        // used height equals the region's, so no free height is left for alignment to shift the
        // frames by.
        const Stretching stretching = stretching_of(forced, frs, used_height);
        if (stretching.total.value > 0.0)
            used_height = used_height + stretching.space;

        std::vector<Frame> fr_frames;
        // A pass of its own, because these widths count towards the output's size, which is needed
        // before anything can be placed. The frames are kept in entry order, and next_fr takes
        // them up in that same order below.
        for (const Entry& entry : m_entries) {
            if (entry.kind != Entry::Kind::Fractional || entry.block == nullptr)
                continue;
            const AbsLength share = fr_share(entry.fr, total, fr_space);
            auto frame = layout_single_block_item(m_engine, *entry.block, Region{Size{m_start.x, share}, m_expand});
            if (!frame)
                return std::unexpected(FlowStop::error(std::move(frame).error()));
            if (frame->size().x.to_raw() > used_width.to_raw())
                used_width = frame->size().x;
            fr_frames.push_back(std::move(*frame));
        }

        // A frame that does not fill the width is at least as wide as the floats beside it.
        if (!m_expand.x) {
            const AbsLength insertions = AbsLength::raw(
                std::max(m_composer.page_area.width.to_raw(), m_composer.column_area.width.to_raw()));
            if (insertions.to_raw() > used_width.to_raw())
                used_width = insertions;
        }
        // An axis that does not expand takes the smaller of used and given size: 720 used in a
        // region of 700 gives 700. An expanding axis takes the region's size even if that is
        // infinite, which the check below turns into a fault.
        const auto pick = [](bool expand, AbsLength used, AbsLength start) {
            return expand ? start : (used.to_raw() < start.to_raw() ? used : start);
        };
        const Size size{pick(m_expand.x, used_width, m_start.x), pick(m_expand.y, used_height, m_start.y)};
        if (!std::isfinite(size.x.to_raw()) || !std::isfinite(size.y.to_raw()))
            throw utils::InternalFault("a flow region of infinite size");
        Frame output = frame_new(size);
        // Positive when an expanding region is not filled, negative when its content overflows.
        // This is the height that vertical alignment distributes.
        const AbsLength free_space = size.y - used_height;

        AbsLength offset;
        // The greatest vertical alignment met so far. It never goes back: once a frame has been
        // moved down, those after it move by at least as much and cannot land on top of it.
        FixedAlignment ruler = FixedAlignment::Start;
        std::size_t next_fr = 0;
        for (Entry& entry : m_entries) {
            switch (entry.kind) {
            case Entry::Kind::Tag:
                frame_push(output, Point{AbsLength(), offset + position(ruler, free_space)},
                           FrameItem::tag(*entry.tag));
                break;
            case Entry::Kind::Spacing: offset = offset + entry.amount; break;
            case Entry::Kind::Stretch:
                // The entry's index comes from its address, so m_entries must not grow, shrink or
                // be reordered between stretching_of() and this loop.
                if (stretching.counts(&entry - m_entries.data()))
                    offset = offset + fr_share(entry.fr, stretching.total, stretching.space);
                break;
            case Entry::Kind::Fractional: {
                const AbsLength length = fr_share(entry.fr, total, fr_space);
                if (entry.block != nullptr) {
                    Frame block = std::move(fr_frames[next_fr++]);
                    const AbsLength x = position(entry.block->align.x, size.x - block.size().x);
                    frame_push_frame(output, Point{x, offset}, std::move(block));
                }
                // The offset moves by the whole share, even where the block came out shorter.
                offset = offset + length;
                break;
            }
            case Entry::Kind::Frame: {
                if (entry.align.y > ruler)
                    ruler = entry.align.y;
                const AbsLength x = position(entry.align.x, size.x - entry.frame.size().x);
                const AbsLength y = offset + position(ruler, free_space);
                // The offset counts heights without the alignment's shift, which is added anew for
                // each entry; adding it here would shift later frames twice.
                offset = offset + entry.frame.size().y;
                frame_push_frame(output, Point{x, y}, std::move(entry.frame));
                break;
            }
            // Leaves the offset alone, so what follows is placed as if this were not there. A
            // fixed item aligns within the whole output, any other stands where the flow has got
            // to, and the delta is then resolved against the output's size.
            case Entry::Kind::Placed: {
                const PlacedItem& placed = *entry.placed;
                const Size fsize = entry.frame.size();
                AbsLength x = position(placed.x_align, size.x - fsize.x);
                AbsLength y = placed.vertical == PlacedItem::Vertical::Fixed ? position(placed.y_align, size.y - fsize.y)
                                                                             : offset + position(ruler, free_space);
                const Point delta = rel_axes_resolve(placed.delta, size);
                x = x + delta.x;
                y = y + delta.y;
                frame_push_frame(output, Point{x, y}, std::move(entry.frame));
                break;
            }
            }
        }
        return output;
    }

    // The stretches that share the height left at the region's foot: those between its
    // first and its last frame, when the region runs on and no fractional spacing takes
    // that height.
    struct Stretching {
        Fr total{};
        AbsLength space;
        std::size_t first = 0; // entries [first, last) hold the stretches that count
        std::size_t last = 0;
        [[nodiscard]] bool counts(std::ptrdiff_t index) const noexcept
        {
            return total.value > 0.0 && index >= static_cast<std::ptrdiff_t>(first)
                && index < static_cast<std::ptrdiff_t>(last);
        }
    };

    Stretching stretching_of(bool forced, double frs, AbsLength used_height) const
    {
        Stretching out;
        // A forced end is meant to be short, fractional entries have taken the rest already, and a
        // region without a fixed height has no foot to reach.
        if (forced || frs > 0.0 || !m_expand.y || !std::isfinite(m_start.y.to_raw()))
            return out;
        const AbsLength space = m_start.y - used_height;
        // In a region of 600 the limit is 90: a gap of 60 is shared out, one of 100 is left. An
        // overfull region has a negative gap and ends here too.
        if (space.to_raw() <= fit_tolerance || space.to_raw() > m_start.y.to_raw() * max_stretch)
            return out;
        const auto is_frame = [](const Entry& e) { return e.kind == Entry::Kind::Frame; };
        const auto first = std::find_if(m_entries.begin(), m_entries.end(), is_frame);
        // The base of the reverse iterator is one past the last frame, which gives the half-open
        // range directly. A stretch before the first frame or after the last would move an edge of
        // the text, so it takes no share.
        const auto last = std::find_if(m_entries.rbegin(), m_entries.rend(), is_frame).base();
        if (first == m_entries.end())
            return out;
        out.first = static_cast<std::size_t>(first - m_entries.begin());
        out.last = static_cast<std::size_t>(last - m_entries.begin());
        double stretches = 0.0;
        for (std::size_t i = out.first; i < out.last; ++i)
            if (m_entries[i].kind == Entry::Kind::Stretch)
                stretches += m_entries[i].fr.value;
        // With nothing to stretch the total stays zero; finalize() then adds no height and
        // counts() is false for each index.
        if (stretches <= 0.0)
            return out;
        out.total = Fr{stretches};
        out.space = space;
        return out;
    }

    FlowComposer& m_composer;
    foundations::EngineContext& m_engine;
    // The composer's own work, not a copy: what is taken or given back here is what the next
    // region starts from.
    FlowWork& m_work;
    LayoutRegions m_regions;          // size.y: the free height
    Size m_start;                     // the region as it was at the start
    foundations::Axes<bool> m_expand;
    FlowWork m_initial;               // restored when the region holds nothing that stays
    bool m_may_progress;              // whether the region as given could move on
    std::vector<Entry> m_entries;
    std::optional<std::pair<FlowWork, std::size_t>> m_sticky;  // the work and entry count at a sticky run
    std::optional<bool> m_stickable;  // unset until the first sticky frame of the region
};

} // namespace

void advance_work(FlowWork& work)
{
    if (work.remaining.empty())
        throw utils::InternalFault("no flow item left to advance past");
    // Only the view gets shorter. The items stay where they are, so entries may keep pointing at
    // blocks and placed items already passed.
    work.remaining = work.remaining.subspan(1);
}

// A finish never reaches the caller, as it ends in a frame; a stop returned from here is an error
// or a relayout. The work may have moved on by then, as items before the stop were already taken.
std::expected<Frame, FlowStop> distribute_flow(FlowComposer& composer, const LayoutRegions& regions)
{
    return Distributor(composer, regions).run();
}

} // namespace tessary::layout::flow
