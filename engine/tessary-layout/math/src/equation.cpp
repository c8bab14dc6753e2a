// equation.cpp - display and inline equations: the font, the body's row, lines split
// over regions, the number, and line items for a paragraph.
#include "tessary/layout/math/mod.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/geometry/geometry.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/layout/math/equation_fields.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/math/font.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text/text_edge.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cmath>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace intro = introspection;

namespace {

// What both layouts need before the body can be laid out. Each of them keeps it as a local for as
// long as it uses the style chain built from `script`.
struct EquationSetup {
    text::Font font;
    fnd::Styles script;  // the font's script percentages
};

// The equation's font, checked, and the style that carries its script percentages.
diag::SourceResult<EquationSetup> equation_setup(const fnd::Content& equation, fnd::EngineContext& engine,
                                                 const fnd::StyleChain& styles)
{
    auto font = find_math_font(engine, styles, equation.span());
    if (!font)
        return std::unexpected(std::move(font).error());
    // The check returns nothing, so its findings do not stop the layout; only a failed font search
    // does.
    check_math_font(*font, engine, equation.span());
    fnd::Styles script = math_font_script_styles(*font);
    return EquationSetup{std::move(*font), std::move(script)};
}

// Lays out the body in a state made for this one call, starting with the equation's own font.
// `chain` must already include the setup's script styles, because they are not added here.
diag::SourceResult<MathPieceRow> equation_row(const fnd::Content& equation, const EquationSetup& setup,
                                              fnd::EngineContext& engine, intro::LocationSplitter& locator,
                                              const fnd::StyleChain& chain, Region region)
{
    MathLayoutState state{{setup.font}, {}, region, engine, locator};
    return layout_math_run(state, equation_body_of(equation), chain);
}

// Whether `block.breakable` is set, and to what.
std::optional<bool> equation_breakable(const fnd::StyleChain& styles)
{
    // The field id is looked up once and kept for later calls.
    static const auto field = BlockElem::table.element_field_id("breakable");
    if (!field)
        return std::nullopt;
    // Unset and `false` must stay apart: the caller keeps the lines together only for an explicit
    // `false`, and an unset value lets them split.
    const bool* found = fnd::style_chain_find<bool>(styles, BlockElem::table, *field);
    return found ? std::optional<bool>(*found) : std::nullopt;
}

// A frame without a baseline counts as all ascent, so its descent comes out as zero.
AbsLength equation_ascent(const Frame& f) { return f.baseline().value_or(f.size().y); }

// The lines split over the regions, looking one line ahead.
std::vector<MathLineStack> equation_split(MathLineStack stack, const LayoutRegions& given)
{
    // Works on a copy because the regions are advanced after each piece.
    LayoutRegions regions = given;
    std::vector<MathLineStack> pieces;
    std::size_t next = 0;
    auto further_region = [&] { return regions.last.has_value() || !regions.backlog.empty(); };
    while (next < stack.lines.size()) {
        const AbsLength y0 = stack.lines[next].second.y;
        MathLineStack piece;
        while (next < stack.lines.size()) {
            auto& [frame, position] = stack.lines[next];
            const AbsLength offset = position.y - y0;
            const AbsLength bottom = offset + frame.size().y;
            if (!abs_fits(regions.size.y, bottom)) {
                // While the regions may still progress, a line that does not fit waits for the
                // next one even if this piece is empty, and the empty piece stays in the result to
                // hold the region's place. Otherwise a line is put off only when a further region
                // exists and the piece already has a line. So a line too high for its region is
                // placed anyway, and the loop ends once regions_may_progress turns false.
                if (regions_may_progress(regions) || (further_region() && !piece.lines.empty()))
                    break;
            }
            piece.size.y = abs_max(piece.size.y, bottom);
            piece.lines.emplace_back(std::move(frame), Point{position.x, offset});
            ++next;
        }
        // Each piece keeps the width of the whole stack, not of its own lines. The lines' x
        // positions refer to that width, so lines in different regions stay aligned with one
        // another.
        piece.size.x = stack.size.x;
        pieces.push_back(std::move(piece));
        regions_next(regions);
    }
    if (pieces.empty()) {
        // An equation without lines still gives one piece, so the block has a frame and a place
        // for its number.
        pieces.emplace_back();
    } else if (!pieces.back().lines.empty()) {
        AbsLength height;
        for (const auto& [frame, position] : pieces.back().lines)
            height = abs_max(height, position.y + frame.size().y);
        pieces.back().size.y = height;
    }
    return pieces;
}

// A display equation wider than its region: said once at the equation, with how far it
// runs over.
void equation_overflow_warning(fnd::EngineContext& engine, const fnd::Content& equation, AbsLength over)
{
    diag::SourceDiagnostic warning = diag::diagnostic_warning(
        equation.span(), "equation is " + fnd::format_float(over.to_pt(), 2, false, "pt") + " wider than the available width");
    diag::diagnostic_hint(warning, "break it into lines with `\\` and align them with `&`");
    engine.sink.warn(std::move(warning));
}

FixedAlignment equation_align_x(const fnd::StyleChain& styles)
{
    return resolve_alignment(align_in_chain(styles), styles).x;
}

} // namespace

