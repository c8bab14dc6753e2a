// run.cpp - math runs: class spacing, frames, stacked lines and line items.
#include "tessary/layout/math/run.hpp"

#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <cmath>
#include <optional>

namespace tessary::layout::math {

namespace fnd = foundations;

namespace {

bool run_is_weak_spacing(const MathPiece& piece) noexcept
{
    const auto* s = piece.as<SpacingPiece>();
    return s != nullptr && s->weak;
}

// A piece without a math size counts as not script, so the class gaps below still apply to it.
bool run_is_script(const MathPiece& piece) noexcept
{
    const auto size = piece.math_size();
    return size && math_size_is_script(*size);
}

// A spacing piece of the amount at the piece's font size.
MathPiece run_class_space(double em, const MathPiece& at)
{
    // A piece that reports no font size gets a gap of zero. The gap is strong, so math_run_new
    // neither merges it with a weak neighbour nor trims it at the end of the run.
    const double raw = em * at.font_size().value_or(AbsLength()).to_raw();
    return SpacingPiece{AbsLength::raw(std::isfinite(raw) ? raw : 0.0), false};
}

bool run_is_spaced(const MathPiece& piece) noexcept
{
    if (piece.math_class() == MathClass::Fence)
        return true;
    const auto* f = piece.as<FramePiece>();
    return f != nullptr && f->boxed && (f->math_class == MathClass::Normal || f->math_class == MathClass::Alphabetic);
}

// Picks the gap for two neighbours by the first rule that matches, so the order of the tests
// decides. Relations come before binary signs: a binary sign next to a full-size relation gets the
// thick gap, not the medium one. A gap is sized by the piece whose class asked for it, and a
// script-size piece asks for none, which lets the pair fall through to the later rules.
std::optional<MathPiece> run_spacing_between(const MathPiece& l, const MathPiece& r, std::optional<MathPiece> space)
{
    using C = MathClass;
    const C lc = l.math_class();
    const C rc = r.math_class();
    if (rc == C::Punctuation)
        return std::nullopt;
    if (lc == C::Punctuation && !run_is_script(l))
        return run_class_space(math_thin_space, l);
    if (lc == C::Opening || rc == C::Closing)
        return std::nullopt;
    if (lc == C::Relation && rc == C::Relation)
        return std::nullopt;
    if (lc == C::Relation && !run_is_script(l))
        return run_class_space(math_thick_space, l);
    if (rc == C::Relation && !run_is_script(r))
        return run_class_space(math_thick_space, r);
    if (lc == C::Binary && !run_is_script(l))
        return run_class_space(math_medium_space, l);
    if (rc == C::Binary && !run_is_script(r))
        return run_class_space(math_medium_space, r);
    if (lc == C::Large && (rc == C::Opening || rc == C::Fence))
        return std::nullopt;
    if (lc == C::Large)
        return run_class_space(math_thin_space, l);
    if (rc == C::Large)
        return run_class_space(math_thin_space, r);
    // Only here can a SpacePiece from the source survive. For a pair caught by an earlier rule, or
    // with neither side spaced, it is dropped.
    if (run_is_spaced(l) || run_is_spaced(r))
        return space;
    return std::nullopt;
}

} // namespace

// The maximum starts at zero, so an empty row has no ascent and a piece lying wholly below the
// baseline cannot make it negative. The descent works the same way.
AbsLength MathPieceRow::ascent() const noexcept
{
    AbsLength out;
    for (const MathPiece& p : pieces)
        if (p.has_extent())
            out = abs_max(out, p.ascent());
    return out;
}

AbsLength MathPieceRow::descent() const noexcept
{
    AbsLength out;
    for (const MathPiece& p : pieces)
        if (p.has_extent())
            out = abs_max(out, p.descent());
    return out;
}

AbsLength MathPieceRow::width() const noexcept
{
    AbsLength out;
    for (const MathPiece& p : pieces)
        out = out + p.width();
    return out;
}

AbsLength math_run_descent(const MathPieceRow& row) noexcept { return row.descent(); }

// Builds the final row in one pass: collapses weak spacing, settles whether a Vary sign is binary,
// and inserts class gaps between neighbours. The gaps are stored as ordinary pieces, so the later
// width sums and frame building need no knowledge of classes.
MathPieceRow math_run_new(std::vector<MathPiece> pieces)
{
    std::vector<MathPiece> out;
    out.reserve(pieces.size());
    // Index in out of the latest piece that takes part in class spacing. It is an index and not a
    // pointer because inserted gaps can push out past its reserved capacity and reallocate it.
    std::optional<std::size_t> last;
    std::optional<MathPiece> space;
    for (MathPiece& piece : pieces) {
        if (auto* spacing = piece.as<SpacingPiece>()) {
            // Explicit spacing replaces the class gap: with no left neighbour remembered, the next
            // piece gets no automatic gap, and a Vary sign after it stays as it is.
            last.reset();
            space.reset();
            if (spacing->weak) {
                // Weak spacing vanishes at the start of the run, and of several in a row only the
                // largest amount stays: 3pt followed by 5pt leaves one piece of 5pt.
                if (out.empty())
                    continue;
                if (run_is_weak_spacing(out.back())) {
                    SpacingPiece& kept = *out.back().as<SpacingPiece>();
                    kept.amount = abs_max(kept.amount, spacing->amount);
                    continue;
                }
            }
            out.push_back(std::move(piece));
            continue;
        }
        if (piece.is<SpacePiece>()) {
            // The space is held back until the right neighbour is known. Without a left neighbour
            // it is dropped at once.
            if (last)
                space = std::move(piece);
            continue;
        }
        if (piece.is<LinebreakPiece>()) {
            out.push_back(std::move(piece));
            last.reset();
            space.reset();
            continue;
        }
        // Align points and tags leave last and space alone, so the pieces on either side of them
        // are still spaced as neighbours.
        if (piece.is<AlignPointPiece>() || piece.is<TagPiece>()) {
            out.push_back(std::move(piece));
            continue;
        }
        // A glyph or a frame.
        if (piece.math_class() == MathClass::Vary && last) {
            // A sign is binary only after something it can join to. In "a - b" the minus follows a
            // letter and turns Binary, while in "= - b" it follows a relation and keeps its class,
            // so it sits tight against b.
            const MathClass before = out[*last].math_class();
            if (before == MathClass::Normal || before == MathClass::Alphabetic || before == MathClass::Closing ||
                before == MathClass::Fence)
                piece.set_class(MathClass::Binary);
        }
        // A placed frame is invisible to spacing: last is not moved to it, so the pieces around it
        // are spaced as if they touched.
        if (const auto* f = piece.as<FramePiece>(); f != nullptr && f->from_place) {
            out.push_back(std::move(piece));
            continue;
        }
        if (last) {
            // Moving from an optional leaves it engaged, so space has to be reset by hand or a
            // stale one would be offered to the next pair.
            std::optional<MathPiece> pending = std::move(space);
            space.reset();
            // The gap goes directly after the left piece, ahead of any align point or tag in
            // between. For "a &= b" the row becomes a, gap, align point, =, so the gap counts
            // towards the column left of the point.
            if (auto spacing = run_spacing_between(out[*last], piece, std::move(pending)))
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(*last + 1), std::move(*spacing));
        }
        last = out.size();
        out.push_back(std::move(piece));
    }
    if (!out.empty() && run_is_weak_spacing(out.back()))
        out.pop_back();
    return MathPieceRow{std::move(out)};
}

