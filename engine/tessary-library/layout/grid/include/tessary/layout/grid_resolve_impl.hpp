// grid_resolve_impl.hpp - the resolution of a grid's or a table's children into the cell
// grid, written once for both families. `K` names the element types and the names of the
// timing scope and of the trace entry:
//   K::Elem, K::Cell, K::Header, K::Footer, K::HLine, K::VLine, K::timing, K::trace,
//   K::family() (the member elements), K::Child (the child type with kind and content).
// Every field is read as any element's is (get_field): the element's own value, else the
// styles', else the default its declaration gives, folded where the field folds.
//
// Positions are counted in cells (no gutter tracks) until the cell grid is built.
#pragma once

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/trace_errors.hpp"
#include "tessary/foundations/calls/engine_spans.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/elements/internal_member.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/geometry/alignment_fold.hpp"
#include "tessary/layout/grid_elems.hpp"
#include "tessary/layout/grid_resolve.hpp"
#include "tessary/text/lang_dir.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/bitset.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <algorithm>
#include <limits>

namespace tessary::layout::grid_resolve {

namespace fnd = tessary::foundations;
using u64 = std::uint64_t;

// Turns the children of a grid or table into a cell grid in one pass, with each failure tied to a
// source position. A resolver walks the children in order and gives each cell a slot in a
// row-major list, its row being slot / columns. Headers and footers open a group with a cursor of
// its own, and lines wait in pending lists because their indices can be checked only against the
// final row count. Each cell's fill, alignment, inset and strokes are settled as it is placed. The
// finish then fills empty slots, sorts the lines by index, closes the row groups and builds the
// result.
inline diag::Diagnostics failure(syntax::Span span, std::string message, std::string_view hint = {})
{
    diag::HintedString error{utils::SharedText(std::move(message))};
    if (!hint.empty())
        error.push_hint(utils::SharedText(std::string(hint)));
    return diag::hinted_error_at(span, std::move(error));
}

// Both helpers return true when the 64-bit result wraps, and then `out` holds the wrapped number,
// so a caller tests the result before using it. The operands are taken by value, which lets a
// caller pass the same variable as operand and as `out`.
inline bool add_overflows(u64 a, u64 b, u64& out) { return __builtin_add_overflow(a, b, &out); }
inline bool mul_overflows(u64 a, u64 b, u64& out) { return __builtin_mul_overflow(a, b, &out); }

// A line as it was read, kept until the final row count is known. The span is held so that a bad
// index found in collect() can still be reported at the line's own source.
struct PendingLine {
    Line line;
    syntax::Span span = syntax::Span::detached();
    // Set for a horizontal line without a `y` of its own; close_group() may move such a line to
    // the group's first row, while a line with a given row stays where it was put.
    bool auto_index = false;
};

// The state of the header or footer being read. It exists from open_group() to close_group(), and
// while it exists the group's cursor stands in for the grid's.
struct OpenGroup {
    bool is_header = true;
    std::uint32_t level = 1;
    bool repeat = true;
    syntax::Span span = syntax::Span::detached();
    // The rows the group's cells cover so far, from the first up to but not including the second;
    // unset until a cell is placed.
    std::optional<std::pair<u64, u64>> range;
    // The lowest row the group may take. Cells placed above it are refused.
    u64 first_row = 0;
    u64 auto_pos = 0;
    bool had_auto_cell = false;
    // The group's top lines are the entries of m_hlines from this index up to top_lines_to. The
    // upper bound is fixed when the first cell placed by the cursor arrives; if none does, it is
    // the list's size at closing.
    std::size_t top_lines_from = 0;
    std::optional<std::size_t> top_lines_to;
};

// The footer in cell rows, with its span for the later check that it ends at the last row. Gutter
// tracks are counted in finish_row_groups().
struct FooterSoFar {
    syntax::Span span = syntax::Span::detached();
    Footer footer;
    bool repeat = true;
};

// --- strokes ---
//
// The grid's and each cell's strokes are resolved against the styles into open strokes
// (absolute lengths, unset parts kept) and fold as shared records; a side is made fixed
// only once its fold is done, so what the cell leaves open comes from the grid first and
// from the defaults of strokes last.

// One side while cells are resolved: unset, none, or an open stroke.
using OpenSide = std::optional<std::optional<OpenStroke>>;
using OpenSides = Sides<OpenSide>;

// A side of the grid's stroke: open, for the folds under the cells' own strokes, and its
// drawable form, made once and shared by every cell that leaves the side to the grid.
struct GridSide {
    OpenSide open;
    DrawnStroke drawn;
};
using GridSides = Sides<GridSide>;

// Maps a given side to three states that must stay apart: not given (outer optional empty), given
// as none (outer set, inner empty), and a stroke with its lengths resolved. The first lets the
// grid's side through, the second blocks it.
inline OpenSide open_side(const std::optional<SideStroke>& given, const fnd::StyleChain& styles)
{
    if (!given)
        return std::nullopt;
    // This returns an outer optional that holds an empty inner one. Returning nullopt here would
    // mean "not given", and the grid's stroke would show where the cell asked for none.
    if (!*given)
        return std::optional<OpenStroke>();
    return std::optional<OpenStroke>(OpenStroke::make(text::resolve_stroke(**given, styles)));
}

inline OpenSides open_sides(const StrokeSides& sides, const fnd::StyleChain& styles)
{
    return {open_side(sides.left, styles), open_side(sides.top, styles), open_side(sides.right, styles),
            open_side(sides.bottom, styles)};
}

// Unset and none both draw nothing, so the two states merge here; that is why the open side is
// kept beside the drawn one wherever a fold may still follow.
inline DrawnStroke drawn_of(const OpenSide& side)
{
    if (!side || !*side)
        return std::nullopt;
    return fixed_shared(***side);
}

// Sides given alike (one stroke for all four, as a single value gives) share one record.
inline GridSides grid_sides(const StrokeSides& sides, const fnd::StyleChain& styles)
{
    // Pointers to the four sides in the order in which the result is assembled below.
    const std::optional<SideStroke>* given[] = {&sides.left, &sides.top, &sides.right, &sides.bottom};
    GridSide out[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // Finds the first earlier side equal to this one; with no match the search ends at `i`
        // itself. For left = right and top = bottom, side 2 finds 0 and side 3 finds 1, so two
        // strokes are resolved instead of four.
        const std::size_t same = static_cast<std::size_t>(
            std::find_if(given, given + i, [&](const auto* earlier) { return *earlier == *given[i]; }) - given);
        if (same < i) {
            out[i] = out[same];
            continue;
        }
        const OpenSide open = open_side(*given[i], styles);
        out[i] = GridSide{open, drawn_of(open)};
    }
    return {out[0], out[1], out[2], out[3]};
}

// One side of a finished cell: the cell's own side folded over the grid's.
struct FinishedSide {
    OpenSide open;
    DrawnStroke drawn;
    bool own = false;  // the cell's own stroke supplied it (a side it sets to none does not)
};

inline FinishedSide finish_side(OpenSide own, const GridSide& grid)
{
    // The cell says nothing about the side, so the grid's open and drawn forms are taken over as
    // they are, without making a new drawable stroke.
    if (!own)
        return {grid.open, grid.drawn, false};
    // An explicit none removes the grid's stroke from this side and does not count as a stroke the
    // cell supplied.
    if (!*own)
        return {std::move(own), std::nullopt, false};
    // The cell's stroke is folded over the grid's only where the grid has one. With the grid's
    // side unset or none, the cell's stroke goes straight to fixed_shared().
    OpenStroke stroke = std::move(**own);
    if (grid.open && *grid.open)
        stroke = shared_stroke_fold(std::move(stroke), **grid.open);
    DrawnStroke drawn = fixed_shared(*stroke);
    return {OpenSide(std::optional<OpenStroke>(std::move(stroke))), std::move(drawn), true};
}

// An open stroke as a field of the completed cell holds it: its lengths absolute, kept as
// lengths so that it reads back as a stroke; unset parts stay unset.
inline visualize::StrokeValue stroke_value_of(const text::ResolvedStroke& abs)
{
    // The lengths are already absolute, so the font-relative part is zero.
    auto length = [](AbsLength l) { return Length{l, Em()}; };
    visualize::StrokeValue out;
    out.paint = abs.paint;
    if (abs.thickness)
        out.thickness = length(*abs.thickness);
    out.cap = abs.cap;
    out.join = abs.join;
    // The dash has three states as well: unset, explicitly none, and a pattern.
    if (abs.dash) {
        if (!*abs.dash) {
            // Emplacing nullopt sets the outer optional with nothing inside, which reads as "no
            // dash"; assigning nullopt would leave the dash unset instead.
            out.dash.emplace(std::nullopt);
        } else {
            fnd::DashPattern<Length> pattern;
            pattern.array.reserve((*abs.dash)->array.size());
            // An entry that stands for the line's width has no length to convert, so it is tested
            // for before the length is read.
            for (const fnd::DashLength<AbsLength>& entry : (*abs.dash)->array)
                pattern.array.push_back(entry.is_line_width() ? fnd::DashLength<Length>::line_width()
                                                              : fnd::DashLength<Length>{length(*entry.length)});
            pattern.phase = length((*abs.dash)->phase);
            out.dash.emplace(std::move(pattern));
        }
    }
    out.miter_limit = abs.miter_limit;
    return out;
}

// A side neither the cell nor the grid specifies is not drawn: it reads back as none.
inline std::optional<SideStroke> field_side(const OpenSide& side)
{
    if (!side || !*side)
        return SideStroke();
    return SideStroke(stroke_value_of(***side));
}

// What each cell's properties read.
struct Context {
    std::span<const Sizing> rows;
    std::span<const Sizing> row_gutter;
    CellFill fill;
    CellAlign align;
    CellInset inset;
    CellStroke stroke;
    fnd::EngineContext* engine;
    const fnd::StyleChain* styles;
    // The grid's stroke resolved once when it is one value (one entry) or a list (one per
    // column); a function's strokes are resolved cell by cell.
    std::vector<GridSides> strokes;
};

// One grid setting for the cell at (x, y).
template <typename T>
diag::SourceResult<T> per_cell(const fnd::PerCell<T>& setting, Context& ctx, u64 x, u64 y)
{
    // A setting is one value, a list cycled by column, or a function of the column and row. With a
    // list of three, column 5 takes entry 5 % 3 = 2; an empty list gives a default-made value,
    // which also avoids a modulo by zero.
    if (const T* one = setting.single())
        return *one;
    if (const auto* list = setting.list())
        return list->empty() ? T{} : (*list)[x % list->size()];
    // With the single value and the list ruled out, the setting is a function. It gets the column
    // first, then the row, both from zero and without gutter tracks; a result of the wrong type is
    // reported at the function's span.
    const fnd::Func& func = *setting.func();
    fnd::Arguments args(func.span());
    args.push_positional(fnd::Value(static_cast<std::int64_t>(x)), func.span());
    args.push_positional(fnd::Value(static_cast<std::int64_t>(y)), func.span());
    fnd::Value given = TESSARY_TRY(fnd::func_call(func, *ctx.engine, std::move(args)));
    return diag::result_at(fnd::cast_value<T>(std::move(given)), func.span());
}

inline std::vector<GridSides> grid_strokes(const CellStroke& stroke, const fnd::StyleChain& styles)
{
    // Stays empty both for an empty list and for a function, so grid_stroke_at() has to ask for a
    // function before it takes an empty vector to mean an empty list.
    std::vector<GridSides> out;
    if (const StrokeSides* one = stroke.single())
        out.push_back(grid_sides(*one, styles));
    else if (const auto* list = stroke.list())
        for (const StrokeSides& sides : *list)
            out.push_back(grid_sides(sides, styles));
    return out;
}

// The grid's stroke for the cell at (x, y); an empty list leaves every side unset.
inline diag::SourceResult<GridSides> grid_stroke_at(Context& ctx, u64 x, u64 y)
{
    // A function may give another stroke for each position, so its sides are resolved anew at each
    // call.
    if (ctx.stroke.func())
        return grid_sides(TESSARY_TRY(per_cell(ctx.stroke, ctx, x, y)), *ctx.styles);
    if (ctx.strokes.empty())
        return GridSides{};
    // A single value has one entry, and x % 1 = 0 picks it for each column; a list repeats across
    // the columns.
    return ctx.strokes[x % ctx.strokes.size()];
}

// Whether a cell over rows y .. y + rowspan breaks by default: an automatic row among
// them, or an automatic gutter between them; tracks past a list take its last size.
inline bool default_breakable(const Context& ctx, u64 y, u64 rowspan)
{
    // `empty_auto` is the answer for a list without entries: missing row sizes count as automatic,
    // missing gutters do not. With rows (auto, 20pt), row 3 is clamped to entry 1 and is not
    // automatic.
    auto track = [](std::span<const Sizing> list, u64 i, bool empty_auto) {
        if (list.empty())
            return empty_auto;
        return list[std::min<u64>(i, list.size() - 1)].is_auto();
    };
    // Past the end of a list every track has the last size, so one look decides for all.
    const u64 rows_to_check = std::min<u64>(rowspan, ctx.rows.size() + 1);
    for (u64 r = 0; r < rows_to_check; ++r)
        if (track(ctx.rows, y + r, true))
            return true;
    // Gutters matter only inside the cell: a span of n rows has n - 1 of them, and gutter y + r
    // lies below row y + r. The count is capped as for the rows, so a huge span costs no more than
    // the list's length.
    if (rowspan > 1) {
        const u64 gutters = std::min<u64>(rowspan - 1, ctx.row_gutter.size() + 1);
        for (u64 r = 0; r < gutters; ++r)
            if (track(ctx.row_gutter, y + r, false))
                return true;
    }
    return false;
}

// `role` is the row group the cell was given in; none for the default cells that fill
// the slots left empty. Only a table cell keeps it, and only when it has no role of its own.
template <typename K>
diag::SourceResult<Cell> resolve_cell(Context& ctx, fnd::Content cell, u64 x, u64 y, u64 rowspan,
                                      std::optional<CellRole> role)
{
    // The grid's settings for this position are read first and the cell's own fields are laid over
    // them afterwards. A setting that is a function is called here, so its failure stops the cell
    // before it is stored in a slot.
    const bool breakable_default = default_breakable(ctx, y, rowspan);
    auto fill = TESSARY_TRY(per_cell(ctx.fill, ctx, x, y));
    auto align = TESSARY_TRY(per_cell(ctx.align, ctx, x, y));
    auto inset = TESSARY_TRY(per_cell(ctx.inset, ctx, x, y));
    GridSides stroke = TESSARY_TRY(grid_stroke_at(ctx, x, y));

    using C = typename K::Cell;
    // The cell's fields are read through the styles, so a set rule on cells counts as the cell's
    // own value and goes before the grid's setting.
    const fnd::StyleChain& styles = *ctx.styles;
    const auto own_fill = fnd::get_field<C, "fill">(cell, styles);
    const auto own_align = fnd::get_field<C, "align">(cell, styles);
    const auto own_inset = fnd::get_field<C, "inset">(cell, styles);
    OpenSides own_stroke = open_sides(fnd::get_field<C, "stroke">(cell, styles), styles);
    const auto own_breakable = fnd::get_field<C, "breakable">(cell, styles);
    const u64 colspan = fnd::get_field<C, "colspan">(cell, styles).value;

    Cell out{cell};
    // Auto takes the grid's fill. A custom value may itself be none, and then it clears the grid's
    // fill for this cell.
    out.fill = own_fill.is_auto() ? fill : own_fill.custom();
    // A fold needs two alignments, so when the grid's is auto the cell's own stands alone, and
    // when the cell's is auto the grid's is kept, auto included.
    fnd::Smart<Alignment> final_align = align;
    if (!own_align.is_auto())
        final_align = fnd::Smart<Alignment>(align.is_auto() ? own_align.custom()
                                                            : alignment_fold(own_align.custom(), align.custom()));
    // The cell's inset is folded with the grid's rather than replacing it outright.
    RelSides final_inset = inset;
    if (!own_inset.is_auto())
        final_inset = fnd::FieldFold<RelSides>::fold(own_inset.custom(), inset);
    const FinishedSide left = finish_side(std::move(own_stroke.left), stroke.left);
    const FinishedSide top = finish_side(std::move(own_stroke.top), stroke.top);
    const FinishedSide right = finish_side(std::move(own_stroke.right), stroke.right);
    const FinishedSide bottom = finish_side(std::move(own_stroke.bottom), stroke.bottom);
    out.stroke_overridden = Sides<bool>{left.own, top.own, right.own, bottom.own};
    out.stroke = DrawnSides{left.drawn, top.drawn, right.drawn, bottom.drawn};
    out.breakable = own_breakable.is_auto() ? breakable_default : own_breakable.custom();
    out.colspan = colspan;
    out.rowspan = rowspan;

    // The settled values are written back into the cell's element, so that later readers of its
    // fields find its final position and look. `cell` is this function's own handle, and a record
    // shared with others is copied before the write.
    auto& fields = fnd::content_fields_mut<C>(cell);
    fields.x = fnd::Smart<GridIndex>(GridIndex{x});
    fields.y = fnd::Smart<GridIndex>(GridIndex{y});
    fields.fill = fnd::Smart<std::optional<visualize::Paint>>(out.fill);
    fields.align = final_align;
    fields.inset = fnd::Smart<RelSides>(final_inset);
    // The open sides are written, not the drawn ones, so parts that neither the cell nor the grid
    // gave stay unset in the field.
    fields.stroke =
        StrokeSides{field_side(left.open), field_side(top.open), field_side(right.open), field_side(bottom.open)};
    fields.breakable = fnd::Smart<bool>(out.breakable);
    if constexpr (HasCellRole<C>) {
        // The internal kind has no own "unset": auto defers to the styles, then to the role.
        if (fields.kind.is_auto())
            fields.kind = fnd::get_internal_style<C, "kind">(styles);
        if (fields.kind.is_auto() && role)
            fields.kind = fnd::Smart<CellRole>(*role);
    }
    // Done last, so that the body is the element with its completed fields.
    out.body = std::move(cell);
    return out;
}

// Makes the empty cell for slots that no child fills. It has no place in the source, hence the
// detached span.
template <typename K>
fnd::Content default_cell()
{
    fnd::Content cell = K::family().new_cell(fnd::content_empty()).spanned(syntax::Span::detached());
    auto& fields = fnd::content_fields_mut<typename K::Cell>(cell);
    // Both spans are set on the cell itself because a field's own value goes before the styles. A
    // set rule giving cells a colspan of 2 would otherwise widen each filler, though it stands for
    // one slot.
    fields.colspan = GridCount{1};
    fields.rowspan = GridCount{1};
    return cell;
}

// Holds the state of one resolution: the slots, the cursors, the row groups and the pending lines.
// The constructor reads the element's settings, and run() consumes the state, moving the slots and
// headers into the result, so each object serves a single run.
template <typename K>
class Resolver {
    using E = typename K::Elem;

public:
    // The context is built from the row and row gutter spans, so those members must stay declared
    // before m_ctx: members are initialised in the order of declaration, not in the order of this
    // list.
    Resolver(const fnd::Content& element, fnd::EngineContext& engine, const fnd::StyleChain& styles)
        : m_element(element), m_styles(styles),
          m_columns_tracks(fnd::get_field_ref<E, "columns">(element, styles).tracks),
          m_rows_tracks(fnd::get_field_ref<E, "rows">(element, styles).tracks),
          m_column_gutter(fnd::get_field_ref<E, "column-gutter">(element, styles).tracks),
          m_row_gutter(fnd::get_field_ref<E, "row-gutter">(element, styles).tracks),
          m_ctx{m_rows_tracks,
                m_row_gutter,
                fnd::get_field_ref<E, "fill">(element, styles),
                fnd::get_field_ref<E, "align">(element, styles),
                fnd::get_field<typename K::Elem, "inset">(element, styles),
                fnd::get_field<typename K::Elem, "stroke">(element, styles),
                &engine,
                &styles}
    {
        // Resolved once here, after the context has its stroke setting, so that cells can share
        // the records.
        m_ctx.strokes = grid_strokes(m_ctx.stroke, styles);
        // A grid without column sizes still has one column. The count is never zero, which each
        // division and modulo by it below relies on.
        m_columns = std::max<u64>(m_columns_tracks.size(), 1);
        m_has_gutter = !m_column_gutter.empty() || !m_row_gutter.empty();
        m_rtl = text_rtl(styles);
    }