namespace {

// Where content of the width starts across the region: by the equation's alignment, or
// from the start edge when it is wider than the region.
AbsLength equation_content_x(AbsLength width, const EquationPlacement& placement, AbsLength region_width)
{
    // With a region 100 wide, centred content of 60 starts at 20. Content of 130 starts at 0 in
    // left-to-right text; in right-to-left text the start is the right edge, so it starts at -30
    // and runs over on the left.
    const FixedAlignment align =
        equation_overflows(width, region_width) ? placement.start : placement.align;
    switch (align) {
    case FixedAlignment::Start: return AbsLength();
    case FixedAlignment::Center: return (region_width - width) * 0.5;
    case FixedAlignment::End: return region_width - width;
    }
    return AbsLength();
}

} // namespace

// A region of infinite width is never overflowed.
bool equation_overflows(AbsLength width, AbsLength region_width) noexcept
{
    return std::isfinite(region_width.to_raw()) && !abs_fits(region_width, width);
}

// The frame of a piece without a number. One that fits keeps its own width and is not aligned
// here; only one that is too wide is cut to the region's width and moved to the start edge.
Frame equation_piece_frame(MathLineStack piece, const EquationPlacement& placement)
{
    const AbsLength width = piece.size.x;
    Frame frame = math_line_stack_build(std::move(piece));
    if (equation_overflows(width, placement.region_width)) {
        const AbsLength x = equation_content_x(width, placement, placement.region_width);
        frame_resize(frame, {placement.region_width, frame.size().y}, FixedAlignment::Start, FixedAlignment::Start);
        frame_translate(frame, Point{x, AbsLength()});
    }
    return frame;
}