// Returns the side for the column being entered and flips it for the next one. A side that is
// neither Left nor Right stays the same throughout.
AlignmentAlternation::Side AlignmentAlternation::next() noexcept
{
    const Side current = m_side;
    if (m_side == Side::Left)
        m_side = Side::Right;
    else if (m_side == Side::Right)
        m_side = Side::Left;
    return current;
}

// Measures the columns between align points over all rows and returns their right edges as running
// sums. Rows with column widths 10, 5 and 6, 9 give widths 10, 9, points 10, 19 and a total width
// of 19.
MathAlignments column_alignments(const std::vector<MathPieceRow>& rows)
{
    std::vector<AbsLength> widths;
    AbsLength pending;
    for (const MathPieceRow& row : rows) {
        AbsLength w;
        std::size_t k = 0;
        for (const MathPiece& piece : row.pieces) {
            if (piece.is<AlignPointPiece>()) {
                if (k < widths.size())
                    widths[k] = abs_max(widths[k], w);
                else
                    widths.push_back(abs_max(w, pending));
                w = AbsLength();
                ++k;
                continue;
            }
            w = w + piece.width();
        }
        // A row without align points met before any column exists only raises pending, which is
        // then the least width for each column opened later. If no row has an align point, pending
        // is the widest row and becomes the total width.
        if (widths.empty())
            pending = abs_max(pending, w);
        else if (k < widths.size())
            widths[k] = abs_max(widths[k], w);
        else
            widths.push_back(abs_max(w, pending));
    }
    MathAlignments out;
    AbsLength sum;
    for (const AbsLength w : widths) {
        sum = sum + w;
        out.points.push_back(sum);
    }
    out.width = out.points.empty() ? pending : out.points.back();
    return out;
}