    diag::SourceResult<CellGrid> run()
    {
        using E = typename K::Elem;
        const auto& children = fnd::content_fields<E>(m_element).children;
        // Estimates the slots as one per child, rounded up to whole rows: 7 children in 3 columns
        // give (7 + 2) / 3 * 3 = 9. This is merely a reservation, capped at the slot limit; spans
        // and fixed positions may need more.
        u64 reserve = 0;
        if (add_overflows(children.size(), m_columns - 1, reserve))
            return std::unexpected(failure(m_element.span(), "too many cells or lines were given"));
        reserve = reserve / m_columns * m_columns;
        m_slots.reserve(static_cast<std::size_t>(std::min(reserve, max_cell_slots)));

        for (const auto& child : children) {
            // The items of a header or footer go through the same process_item() as the grid's own
            // children. What differs is the open group, which changes the cursor, the role and the
            // row checks until close_group().
            if (child.kind == GridChildKind::Header || child.kind == GridChildKind::Footer) {
                TESSARY_TRY(open_group(child));
                const auto& items = child.kind == GridChildKind::Header
                                        ? fnd::content_fields<typename K::Header>(child.content).children
                                        : fnd::content_fields<typename K::Footer>(child.content).children;
                for (const auto& item : items)
                    TESSARY_TRY(process_item(item.kind, item.content));
                TESSARY_TRY(close_group());
            } else {
                // Noted for the footer, which finish_row_groups() lets repeat only if the grid has
                // a cell outside its groups. Lines do not count.
                if (child.kind == GridChildKind::Cell)
                    m_cell_outside = true;
                TESSARY_TRY(process_item(child.kind, child.content));
            }
        }
        return finish();
    }

private:
    static bool text_rtl(const fnd::StyleChain& styles)
    {
        // Without a direction in the styles, auto is passed on and the resolving call settles it.
        const auto* dir = fnd::style_chain_find<text::TextDir>(styles, fnd::TextElem::table, fnd::text_dir_field);
        return text::resolve_text_dir_setting(dir ? dir->dir : fnd::Smart<Direction>(), styles) == Direction::Rtl;
    }