// Joins one piece and the number in a frame as wide as the region. If the content and `gap_width`
// do not fit side by side, the number takes a line of its own; otherwise x and y are settled
// separately. `gap_width` covers the number's width as well as the space next to it.
Frame place_equation_number(MathLineStack piece, const Frame& number, NumberSide side, VAlignment vertical,
                            const EquationPlacement& placement, AbsLength gap_width)
{
    const std::size_t n = piece.lines.size();
    // The first and last lines are measured now because the piece is moved away when the frame is
    // built. Without lines the positions and ascents stay zero and the height is the piece's.
    AbsLength first_y, first_ascent, last_y, last_ascent, last_height = piece.size.y;
    if (n > 0) {
        first_y = piece.lines.front().second.y;
        first_ascent = equation_ascent(piece.lines.front().first);
        last_y = piece.lines.back().second.y;
        last_ascent = equation_ascent(piece.lines.back().first);
        last_height = piece.lines.back().first.size().y;
    }
    const AbsLength content_width = piece.size.x;
    Frame frame = math_line_stack_build(std::move(piece));
    AbsLength width = placement.region_width;
    // In an unbounded region the gap is reserved on both sides, so centred content just clears the
    // number: content of 100 with a gap of 30 gives a width of 160 and starts at 30.
    if (!std::isfinite(width.to_raw()))
        width = frame.size().x + 2.0 * gap_width;
    const AbsLength number_ascent = equation_ascent(number);
    const AbsLength number_descent = number.size().y - number_ascent;

    // No room beside the number: the number on a line of its own, the equation placed as
    // if it had none.
    if (!abs_fits(width - gap_width, content_width)) {
        const AbsLength x = equation_content_x(content_width, placement, width);
        const AbsLength height = frame.size().y;
        const AbsLength apart = number.size().y + placement.line_gap;
        // The frame grows downwards first and the equation is then moved. The number is pushed
        // last, since an earlier push would have it shifted along with the equation.
        frame_resize(frame, {width, height + apart}, FixedAlignment::Start, FixedAlignment::Start);
        // Above at the start of the lines' direction, below at their end.
        const bool above = (side == NumberSide::Start) == (placement.start == FixedAlignment::Start);
        // In left-to-right text a number on the left goes above the equation and one on the right
        // below it; in right-to-left text it is the other way round.
        const AbsLength number_x = side == NumberSide::Start ? AbsLength() : width - number.size().x;
        frame_translate(frame, Point{x, above ? apart : AbsLength()});
        frame_push_frame(frame, Point{number_x, above ? AbsLength() : height + placement.line_gap}, number);
        return frame;
    }

    // Beside the number: by the alignment, moved over by the gap on the number's side,
    // and centred in the room the number leaves when centred it would touch it.
    const AbsLength low = side == NumberSide::Start ? gap_width : AbsLength();
    // The content may occupy the span from `low` to `high`, which leaves out the gap on the
    // number's side.
    const AbsLength high = side == NumberSide::Start ? width : width - gap_width;
    AbsLength x;
    switch (placement.align) {
    case FixedAlignment::Start: x = side == NumberSide::Start ? gap_width : AbsLength(); break;
    case FixedAlignment::Center: x = (width - content_width) * 0.5; break;
    case FixedAlignment::End: x = width - content_width - (side == NumberSide::End ? gap_width : AbsLength()); break;
    }
    // With a width of 200, a gap of 40 and the number on the right, the room runs from 0 to 160.
    // Content of 100 is centred at 50 and ends at 150, so it stays; content of 140 would run from
    // 30 to 170, so it is centred in the room instead and starts at 10.
    if (!abs_fits(x, low) || !abs_fits(high, x + content_width))
        x = low + (high - low - content_width) * 0.5;

    // How far the lines have moved down inside the resized frame; the number's baseline is worked
    // out from it below.
    AbsLength d;
    if (vertical == VAlignment::Horizon && n >= 2) {
        // Several lines with a number at the middle: the frame grows if the number is higher, with
        // the lines centred in it. The returned offset is the distance they moved.
        const Point moved = frame_resize(frame, {width, abs_max(frame.size().y, number.size().y)},
                                         FixedAlignment::Start, FixedAlignment::Center);
        d = moved.y;
    } else {
        // With fewer than two lines the vertical alignment makes no difference: the number shares
        // the line's baseline, so the frame may have to grow at both ends. A line with ascent 7
        // and descent 2 beside a number with ascent 9 and descent 3 gains 2 above and 1 below, for
        // a height of 12.
        const bool top_side = vertical == VAlignment::Top || n < 2;
        const bool bottom_side = vertical == VAlignment::Bottom || n < 2;
        const AbsLength top = top_side ? abs_max(AbsLength(), number_ascent - first_ascent) : AbsLength();
        const AbsLength bottom = bottom_side ? number_descent - (last_height - last_ascent) : AbsLength();
        frame_resize(frame, {width, frame.size().y + top + abs_max(AbsLength(), bottom)}, FixedAlignment::Start,
                     FixedAlignment::Start);
        frame_translate(frame, Point{AbsLength(), top});
        d = top;
    }
    // Moves the lines only, because the number is not in the frame yet.
    frame_translate(frame, Point{x, AbsLength()});
    const AbsLength number_x = side == NumberSide::Start ? AbsLength() : frame.size().x - number.size().x;
    AbsLength y;
    // At the top, or with fewer than two lines, the number sits on the first line's baseline; at
    // the bottom it sits on the last line's; otherwise it is centred in the height.
    if (vertical == VAlignment::Top || n < 2)
        y = first_y + d + first_ascent - number_ascent;
    else if (vertical == VAlignment::Bottom)
        y = last_y + d + last_ascent - number_ascent;
    else
        y = (frame.size().y - number.size().y) * 0.5;
    frame_push_frame(frame, Point{number_x, y}, number);
    return frame;
}

