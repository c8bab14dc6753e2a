// stack.cpp - children placed along one axis, region by region.
//
// Design notes. One StackState lives for one call. Its pieces (spacing and frames) belong
// to the current region only and are placed when that region is closed; a region closes
// when a child's fragment goes on into the next region, when a block child meets a full
// region, and once at the end. While a region is open:
//  1. used.main is the extent taken along the axis, spacing counted only as far as the
//     region reaches; the cursor of close_region counts spacing whole.
//  2. regions.size.y shrinks by what a vertical stack places; the width never shrinks.
//  3. The ruler of close_region only moves forward in the stack's direction, so a child
//     after a centred or end-aligned one never returns to the start.
#include "tessary/layout/shapes/stack.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/geometry/fr_share.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/inline/inline_box.hpp"
#include "tessary/layout/stack_elem.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "tessary/foundations/elements/style_field.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

namespace tessary::layout::shapes {

namespace fnd = foundations;

namespace {

AbsLength& along_mut(Size& size, Axis axis) noexcept { return axis == Axis::X ? size.x : size.y; }
AbsLength along(Size size, Axis axis) noexcept { return axis == Axis::X ? size.x : size.y; }
AbsLength across(Size size, Axis axis) noexcept { return axis == Axis::X ? size.y : size.x; }

AbsLength min_of(AbsLength a, AbsLength b) noexcept { return AbsLength::raw(std::fmin(a.to_raw(), b.to_raw())); }
AbsLength max_of(AbsLength a, AbsLength b) noexcept { return AbsLength::raw(std::fmax(a.to_raw(), b.to_raw())); }

// Where an aligned item starts within a free extent s: 0, s / 2 or s.
AbsLength aligned_offset(FixedAlignment align, AbsLength free) noexcept
{
    switch (align) {
    case FixedAlignment::Start: return AbsLength();
    case FixedAlignment::Center: return free * 0.5;
    case FixedAlignment::End: return free;
    }
    return AbsLength();
}

platform::memo::Hash128 span_key(const fnd::Content& content)
{
    platform::memo::SipHasher hasher;
    hasher.write_u64(content.span().raw());
    return hasher.finish128();
}

struct StackPiece {
    enum class Kind : std::uint8_t { Absolute, Fractional, Frame };
    Kind kind = Kind::Absolute;
    AbsLength amount;    // Absolute: the resolved amount, not limited to the region
    Fr fraction;         // Fractional
    Frame frame;         // Frame
    ResolvedAlignment align{FixedAlignment::Start, FixedAlignment::Start};
};

class StackState {
public:
    StackState(const LayoutRegions& regions, introspection::LocationSplitter& locator, syntax::Span span,
               const fnd::StyleChain& styles, Direction dir)
        : m_regions(regions), m_locator(locator), m_initial(regions.size), m_span(span), m_styles(styles),
          m_expand(regions.expand), m_axis(direction_axis(dir)), m_dir(dir)
    {
        if (m_axis == Axis::X)
            m_regions.expand.x = false;
        else
            m_regions.expand.y = false;
    }

    void add_spacing(const Spacing& spacing)
    {
        if (const Fr* fraction = std::get_if<Fr>(&spacing.amount)) {
            m_fr.value += fraction->value;
            m_pieces.push_back(StackPiece{.kind = StackPiece::Kind::Fractional, .fraction = *fraction});
            return;
        }
        const Rel& rel = std::get<Rel>(spacing.amount);
        const AbsLength base = m_axis == Axis::X ? m_regions.size.x : m_regions.full;
        const AbsLength resolved = inline_::resolve_rel(rel, base, m_styles);
        const AbsLength limited = min_of(resolved, along(m_regions.size, m_axis));
        if (m_axis == Axis::Y)
            m_regions.size.y = m_regions.size.y - limited;
        m_used_main = m_used_main + limited;
        m_pieces.push_back(StackPiece{.kind = StackPiece::Kind::Absolute, .amount = resolved});
    }

    [[nodiscard]] diag::SourceResult<void> add_block(fnd::EngineContext& engine, const fnd::Content& child)
    {
        if (regions_is_full(m_regions))
            TESSARY_TRY(close_region());

        const ResolvedAlignment align = child_alignment(child);
        introspection::LocationSplitter child_locator(m_locator.next(span_key(child)));
        auto fragment = flow::layout_fragment(engine, child, child_locator, m_styles, m_regions);
        if (!fragment)
            return std::unexpected(std::move(fragment).error());
        const std::size_t count = fragment->frames.size();
        for (std::size_t i = 0; i < count; ++i) {
            Frame& frame = fragment->frames[i];
            const Size size = frame.size();
            if (m_axis == Axis::Y)
                m_regions.size.y = m_regions.size.y - size.y;
            m_used_main = m_used_main + along(size, m_axis);
            m_used_cross = max_of(m_used_cross, across(size, m_axis));
            m_pieces.push_back(StackPiece{.kind = StackPiece::Kind::Frame, .frame = std::move(frame), .align = align});
            if (i + 1 < count)
                TESSARY_TRY(close_region());
        }
        return {};
    }