    // A slot past the end of the list counts as free, so searches may run beyond it; the list is
    // grown once the cell's extent is known.
    [[nodiscard]] bool taken(u64 slot) const { return slot < m_slots.size() && m_slots[slot].has_value(); }
    // Returns a reference on purpose, since callers advance the cursor through it. Inside a group
    // the grid's own cursor stays put until close_group() decides whether to move it.
    [[nodiscard]] u64& auto_pos() { return m_group ? m_group->auto_pos : m_auto_pos; }

    // Grows the slot list to whole rows covering `length` slots, within the cap.
    diag::SourceResult<void> grow_to(u64 length, syntax::Span span)
    {
        // Rounds up to whole rows and checks the cap before growing: with 3 columns a length of 4
        // becomes 6, and the largest list is 262143 slots. Since the list is grown in whole rows,
        // a row whose first slot exists is there in full.
        u64 rounded = 0;
        if (add_overflows(length, m_columns - 1, rounded) || rounded / m_columns * m_columns > max_cell_slots)
            return std::unexpected(failure(span, "cell position too large"));
        rounded = rounded / m_columns * m_columns;
        if (rounded > m_slots.size())
            m_slots.resize(static_cast<std::size_t>(rounded));
        return {};
    }

    // What is not a line is treated as a cell. Headers and footers are taken apart in run() and do
    // not reach this point.
    diag::SourceResult<void> process_item(GridChildKind kind, const fnd::Content& item)
    {
        if (kind == GridChildKind::HLine)
            return record_hline(item);
        if (kind == GridChildKind::VLine)
            return record_vline(item);
        return process_cell(item);
    }