// Lays out the body as a row, stacks it into lines, splits these over the regions and gives one
// frame for each piece. The number is laid out once, after the split, and the same frame is used
// for each piece that carries it. Calling this with an inline equation is an internal fault, not a
// reported error.
diag::SourceResult<Fragment> layout_equation_block(const fnd::Content& equation, fnd::EngineContext& engine,
                                                   intro::LocationSplitter& locator, const fnd::StyleChain& styles,
                                                   const LayoutRegions& regions)
{
    const auto scope = utils::timing_scope_if_enabled("layout_equation_block", equation.span().raw());
    if (!equation_is_block(equation, styles))
        throw utils::InternalFault("assertion failed: elem.block.get(styles)");
    // The body sees the full region height, not what is left of the current one, so relative sizes
    // in it do not depend on where the equation falls.
    const Region region{{regions.size.x, regions.full}, {false, false}};
    auto setup = equation_setup(equation, engine, styles);
    if (!setup)
        return std::unexpected(std::move(setup).error());
    // From here on `chain` is used in place of `styles`, so the body, the alignment, the leading
    // and the number are all resolved with the font's script percentages in place.
    const fnd::StyleChain chain = styles.chain(setup->script);
    auto row = equation_row(equation, *setup, engine, locator, chain, region);
    if (!row)
        return std::unexpected(std::move(row).error());
    MathLineStack stack = math_run_stack_lines(std::move(*row), chain);

    std::vector<MathLineStack> pieces;
    if (equation_breakable(chain) == std::optional<bool>(false))
        pieces.push_back(std::move(stack));
    else
        pieces = equation_split(std::move(stack), regions);

    // `start` is kept next to the alignment because content that is too wide falls back to it. The
    // paragraph leading becomes the space between the equation and a number on its own line.
    const EquationPlacement placement{equation_align_x(chain), resolve_horizontal(HAlignment::Start, chain),
                                      regions.size.x,
                                      text::resolve_length(model::get_par_leading(chain), chain)};
    // Looking at the first piece is enough, since the pieces share the stack's width; this also
    // keeps the warning to one per layout.
    if (!pieces.empty() && equation_overflows(pieces.front().size.x, regions.size.x))
        equation_overflow_warning(engine, equation, pieces.front().size.x - regions.size.x);

    Fragment out;
    const intro::RefNumbering* numbering = equation_numbering(equation, chain);
    if (numbering == nullptr) {
        for (MathLineStack& piece : pieces)
            out.frames.push_back(equation_piece_frame(std::move(piece), placement));
        return out;
    }
    // The counter is read at the equation's location, so a numbered equation without one cannot go
    // on and ends in an error.
    if (!equation.location())
        return std::unexpected(
            diag::hinted_error_at(equation.span(), diag::internal_error("a numbered equation without its location")));
    const intro::CounterSubject counter = equation_counter(equation);
    auto shown = intro::counter_display_content(counter, engine, intro::introspector_of(engine),
                                                *equation.location(), chain, *numbering);
    if (!shown)
        return std::unexpected(std::move(shown).error());
    fnd::Content number = std::move(*shown);
    // Number content without a span of its own takes the equation's.
    if (number.span().is_detached())
        number = number.spanned(equation.span());
    // Tagged as the equation's label, apart from the formula it numbers.
    number = fnd::mark_label(std::move(number));
    platform::memo::SipHasher empty;
    empty.write_u8(0);
    // The number gets a locator split off the equation's after the body has used that locator. The
    // key is hashed from a fixed byte, so it does not depend on what the number shows.
    const intro::LocationSource source = locator.next(empty.finish128());
    intro::LocationSplitter number_locator(source);
    // The number is laid out against the full region height, so little room left in the current
    // region does not affect it.
    LayoutRegions number_regions;
    number_regions.size = {regions.size.x, regions.full};
    number_regions.full = regions.full;
    auto number_fragment = flow::layout_fragment(engine, number, number_locator, chain, number_regions);
    if (!number_fragment)
        return std::unexpected(std::move(number_fragment).error());
    const Frame number_frame = fragment_into_frame(std::move(*number_fragment));
    // The room kept for the number is its width and half an em: a number 20pt wide in 10pt text
    // takes 25pt.
    const AbsLength gap = number_frame.size().x + text::resolve_em(Em(0.5), chain);

    // The number's side follows the text direction: `start` is the right edge in
    // right-to-left text, `left` is the left edge in any.
    const Alignment number_align = equation_number_align(equation, chain);
    // An unset horizontal alignment means the end: the right edge in left-to-right text and the
    // left edge in right-to-left text. NumberSide names the physical edge, with Start as the left.
    const NumberSide side = resolve_horizontal(number_align.x().value_or(HAlignment::End), chain) == FixedAlignment::Start
                                ? NumberSide::Start
                                : NumberSide::End;
    const VAlignment vertical = number_align.y().value_or(VAlignment::Horizon);
    const std::size_t count = pieces.size();
    for (MathLineStack& piece : pieces) {
        // An empty piece only holds the place of a skipped region and gets no number, unless it is
        // the sole piece. When an equation is split, each piece with lines carries the number.
        if (!piece.lines.empty() || count == 1)
            out.frames.push_back(place_equation_number(std::move(piece), number_frame, side, vertical, placement, gap));
        else
            out.frames.push_back(equation_piece_frame(std::move(piece), placement));
    }
    return out;
}