// Sets the pieces on a common baseline and moves x at each align point. With points 10, 19 and a
// row of column widths 6, 9 that starts on the Right side, x starts at 4, the align point sets it
// to 10, and the frame ends at 19. With no points the pieces simply follow one another.
Frame math_run_into_frame(MathPieceRow row, const std::vector<AbsLength>& points, AlignmentAlternation alternation)
{
    using Side = AlignmentAlternation::Side;
    const AbsLength ascent = row.ascent();
    const AbsLength descent = row.descent();
    Frame frame = frame_new({AbsLength(), ascent + descent});
    frame.set_baseline(ascent);

    std::vector<AbsLength> widths;
    if (!points.empty()) {
        widths.emplace_back();
        for (const MathPiece& piece : row.pieces) {
            if (piece.is<AlignPointPiece>())
                widths.emplace_back();
            else
                widths.back() = widths.back() + piece.width();
        }
    }
    AbsLength x;
    // next() stands first in the condition so that the first column uses up its side even when
    // there are no points; the align points below then continue from the opposite side.
    if (alternation.next() == Side::Right && !points.empty() && !widths.empty())
        x = points[0] - widths[0];
    std::size_t j = 0;
    for (MathPiece& piece : row.pieces) {
        if (piece.is<AlignPointPiece>()) {
            ++j;
            const Side side = alternation.next();
            // A right-aligned column ends at its own edge, points[j], and a left-aligned one
            // begins at the edge of the column before it. That makes a Right and Left pair meet at
            // the align point.
            if (j < points.size() && j < widths.size())
                x = side == Side::Right ? points[j] - widths[j] : points[j - 1];
            continue;
        }
        // Width and ascent have to be read before the piece is moved into its frame.
        const AbsLength width = piece.width();
        const Point position{x, ascent - piece.ascent()};
        frame_push_frame(frame, position, piece_into_frame(std::move(piece)));
        x = x + width;
    }
    frame.set_size({x, frame.size().y});
    return frame;
}

// Splits at line breaks and returns at least one row, which is empty for an empty run. Only one
// empty row is removed from the end, so two trailing breaks still leave an empty last row;
// math_run_stack_lines skips that one.
std::vector<MathPieceRow> math_run_rows(MathPieceRow row)
{
    std::vector<MathPieceRow> rows(1);
    for (MathPiece& piece : row.pieces) {
        if (piece.is<LinebreakPiece>()) {
            rows.emplace_back();
            continue;
        }
        rows.back().pieces.push_back(std::move(piece));
    }
    // A line break at the very end opens no line of its own.
    if (rows.size() > 1 && rows.back().pieces.empty())
        rows.pop_back();
    return rows;
}

MathLineStack math_run_stack_lines(MathPieceRow row, const fnd::StyleChain& styles)
{
    std::vector<MathPieceRow> rows = math_run_rows(std::move(row));
    // The columns need every row, so they are measured before the loop below starts to move rows
    // away.
    const MathAlignments alignments = column_alignments(rows);
    const AbsLength leading = math_size_is_script(get_equation_math_size(styles))
                                  ? text::resolve_em(Em(0.25), styles)
                                  : text::resolve_length(model::get_par_leading(styles), styles);
    const FixedAlignment align = resolve_alignment(align_in_chain(styles), styles).x;

    MathLineStack stack;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 1 == rows.size() && rows[i].pieces.empty())
            break;
        Frame line = math_run_into_frame(std::move(rows[i]), alignments.points,
                                         AlignmentAlternation(AlignmentAlternation::Side::Right));
        // Leading goes between lines only. Lines of height 10 and 8 with a leading of 3 start at 0
        // and 13 and give a stack 21 high.
        if (i > 0)
            stack.size.y = stack.size.y + leading;
        AbsLength x;
        if (alignments.points.empty() && align != FixedAlignment::Start)
            x = (alignments.width - line.size().x) * (align == FixedAlignment::Center ? 0.5 : 1.0);
        stack.size.x = abs_max(stack.size.x, line.size().x);
        const Point position{x, stack.size.y};
        stack.size.y = stack.size.y + line.size().y;
        stack.lines.emplace_back(std::move(line), position);
    }
    return stack;
}

// Sets no baseline on the frame; layout_root, for one, sets its own when the radicand has several
// lines.
Frame math_line_stack_build(MathLineStack stack)
{
    Frame frame = frame_new(stack.size);
    for (auto& [line, position] : stack.lines)
        frame_push_frame(frame, position, std::move(line));
    return frame;
}