    // --- lines ---

    diag::SourceResult<void> record_hline(const fnd::Content& item)
    {
        using L = typename K::HLine;
        // A given `y` is stored unchecked, since rows may still be added; collect() tests it
        // against the final count.
        const auto y = fnd::get_field<L, "y">(item, m_styles);
        PendingLine p = line_common<L>(item);
        p.line.position = fnd::get_field<L, "position">(item, m_styles) == HLinePosition::Top
                              ? LinePosition::Before
                              : LinePosition::After;
        if (!y.is_auto()) {
            p.line.index = y.custom().value;
        } else {
            p.auto_index = true;
            // An automatic line lies below the row being filled, or above the next row if the
            // cursor is at a row's start. With 3 columns, cursor 4 gives 4 / 3 + 1 = 2 and cursor
            // 3 gives 1.
            u64& a = auto_pos();
            if (a % m_columns != 0) {
                p.line.index = a / m_columns + 1;
            } else {
                // Rows wholly covered by cells from above have no room for new cells, so the line
                // goes below them. As `a` is a reference, the cursor moves along too. The bound
                // keeps row_all_merged() inside the slot list.
                while (a + m_columns <= m_slots.size() && row_all_merged(a))
                    a += m_columns;
                p.line.index = a / m_columns;
            }
        }
        TESSARY_TRY(check_line_range(p));
        m_hlines.push_back(std::move(p));
        return {};
    }