    [[nodiscard]] diag::SourceResult<void> close_region()
    {
        const Size used = m_axis == Axis::X ? Size{m_used_main, m_used_cross} : Size{m_used_cross, m_used_main};
        Size size{m_expand.x ? m_initial.x : used.x, m_expand.y ? m_initial.y : used.y};
        size = Size{min_of(size.x, m_initial.x), min_of(size.y, m_initial.y)};

        const AbsLength full = along(m_initial, m_axis);
        const AbsLength remaining = full - m_used_main;
        if (m_fr.value > 0 && std::isfinite(full.to_raw())) {
            m_used_main = full;
            along_mut(size, m_axis) = full;
        }
        if (!size_is_finite(size))
            return std::unexpected(diag::error_at(m_span, "stack spacing is infinite"));

        Frame output = frame_new_hard(size);
        const bool positive = direction_is_positive(m_dir);
        AbsLength cursor;
        FixedAlignment ruler = positive ? FixedAlignment::Start : FixedAlignment::End;
        for (StackPiece& piece : m_pieces) {
            switch (piece.kind) {
            case StackPiece::Kind::Absolute: cursor = cursor + piece.amount; break;
            case StackPiece::Kind::Fractional: cursor = cursor + fr_share(piece.fraction, m_fr, remaining); break;
            case StackPiece::Kind::Frame: {
                const FixedAlignment main_align = m_axis == Axis::X ? piece.align.x : piece.align.y;
                const FixedAlignment cross_align = m_axis == Axis::X ? piece.align.y : piece.align.x;
                ruler = positive ? std::max(ruler, main_align) : std::min(ruler, main_align);
                const AbsLength parent = along(size, m_axis);
                const AbsLength child = along(piece.frame.size(), m_axis);
                const AbsLength main = aligned_offset(ruler, parent - m_used_main) +
                                       (positive ? cursor : m_used_main - child - cursor);
                const AbsLength cross =
                    aligned_offset(cross_align, across(size, m_axis) - across(piece.frame.size(), m_axis));
                const Point position = m_axis == Axis::X ? Point{main, cross} : Point{cross, main};
                frame_push_frame(output, position, std::move(piece.frame));
                cursor = cursor + child;
                break;
            }
            }
        }
        m_pieces.clear();

        regions_next(m_regions);
        m_initial = m_regions.size;
        m_used_main = AbsLength();
        m_used_cross = AbsLength();
        m_fr = Fr{};
        m_finished.push_back(std::move(output));
        return {};
    }

    [[nodiscard]] Fragment finish() && { return Fragment{std::move(m_finished)}; }

private:
    // The align element's own alignment over the chain's; a styled child's styles count; the
    // chain's alignment for any other child.
    [[nodiscard]] ResolvedAlignment child_alignment(const fnd::Content& child) const
    {
        if (child.is(AlignElem::table))
            return resolve_alignment(
                foundations::own_or_style_field(fnd::content_fields<AlignElem>(child).alignment, m_styles, AlignElem::table, "alignment"),
                m_styles);
        if (child.is(fnd::StyledElem::table)) {
            const fnd::StyleChain inner = m_styles.chain(fnd::styled_styles(child));
            return resolve_alignment(foundations::style_field<Alignment>(inner, AlignElem::table, "alignment"), inner);
        }
        return resolve_alignment(foundations::style_field<Alignment>(m_styles, AlignElem::table, "alignment"), m_styles);
    }

    LayoutRegions m_regions;                    // main-axis expansion cleared
    introspection::LocationSplitter& m_locator; // one child source per block child
    Size m_initial;                             // the current region's size when it began
    AbsLength m_used_cross;
    AbsLength m_used_main;
    std::vector<StackPiece> m_pieces;           // of the current region, in order
    std::vector<Frame> m_finished;              // one per closed region
    syntax::Span m_span;
    fnd::StyleChain m_styles;
    Fr m_fr;                                    // the fractions of the current region
    fnd::Axes<bool> m_expand;                   // of the given regions
    Axis m_axis;
    Direction m_dir;
};

} // namespace

diag::SourceResult<Fragment> layout_stack(const fnd::Content& element, fnd::EngineContext& engine,
                                          introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                          const LayoutRegions& regions)
{
    auto scope = utils::timing_scope_if_enabled("layout_stack", element.span().raw());
    const auto& fields = fnd::content_fields<StackElem>(element);
    const Direction dir = foundations::own_or_style_field(fields.dir, styles, StackElem::table, "dir");
    const std::optional<Spacing> spacing = foundations::own_or_style_field(fields.spacing, styles, StackElem::table, "spacing");
    const Axis axis = direction_axis(dir);

    StackState state(regions, locator, element.span(), styles, dir);
    std::optional<Spacing> deferred;
    for (const StackChild& entry : fields.children) {
        if (const Spacing* amount = std::get_if<Spacing>(&entry.child)) {
            state.add_spacing(*amount);
            deferred.reset();
            continue;
        }
        const fnd::Content& child = std::get<fnd::Content>(entry.child);
        if (axis == Axis::X && child.is(HElem::table)) {
            state.add_spacing(fnd::content_fields<HElem>(child).amount);
            deferred.reset();
            continue;
        }
        if (axis == Axis::Y && child.is(VElem::table)) {
            state.add_spacing(fnd::content_fields<VElem>(child).amount);
            deferred.reset();
            continue;
        }
        if (deferred)
            state.add_spacing(*deferred);
        TESSARY_TRY(state.add_block(engine, child));
        deferred = spacing;
    }
    TESSARY_TRY(state.close_region());
    return std::move(state).finish();
}

} // namespace tessary::layout::shapes