bool math_run_is_multiline(const MathPieceRow& row) noexcept
{
    // The last piece is not tested, so a break at the very end does not count, in line with
    // math_run_rows. Writing i + 1 < size also keeps an empty row from wrapping the unsigned
    // subtraction.
    for (std::size_t i = 0; i + 1 < row.pieces.size(); ++i)
        if (row.pieces[i].is<LinebreakPiece>())
            return true;
    return false;
}

MathPiece layout_math_boxed(MathPieceRow row, const fnd::StyleChain& styles)
{
    // A lone piece is returned unwrapped, so it keeps its class and a glyph can still be stretched
    // by the caller.
    if (row.pieces.size() == 1)
        return std::move(row.pieces.front());
    bool textual = true;
    bool breaks = false;
    for (const MathPiece& piece : row.pieces) {
        if ((piece.is<GlyphPiece>() || piece.is<FramePiece>()) && !piece.is_text_like())
            textual = false;
        if (piece.is<LinebreakPiece>())
            breaks = true;
    }
    Frame frame = breaks ? math_line_stack_build(math_run_stack_lines(std::move(row), styles))
                         : math_run_into_frame(std::move(row), {}, AlignmentAlternation(AlignmentAlternation::Side::Right));
    FramePiece piece = new_frame_piece(styles, std::move(frame));
    piece.textual = textual;
    return piece;
}

// Cuts an inline equation into frames after binary signs and relations, with weak spacing between
// them. The pieces a, gap, +, gap, b become a frame holding a, gap and +, then the second gap as
// weak spacing, then a frame holding b.
std::vector<MathLineItem> math_run_into_line_items(MathPieceRow row)
{
    std::vector<MathLineItem> items;
    Frame line = frame_new({});
    AbsLength x, line_ascent, line_descent;
    bool after_break = false;
    bool line_empty = true;
    // While a line is being filled its ascent is not yet known, so pieces are placed around a
    // baseline at y = 0. This shifts them down by the final ascent: in a line of ascent 10, a
    // piece of ascent 7 moves from -7 to 3.
    auto finish = [&](Frame& done) {
        done.set_size({x, line_ascent + line_descent});
        done.set_baseline(AbsLength());
        frame_translate(done, Point{AbsLength(), line_ascent});
    };
    auto is_space = [](const MathPiece& p) { return p.is<SpacingPiece>() || p.is<SpacePiece>(); };
    for (std::size_t i = 0; i < row.pieces.size(); ++i) {
        MathPiece& piece = row.pieces[i];
        const MathPiece* next = i + 1 < row.pieces.size() ? &row.pieces[i + 1] : nullptr;
        if (after_break && is_space(piece)) {
            items.emplace_back(MathWeakSpacing{piece.width()});
            continue;
        }
        const MathClass cls = piece.math_class();
        line_ascent = abs_max(line_ascent, piece.ascent());
        line_descent = abs_max(line_descent, piece.descent());
        const AbsLength width = piece.width();
        const AbsLength ascent = piece.ascent();
        frame_push_frame(line, Point{x, -ascent}, piece_into_frame(std::move(piece)));
        x = x + width;
        bool breaks = false;
        if (next == nullptr) {
            breaks = cls == MathClass::Binary || cls == MathClass::Relation;
        } else {
            const MathClass nc = next->math_class();
            // No cut is made before a closing piece, nor between two relations in a row.
            breaks = (cls == MathClass::Binary && nc != MathClass::Closing) ||
                     (cls == MathClass::Relation && nc != MathClass::Closing && nc != MathClass::Relation);
        }
        if (!breaks) {
            after_break = false;
            line_empty = false;
            continue;
        }
        // finish reads x and both line extents by reference, so it has to run before they are
        // reset for the next line.
        finish(line);
        items.emplace_back(std::move(line));
        line = frame_new({});
        line_ascent = line_descent = AbsLength();
        // Frames are always separated by a spacing item. If no space follows the operator, one of
        // zero width takes its place.
        if (next != nullptr && !is_space(*next))
            items.emplace_back(MathWeakSpacing{AbsLength()});
        x = AbsLength();
        after_break = true;
        line_empty = true;
    }
    if (!line_empty) {
        finish(line);
        items.emplace_back(std::move(line));
    }
    // An empty row still yields one item, an empty frame, so callers never get an empty list.
    if (items.empty())
        items.emplace_back(frame_new({}));
    return items;
}

} // namespace tessary::layout::math