    // Records a vertical line, turning its position into before or after a column in reading
    // order.
    diag::SourceResult<void> record_vline(const fnd::Content& item)
    {
        using L = typename K::VLine;
        const auto x = fnd::get_field<L, "x">(item, m_styles);
        PendingLine p = line_common<L>(item);
        const VLinePosition position = fnd::get_field<L, "position">(item, m_styles);
        // Left and right depend on the text direction: in right-to-left text the left side of a
        // column is the one after it.
        const bool after = position == VLinePosition::End || (position == VLinePosition::Right && !m_rtl) ||
                           (position == VLinePosition::Left && m_rtl);
        p.line.position = after ? LinePosition::After : LinePosition::Before;
        if (!x.is_auto()) {
            p.line.index = x.custom().value;
        } else {
            const u64 a = auto_pos();
            // An automatic line follows the last cell placed by the cursor. With 3 columns, cursor
            // 4 gives 3 % 3 + 1 = 1, and cursor 3 gives 2 % 3 + 1 = 3, the end border. Before any
            // such cell, in the grid or in the group, it lies at column 0.
            const u64 first = m_group ? m_group->first_row * m_columns : 0;
            p.line.index = a > first ? (a - 1) % m_columns + 1 : 0;
        }
        TESSARY_TRY(check_line_range(p));
        m_vlines.push_back(std::move(p));
        return {};
    }

    // Reads the fields horizontal and vertical lines share; index and position are left to the
    // caller.
    template <typename L>
    PendingLine line_common(const fnd::Content& item)
    {
        PendingLine p;
        p.span = item.span();
        p.line.start = fnd::get_field<L, "start">(item, m_styles).value;
        if (const auto end = fnd::get_field<L, "end">(item, m_styles))
            p.line.end = end->value;
        // A line's stroke is made fixed at once, because it is not folded with the grid's stroke.
        // A stroke of none leaves the line's stroke as it was initialised.
        if (const SideStroke stroke = fnd::get_field<L, "stroke">(item, m_styles))
            p.line.stroke = fixed_shared(text::resolve_stroke(*stroke, m_styles));
        return p;
    }

    // An end equal to the start passes: start 2 with end 2 is accepted, start 2 with end 1 is not.
    static diag::SourceResult<void> check_line_range(const PendingLine& p)
    {
        if (p.line.end && *p.line.end < p.line.start)
            return std::unexpected(failure(p.span, "line cannot end before it starts"));
        return {};
    }

    // `first` must be the first slot of a row that exists in the list, as the slots are read
    // without a bound. An empty slot, or one where a cell begins, makes the answer false.
    [[nodiscard]] bool row_all_merged(u64 first) const
    {
        for (u64 i = first; i < first + m_columns; ++i)
            if (!m_slots[i] || !std::holds_alternative<Merged>(*m_slots[i]))
                return false;
        return true;
    }

    // --- row groups ---

    diag::SourceResult<void> open_group(const typename K::Child& child)
    {
        OpenGroup g;
        g.span = child.content.span();
        g.is_header = child.kind == GridChildKind::Header;
        if (g.is_header) {
            g.repeat = fnd::get_field<typename K::Header, "repeat">(child.content, m_styles);
            g.level = fnd::get_field<typename K::Header, "level">(child.content, m_styles).value;
        } else {
            // The earlier footer is recorded when its group closes, so a second one is caught
            // here, before its items are read.
            if (m_footer)
                return std::unexpected(failure(g.span, "cannot have more than one footer"));
            g.repeat = fnd::get_field<typename K::Footer, "repeat">(child.content, m_styles);
        }
        // A group begins on a fresh row: with 3 columns, cursor 4 rounds up to row 2. Rows holding
        // anything, such as a cell placed ahead by position, are passed over; the first row beyond
        // the list ends the search, being empty.
        u64 row = (m_auto_pos + m_columns - 1) / m_columns;
        while ((row + 1) * m_columns <= m_slots.size() && row_has_taken(row))
            ++row;
        g.first_row = row;
        g.auto_pos = row * m_columns;
        // Lines recorded before the group belong to the grid, so the group's share starts at the
        // present end of the list.
        g.top_lines_from = m_hlines.size();
        m_group = g;
        return {};
    }

    // True if the row has any entry, a slot covered by a span included. A row beyond the list
    // counts as empty.
    [[nodiscard]] bool row_has_taken(u64 row) const
    {
        for (u64 i = row * m_columns; i < (row + 1) * m_columns && i < m_slots.size(); ++i)
            if (m_slots[i])
                return true;
        return false;
    }

    // Widens the group's rows to include a new cell, provided the added rows are empty. It must
    // run before the cell is stored, or the cell's own slot would make its row look occupied.
    diag::SourceResult<void> extend_group_range(u64 y, u64 span, syntax::Span at)
    {
        OpenGroup& g = *m_group;
        const std::string_view kind = g.is_header ? "header" : "footer";
        auto start = g.range ? std::min(g.range->first, y) : y;
        auto end = g.range ? std::max(g.range->second, y + span) : y + span;
        auto expand_error = [&](u64 row) {
            return failure(at, "cell would cause " + std::string(kind) + " to expand to non-empty row " +
                                   std::to_string(row),
                           "try moving its cells to available rows");
        };
        // Here first_row is above `start` and so at least 1, and the subtraction in the message
        // cannot wrap.
        if (start < g.first_row)
            return std::unexpected(expand_error(g.first_row - 1));
        // Only newly added rows are checked, since those already in the range may hold the group's
        // own cells. If the range is rows 2 to 3 (end excluded) and a cell comes at row 4, the
        // pieces are the empty 2 to 2 and 3 to 5, so rows 3 and 4 are tested.
        std::vector<std::pair<u64, u64>> fresh;
        if (!g.range)
            fresh.emplace_back(start, end);
        else
            fresh = {{start, g.range->first}, {g.range->second, end}};
        for (auto [from, to] : fresh)
            for (u64 row = from; row < to; ++row) {
                // Rows past the list are empty, and so is all that follows. Leaving both loops at
                // once keeps a very large rowspan from being walked row by row.
                if (row * m_columns >= m_slots.size())
                    goto done;
                if (row_has_taken(row))
                    return std::unexpected(expand_error(row));
            }
    done:
        g.range = std::pair{start, end};
        return {};
    }