// Gives the paragraph a list of items, then adjusts the height of each frame among them so that a
// slightly tall formula does not push the lines of text apart.
diag::SourceResult<std::vector<MathLineItem>> layout_equation_inline(const fnd::Content& equation,
                                                                     fnd::EngineContext& engine,
                                                                     intro::LocationSplitter& locator,
                                                                     const fnd::StyleChain& styles, Size region)
{
    const auto scope = utils::timing_scope_if_enabled("layout_equation_inline", equation.span().raw());
    if (equation_is_block(equation, styles))
        throw utils::InternalFault("assertion failed: !elem.block.get(styles)");
    auto setup = equation_setup(equation, engine, styles);
    if (!setup)
        return std::unexpected(std::move(setup).error());
    const fnd::StyleChain chain = styles.chain(setup->script);
    auto row = equation_row(equation, *setup, engine, locator, chain, Region{region, {false, false}});
    if (!row)
        return std::unexpected(std::move(row).error());
    std::vector<MathLineItem> items;
    // A body with line breaks of its own becomes one boxed frame, a single item for the paragraph;
    // a single-line body is handed over as separate items.
    if (math_run_is_multiline(*row))
        items.emplace_back(piece_into_frame(layout_math_boxed(std::move(*row), chain)));
    else
        items = math_run_into_line_items(std::move(*row));

    // The part of the leading, seven tenths, that a formula may reach into before its line has to
    // grow.
    const AbsLength slack = text::resolve_length(model::get_par_leading(chain), chain) * 0.7;
    const AbsLength size = text::resolve_length(text::get_text_size(chain), chain);
    const auto top_edge = text::text_style<text::TopEdgeSetting, "top-edge", &text::detail::cap_height>(chain);
    const auto bottom_edge = text::text_style<text::BottomEdgeSetting, "bottom-edge", &text::detail::baseline>(chain);
    const text::TextEdges edges = text::font_text_edges(setup->font, top_edge, bottom_edge, size, std::nullopt);
    for (MathLineItem& item : items) {
        Frame* frame = std::get_if<Frame>(&item);
        // Items that hold no frame have no height to adjust.
        if (frame == nullptr)
            continue;
        const AbsLength own_ascent = equation_ascent(*frame);
        const AbsLength own_descent = frame->size().y - own_ascent;
        // The frame reports at least the text's own edge, and beyond that only what exceeds the
        // slack. With a text edge of 7 and a slack of 4.5, an ascent of 12 is reported as 7.5 and
        // the top 4.5 sticks out of the frame; an ascent of 5 is raised to 7.
        const AbsLength ascent = abs_max(edges.top, own_ascent - slack);
        const AbsLength descent = abs_max(edges.bottom, own_descent - slack);
        // The content moves by the same amount as the ascent changed, so its baseline lies
        // `ascent` below the new top edge; changing the size alone would set the formula off the
        // text's baseline.
        frame_translate(*frame, Point{AbsLength(), ascent - own_ascent});
        frame->set_size({frame->size().x, ascent + descent});
    }
    return items;
}

} // namespace tessary::layout::math