    // Checks a cell outside the groups that names its row, against the headers and the footer
    // already closed. Cells inside a group are checked by extend_group_range() instead.
    diag::SourceResult<void> check_group_rows(u64 y, u64 span, syntax::Span at) const
    {
        // The walk stops after the last header row, so a long rowspan adds no work beyond it.
        if (!m_headers.empty())
            for (u64 row = y; row < y + span && row <= m_max_header_row; ++row)
                if (m_header_rows.contains(static_cast<std::size_t>(row)))
                    return std::unexpected(failure(at, "cell would conflict with header also spanning row " +
                                                           std::to_string(row),
                                                   "try moving the cell or the header"));
        // Both ranges exclude their end. A cell at row 4 spanning 2 meets a footer on rows 5 to 6,
        // as 4 < 6 and 6 > 5, and row 5 is named.
        if (m_footer && y < m_footer->footer.end && y + span > m_footer->footer.start)
            return std::unexpected(failure(at, "cell would conflict with footer also spanning row " +
                                                   std::to_string(std::max(y, m_footer->footer.start)),
                                           "try reducing the cell's rowspan or moving the footer"));
        return {};
    }

    diag::SourceResult<void> close_group()
    {
        OpenGroup g = *m_group;
        // A group without cells still takes a row: an empty cell is put at the start of its first
        // row. Marking it as an automatic cell makes the grid's cursor move past the group below.
        if (!g.range) {
            const u64 row = g.first_row;
            m_group->auto_pos = row * m_columns;
            TESSARY_TRY(grow_to(row * m_columns + 1, g.span));
            m_group->range = std::pair{row, row + 1};
            const CellRole role = g.is_header ? CellRole::header(1) : CellRole::footer();
            Cell cell = TESSARY_TRY(resolve_cell<K>(m_ctx, default_cell<K>(), 0, row, 1, role));
            m_slots[row * m_columns] = CellEntry(std::move(cell));
            m_group->had_auto_cell = true;
            // The local copy was taken before these changes, so it is refreshed for the steps that
            // follow.
            g = *m_group;
        }
        const auto [start, end] = *g.range;
        const std::size_t to = g.top_lines_to.value_or(m_hlines.size());
        // A line ahead of the group's first automatic cell was indexed from the cursor, but the
        // group may really begin lower. If its one cell is fixed at row 2, a line recorded at row
        // 0 moves to row 2.
        for (std::size_t i = g.top_lines_from; i < to; ++i)
            if (m_hlines[i].auto_index)
                m_hlines[i].line.index = start;
        // Only a group that used its cursor moves the grid's. After a group whose cells all name a
        // row or column, automatic cells continue where they left off and may fill rows before it.
        if (g.had_auto_cell)
            m_auto_pos = end * m_columns;
        if (g.is_header) {
            m_headers.push_back(Repeatable<Header>{Header{start, end, g.level, false}, g.repeat});
            // The rows are noted singly, so that the placement of later cells can step over them
            // even where their slots are empty.
            for (u64 row = start; row < end; ++row)
                m_header_rows.insert(static_cast<std::size_t>(row));
            m_max_header_row = std::max(m_max_header_row, end - 1);
        } else {
            m_footer = FooterSoFar{g.span, Footer{start, end, 1}, g.repeat};
        }
        // From here auto_pos() gives the grid's cursor again.
        m_group.reset();
        return {};
    }

    // --- cells ---

    diag::SourceResult<u64> find_slot(fnd::Smart<GridIndex> x, fnd::Smart<GridIndex> y, u64 colspan, u64 rowspan,
                                      syntax::Span at)
    {
        const bool in_group = m_group.has_value();
        const u64 first_row = in_group ? m_group->first_row : 0;
        // A fully automatic cell takes the next free slot from the cursor. The search repeats
        // after each jump, because the slot landed on may be taken or belong to another row group.
        if (x.is_auto() && y.is_auto()) {
            u64& a = auto_pos();
            u64 slot = a;
            for (;;) {
                while (taken(slot))
                    ++slot;
                const u64 row = slot / m_columns;
                if (!m_headers.empty() && row <= m_max_header_row &&
                    m_header_rows.contains(static_cast<std::size_t>(row))) {
                    // Empty slots in a closed header's row are not offered to later cells; the
                    // search goes on at the start of the next row.
                    slot = (row + 1) * m_columns;
                    continue;
                }
                if (m_footer && slot >= m_footer->footer.start * m_columns && slot < m_footer->footer.end * m_columns) {
                    slot = m_footer->footer.end * m_columns;
                    continue;
                }
                break;
            }
            // A full-width cell takes the cursor past all its rows: with 3 columns, slot 3 and a
            // rowspan of 2, it goes to 3 + 3 * 2 = 9. For other cells it goes past the first row's
            // part alone, and the slots covered below are found taken later.
            a = colspan == m_columns ? slot + colspan * rowspan : slot + colspan;
            return slot;
        }
        if (!x.is_auto()) {
            const u64 cx = x.custom().value;
            // Columns are never added to fit a cell: with 3 columns, column 3 is already invalid,
            // while rows grow as needed.
            if (cx >= m_columns)
                return std::unexpected(failure(at, "cell could not be placed at invalid column " + std::to_string(cx)));
            // With both coordinates given there is no search. The slot may be occupied, which
            // process_cell() reports.
            if (!y.is_auto()) {
                const u64 cy = y.custom().value;
                if (!in_group)
                    TESSARY_TRY(check_group_rows(cy, rowspan, at));
                u64 slot = 0;
                if (mul_overflows(cy, m_columns, slot) || add_overflows(slot, cx, slot))
                    return std::unexpected(failure(at, "cell position too large"));
                return slot;
            }
            // With the column alone given, the search starts at the first row, or at the group's
            // first row, and not at the cursor. The cursor is left unmoved, so such a cell can
            // fill a gap higher up.
            u64 slot = 0;
            if (mul_overflows(first_row, m_columns, slot) || add_overflows(slot, cx, slot))
                return std::unexpected(failure(at, "cell position too large"));
            for (;;) {
                const u64 row = slot / m_columns;
                const bool header_row = !m_headers.empty() && row <= m_max_header_row &&
                                        m_header_rows.contains(static_cast<std::size_t>(row));
                if (taken(slot) || header_row) {
                    // Going on by one row's worth of slots keeps the column.
                    if (add_overflows(slot, m_columns, slot))
                        return std::unexpected(failure(at, "cell position too large"));
                    continue;
                }
                // Jumps to the same column in the first row below the footer.
                if (m_footer && row >= m_footer->footer.start && row < m_footer->footer.end) {
                    slot = m_footer->footer.end * m_columns + cx;
                    continue;
                }
                return slot;
            }
        }
        // With the row alone given, the cell takes the leftmost free slot there. A row beyond the
        // list is free throughout and gives its first slot.
        const u64 cy = y.custom().value;
        if (!in_group)
            TESSARY_TRY(check_group_rows(cy, rowspan, at));
        u64 first = 0;
        u64 past = 0;
        if (mul_overflows(cy, m_columns, first) || add_overflows(first, m_columns, past))
            return std::unexpected(failure(at, "cell position too large"));
        for (u64 slot = first; slot < past; ++slot)
            if (!taken(slot))
                return slot;
        return std::unexpected(failure(at, "cell could not be placed in row " + std::to_string(cy) +
                                               " because it was full",
                                       "try specifying your cells in a different order"));
    }

    // Places one cell: finds its slot, checks its extent, widens the open group, resolves its
    // look, and marks the slots it covers. The returned slot may lie past the list, so growing
    // comes before the list is indexed.
    diag::SourceResult<void> process_cell(const fnd::Content& cell)
    {
        using C = typename K::Cell;
        const syntax::Span at = cell.span();
        const auto x = fnd::get_field<C, "x">(cell, m_styles);
        const auto y = fnd::get_field<C, "y">(cell, m_styles);
        const u64 colspan = fnd::get_field<C, "colspan">(cell, m_styles).value;
        const u64 rowspan = fnd::get_field<C, "rowspan">(cell, m_styles).value;
        const u64 slot = TESSARY_TRY(find_slot(x, y, colspan, rowspan, at));
        const u64 cx = slot % m_columns;
        const u64 cy = slot / m_columns;
        // The slot's column is below m_columns, so the subtraction cannot wrap. With 3 columns, a
        // cell at column 2 has room for a colspan of 1.
        if (colspan > m_columns - cx)
            return std::unexpected(failure(at, "cell's colspan would cause it to exceed the available column(s)",
                                           "try placing the cell in another position or reducing its colspan"));
        // The last slot the cell covers. With 3 columns, slot 4 and spans of 2 by 2, it is 3 * 1 +
        // 4 + 1 = 8, the cell covering 4, 5, 7 and 8.
        u64 last = 0;
        if (mul_overflows(m_columns, rowspan - 1, last) || add_overflows(last, slot, last) ||
            add_overflows(last, colspan - 1, last))
            return std::unexpected(failure(at, "cell would span an exceedingly large position",
                                           "try reducing the cell's rowspan or colspan"));
        if (m_group) {
            TESSARY_TRY(extend_group_range(cy, rowspan, at));
            // The group's cursor moves only for fully automatic cells, so this catches the first
            // of them; lines recorded from now on are no longer top lines.
            if (!m_group->top_lines_to && m_group->auto_pos > m_group->first_row * m_columns)
                m_group->top_lines_to = m_hlines.size();
        }
        const CellRole role = !m_group           ? CellRole::data()
                              : m_group->is_header ? CellRole::header(m_group->level)
                                                   : CellRole::footer();
        Cell resolved = TESSARY_TRY(resolve_cell<K>(m_ctx, cell, cx, cy, rowspan, role));
        if (last >= m_slots.size()) {
            u64 length = 0;
            if (add_overflows(last, 1, length))
                return std::unexpected(failure(at, "cell position too large"));
            TESSARY_TRY(grow_to(length, at));
        }
        // Only a cell with both coordinates given can land on an occupied slot; the other searches
        // return free ones.
        if (m_slots[slot])
            return std::unexpected(failure(at, "attempted to place a second cell at column " + std::to_string(cx) +
                                                   ", row " + std::to_string(cy),
                                           "try specifying your cells in a different order"));
        m_slots[slot] = CellEntry(std::move(resolved));
        if (x.is_auto() && y.is_auto() && m_group)
            m_group->had_auto_cell = true;
        for (u64 r = 0; r < rowspan; ++r)
            for (u64 c = 0; c < colspan; ++c) {
                if (r == 0 && c == 0)
                    continue;
                // Each covered slot points back to the slot where the cell begins. An entry
                // already there belongs to an earlier cell and is an error, so cells cannot
                // overlap.
                const u64 covered = slot + r * m_columns + c;
                if (m_slots[covered])
                    return std::unexpected(failure(
                        at,
                        "cell would span a previously placed cell at column " + std::to_string(cx + c) + ", row " +
                            std::to_string(cy + r),
                        "try specifying your cells in a different order or reducing the cell's rowspan or colspan"));
                m_slots[covered] = CellEntry(Merged{slot});
            }
        return {};
    }

    // --- finishing ---

    diag::SourceResult<std::vector<std::vector<Line>>> collect(std::vector<PendingLine>& pending, u64 count,
                                                               bool horizontal)
    {
        // Groups the pending lines by index, in the order given within each index. The result
        // reaches only to the highest index used, so it may be shorter than the number of rows or
        // columns. The pending lines are moved from.
        std::vector<std::vector<Line>> out;
        for (PendingLine& p : pending) {
            const u64 i = p.line.index;
            // An index equal to the count is allowed and means the closing border, behind the last
            // row or column. Nothing lies beyond that, so the check below refuses a line after it.
            if (i > count)
                return std::unexpected(failure(
                    p.span, horizontal ? "cannot place horizontal line at invalid row " + std::to_string(i)
                                       : "cannot place vertical line at invalid column " + std::to_string(i)));
            if (i == count && p.line.position == LinePosition::After)
                return std::unexpected(
                    horizontal
                        ? failure(p.span,
                                  "cannot place horizontal line at the 'bottom' position of the bottom border (y = " +
                                      std::to_string(i) + ")",
                                  "set the line's position to 'top' or place it at a smaller 'y' index")
                        : failure(p.span,
                                  "cannot place vertical line at the 'end' position of the end border (x = " +
                                      std::to_string(i) + ")",
                                  "set the line's position to 'start' or place it at a smaller 'x' index"));
            // Without gutters, "after track i" and "before track i + 1" are the same place, and
            // the line is stored as the latter. With gutters they lie on either side of the gap
            // and stay apart, except at the last track, which has no gutter behind it.
            if (p.line.position == LinePosition::After && (!m_has_gutter || i + 1 == count)) {
                p.line.index = i + 1;
                p.line.position = LinePosition::Before;
            }
            if (out.size() <= p.line.index)
                out.resize(static_cast<std::size_t>(p.line.index + 1));
            out[p.line.index].push_back(std::move(p.line));
        }
        return out;
    }

    diag::SourceResult<std::optional<Repeatable<Footer>>> finish_row_groups(u64 row_count)
    {
        // Headers with fixed positions may have been given out of order, while the walk below
        // needs them from top to bottom.
        std::stable_sort(m_headers.begin(), m_headers.end(),
                         [](const auto& a, const auto& b) { return a.inner.start < b.inner.start; });
        // Walks upwards from the footer or the grid's end to find headers with no ordinary row
        // before the next group. Take levels 1, 2, 1 on rows 0, 1, 2, with data after: the last
        // sets the limit to 1, and both above touch their successor at a level of at least 1, so
        // they are short-lived. With levels 1, 2 and then data, neither is.
        u64 next = m_footer ? m_footer->footer.start : row_count;
        std::uint32_t limit = 0;
        for (auto it = m_headers.rbegin(); it != m_headers.rend(); ++it) {
            Header& h = it->inner;
            if (h.end == next && h.level >= limit)
                h.short_lived = true;
            else
                limit = h.level;
            next = h.start;
        }
        // With gutters, cell row r becomes track 2r and odd tracks are gaps. A header also takes
        // the gutter below it: in 5 rows, a header on row 0 covers tracks 0 to 2, end excluded.
        // One ending at the last row stops at 9, as no gutter follows.
        if (m_has_gutter)
            for (auto& h : m_headers) {
                h.inner.start *= 2;
                h.inner.end = row_count == 0 ? 0 : std::min(2 * h.inner.end, 2 * row_count - 1);
            }
        if (!m_footer)
            return std::optional<Repeatable<Footer>>();
        Footer f = m_footer->footer;
        // Compared in cell rows, so this has to come before the footer is converted to tracks.
        if (f.end != row_count)
            return std::unexpected(failure(m_footer->span, "footer must end at the last row"));
        if (m_has_gutter) {
            // The footer takes the gutter above it unless a header right before it already has. In
            // 5 rows, a footer on row 4 starts at track 8, moved to 7; after a header ending at
            // row 4, whose converted end is 8, it stays at 8. The headers must therefore be
            // converted first.
            f.start *= 2;
            if (!(!m_headers.empty() && m_headers.back().inner.end == f.start) && f.start > 0)
                f.start -= 1;
            f.end = f.end == 0 ? 0 : 2 * f.end - 1;
        }
        return std::optional<Repeatable<Footer>>(Repeatable<Footer>{f, m_footer->repeat && m_cell_outside});
    }

    diag::SourceResult<CellGrid> finish()
    {
        // Listed row sizes ask for rows even where no cell reaches them: 3 columns and 4 row sizes
        // need 12 slots. The cap is checked before the list grows.
        u64 wanted = 0;
        if (mul_overflows(m_columns, m_rows_tracks.size(), wanted) || wanted > max_cell_slots)
            return std::unexpected(failure(m_element.span(), "too many rows were specified"));
        if (wanted > m_slots.size())
            m_slots.resize(static_cast<std::size_t>(wanted));
        std::vector<CellEntry> entries;
        entries.reserve(m_slots.size());
        // Each slot must end up with an entry, so gaps get an empty cell resolved like any other,
        // with the grid's fill and strokes for its position. It is given no role, as it belongs to
        // no group.
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i]) {
                entries.push_back(std::move(*m_slots[i]));
            } else {
                Cell cell = TESSARY_TRY(
                    resolve_cell<K>(m_ctx, default_cell<K>(), i % m_columns, i / m_columns, 1, std::nullopt));
                entries.emplace_back(std::move(cell));
            }
        }
        // The row count is final from here on, which the lines and the row groups waited for.
        const u64 row_count = (entries.size() + m_columns - 1) / m_columns;
        auto hlines = TESSARY_TRY(collect(m_hlines, row_count, true));
        auto vlines = TESSARY_TRY(collect(m_vlines, m_columns, false));
        auto footer = TESSARY_TRY(finish_row_groups(row_count));
        return build_cell_grid(CellGridTracks{m_columns_tracks, m_rows_tracks, m_column_gutter, m_row_gutter},
                               std::move(entries), std::move(vlines), std::move(hlines), std::move(m_headers),
                               std::move(footer));
    }

    const fnd::Content& m_element;
    const fnd::StyleChain& m_styles;
    // Views into track lists of the element, its styles or the defaults, all of which
    // outlive the resolution.
    std::span<const Sizing> m_columns_tracks;
    std::span<const Sizing> m_rows_tracks;
    std::span<const Sizing> m_column_gutter;
    std::span<const Sizing> m_row_gutter;
    // Built from two of the spans above, so it must stay below them.
    Context m_ctx;
    u64 m_columns = 1;
    bool m_has_gutter = false;
    bool m_rtl = false;
    // The slots row by row: unset while free, a cell where one begins, or a reference to that slot
    // where its span covers. Resizing happens in whole rows.
    std::vector<std::optional<CellEntry>> m_slots;
    // Where the search for the next automatic cell outside a group begins. It may point at a taken
    // slot, which the search then passes over.
    u64 m_auto_pos = 0;
    // In cell rows, and in the order given, until finish_row_groups() sorts and converts them.
    std::vector<Repeatable<Header>> m_headers;
    utils::BitSet m_header_rows;
    // Lets most lookups in m_header_rows be skipped. Its zero means nothing while there are no
    // headers, so users test m_headers first.
    u64 m_max_header_row = 0;
    std::optional<FooterSoFar> m_footer;
    // Set only while the items of a header or footer are being read; its presence decides the
    // cursor, the role and the row checks.
    std::optional<OpenGroup> m_group;
    std::vector<PendingLine> m_hlines;
    std::vector<PendingLine> m_vlines;
    bool m_cell_outside = false;
};

// The whole resolution with its timing scope, and the trace entry for errors that lie
// outside the element's own source.
template <typename K>
diag::SourceResult<CellGrid> resolve(const fnd::Content& element, fnd::EngineContext& engine,
                                     const fnd::StyleChain& styles)
{
    // Held in a local so that the scope stays open until the resolution has returned.
    auto timing = utils::timing_scope_if_enabled(K::timing, element.span().raw());
    Resolver<K> resolver(element, engine, styles);
    return diag::trace_errors(resolver.run(), [] { return diag::TraceEntry::call(diag::Text(K::trace)); },
                              element.span(), foundations::EngineSpans(engine));
}

} // namespace tessary::layout::grid_resolve
