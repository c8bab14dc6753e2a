// mat.cpp - matrices, vectors and cases.
//
// The three share one body: the cells are laid out column by column in the smaller,
// cramped size; each row takes the largest ascent and descent of its cells, and at
// least those of a parenthesis, so that rows of low cells keep a common height. A
// column is as wide as its widest cell, or, when its cells hold alignment points, as its
// aligned segments together. Augmentation lines go through the middle of the gaps; an
// offset at the top or bottom edge adds a band of one row gap there (the left or right
// edge one column gap), so that the line does not touch the cells.
//
// Rows given by a document may differ in length; they are padded with empty cells to
// the longest row before the columns are collected, so no cell of a column is missing.
#include "tessary/layout/math/mat.hpp"

#include "tessary/diag/diagnostic.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/geometry/geometry.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/shared.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/math/matrix.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"
#include "tessary/visualize/shape.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace tmath = tessary::math;

namespace {

// Left, center or right: start and end resolved against the text direction.
FixedAlignment mat_cell_align(HAlignment align, const fnd::StyleChain& styles)
{
    return resolve_horizontal(align, styles);
}

// The relative part stays a ratio because the region is known only to layout_mat_body. The
// absolute part, em included, is resolved against the styles now.
MatGap mat_gap(const Rel& gap, const fnd::StyleChain& styles)
{
    return MatGap{gap.rel.value, text::resolve_length(gap.abs, styles)};
}

// A ratio that is not a number counts as zero. A ratio of 0.1 in a region of 200 with a length of
// 5 gives 25.
AbsLength mat_gap_resolve(const MatGap& gap, AbsLength region) noexcept
{
    return math_em_at(std::isnan(gap.ratio) ? 0.0 : gap.ratio, region) + gap.length;
}

// The default augmentation stroke: the text's paint as a decoration, 0.05em thick,
// square caps, miter joins, solid.
visualize::FixedStroke mat_default_stroke(const fnd::StyleChain& styles)
{
    visualize::FixedStroke stroke;
    stroke.paint = visualize::paint_for_decoration(text::get_text_fill(styles));
    stroke.thickness = text::resolve_em(Em(0.05), styles);
    stroke.cap = visualize::LineCap::Square;
    stroke.join = visualize::LineJoin::Miter;
    stroke.miter_limit = 4.0;
    return stroke;
}

bool mat_contains(const std::vector<std::int64_t>& list, std::int64_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The offsets with the negative ones counted from the end.
std::vector<std::int64_t> mat_offsets_from_start(std::vector<std::int64_t> list, std::int64_t count)
{
    // With 3 rows, -1 becomes 2, the gap before the last row, and -3 becomes 0, the top edge. The
    // offsets must have passed mat_check_augment, so none is still negative afterwards.
    for (std::int64_t& offset : list)
        if (offset < 0)
            offset += count;
    return list;
}

// The first offset outside the grid, horizontal ones first.
std::optional<std::string> mat_check_augment(const tmath::Augment& augment, std::size_t rows, std::size_t columns)
{
    // The counts are made signed first, since a comparison with an unsigned count would turn
    // negative offsets into huge ones.
    const auto nrows = static_cast<std::int64_t>(rows);
    const auto ncols = static_cast<std::int64_t>(columns);
    // Both ends are allowed: with 3 rows, 3 is the bottom edge and -3 the top one, while 4 and -4
    // are errors.
    for (const std::int64_t offset : augment.hline)
        if (offset > nrows || offset < -nrows)
            return "cannot draw a horizontal line at offset " + std::to_string(offset) + " in a matrix with " +
                   std::to_string(rows) + " rows";
    for (const std::int64_t offset : augment.vline)
        if (offset > ncols || offset < -ncols)
            return "cannot draw a vertical line at offset " + std::to_string(offset) + " in a matrix with " +
                   std::to_string(columns) + " columns";
    return std::nullopt;
}

// The body of a vector or cases: one column of the children, no column gap, no lines.
MatBody mat_column_body(const std::vector<fnd::Content>& children, const Rel& gap, const fnd::Content& element,
                        const fnd::StyleChain& styles, const char* name)
{
    MatBody body;
    // Without children there is no column at all, which layout_mat_body answers with an empty
    // frame.
    if (!children.empty())
        body.columns.emplace_back();
    for (const fnd::Content& child : children)
        body.columns[0].push_back(&child);
    body.row_gap = mat_gap(gap, styles);
    body.span = element.span();
    body.children = name;
    return body;
}

} // namespace

// Works in two passes. All cells are laid out first, because a row's height depends on every
// column; then the columns are placed from left to right and the horizontal lines are drawn once
// the width is known.
diag::SourceResult<Frame> layout_mat_body(MathLayoutState& state, const fnd::StyleChain& styles, const MatBody& body)
{
    // Also guards the count of gaps below, which would wrap around for zero rows.
    if (body.columns.empty() || body.columns.front().empty())
        return frame_new({});
    // The first column gives the number of rows, so all columns must be equally long.
    const std::size_t nrows = body.columns.front().size();
    const std::size_t ncols = body.columns.size();
    const AbsLength column_gap = mat_gap_resolve(body.column_gap, state.region.size.x);
    const AbsLength row_gap = mat_gap_resolve(body.row_gap, state.region.size.y);
    const std::vector<std::int64_t> hline =
        body.lines ? mat_offsets_from_start(body.lines->hline, static_cast<std::int64_t>(nrows)) : std::vector<std::int64_t>();
    const std::vector<std::int64_t> vline =
        body.lines ? mat_offsets_from_start(body.lines->vline, static_cast<std::int64_t>(ncols)) : std::vector<std::int64_t>();

    const fnd::Styles smaller = smaller_size_cramped_styles(styles);
    const fnd::StyleChain cell_styles = styles.chain(smaller);
    // A font without a parenthesis gives the rows no least height.
    auto paren = glyph_piece_for_char(state, cell_styles, U'(', syntax::Span::detached());
    if (!paren)
        return std::unexpected(std::move(paren).error());
    AbsLength paren_ascent, paren_descent;
    if (*paren) {
        const MathPiece piece(std::move(**paren));
        paren_ascent = piece.ascent();
        paren_descent = piece.descent();
    }

    // Largest ascent and descent of each row. They are kept apart because cells of a row share a
    // baseline, and the deepest cell need not be the tallest.
    std::vector<std::pair<AbsLength, AbsLength>> heights(nrows);
    std::vector<std::vector<MathPieceRow>> cells(ncols);
    for (std::size_t j = 0; j < ncols; ++j) {
        for (std::size_t i = 0; i < nrows; ++i) {
            // The checked access throws on a column that is too short instead of reading past its
            // end.
            const fnd::Content& cell = *body.columns[j].at(i);
            auto run = layout_math_run(state, cell, cell_styles);
            if (!run)
                return std::unexpected(std::move(run).error());
            const bool breaks = std::any_of(run->pieces.begin(), run->pieces.end(),
                                            [](const MathPiece& p) { return p.is<LinebreakPiece>(); });
            // A line break in a cell only gives a warning; layout goes on with the same run.
            if (breaks) {
                diag::SourceDiagnostic warning = diag::diagnostic_warning(
                    cell.span(), utils::SharedText(std::string("linebreaks are ignored in ") + body.children));
                diag::diagnostic_hint(warning, "use commas instead to separate each line");
                state.engine.sink.warn(std::move(warning));
            }
            // With cells reaching 5 and 8 above the baseline and a parenthesis reaching 7, the row
            // takes 8; with cells of 5 and 6 it takes 7.
            heights[i].first = abs_max(heights[i].first, abs_max(run->ascent(), paren_ascent));
            heights[i].second = abs_max(heights[i].second, abs_max(math_run_descent(*run), paren_descent));
            cells[j].push_back(std::move(*run));
        }
    }

    const bool top_band = mat_contains(hline, 0);
    const bool bottom_band = mat_contains(hline, static_cast<std::int64_t>(nrows));
    // There is one gap fewer than there are rows: three rows of 10 with a gap of 2 make 34. A line
    // at the top or bottom edge adds one more gap, making 36.
    AbsLength height = row_gap * static_cast<double>(nrows - 1);
    for (const auto& [ascent, descent] : heights)
        height = height + ascent + descent;
    if (top_band)
        height = height + row_gap;
    if (bottom_band)
        height = height + row_gap;
    // The width stays zero until all columns are placed, and is set at the end.
    Frame frame = frame_new({AbsLength(), height});

    const visualize::FixedStroke stroke = body.lines ? body.lines->stroke : visualize::FixedStroke{};
    // A vertical line runs over the full height, edge bands included, so the height has to be
    // final before the first one is drawn.
    auto vertical_line = [&](AbsLength x) {
        frame_push(frame, Point{x, AbsLength()}, math_line_item(Point{AbsLength(), height}, stroke, body.span));
    };
    AbsLength x;
    // A line at the left edge goes in the middle of a band one gap wide, and the first column
    // starts after that band.
    if (mat_contains(vline, 0)) {
        vertical_line(column_gap * 0.5);
        x = column_gap;
    }
    // The share of a column's spare width that goes to the left of a cell.
    const double factor = body.align == FixedAlignment::Start ? 0.0 : body.align == FixedAlignment::End ? 1.0 : 0.5;
    for (std::size_t j = 0; j < ncols; ++j) {
        // Alignment is worked out over the whole column before any of its cells is moved into a
        // frame, because a moved run can no longer be measured.
        const MathAlignments alignments = column_alignments(cells[j]);
        AbsLength y = top_band ? row_gap : AbsLength();
        for (std::size_t i = 0; i < nrows; ++i) {
            Frame cell = math_run_into_frame(std::move(cells[j][i]), alignments.points,
                                             AlignmentAlternation(body.alternation));
            // Without alignment points the cell is shifted by its share of the spare width: a cell
            // of 10 in a column of 30, centered, moves by 10. With points, the shared positions
            // already place its content, so it starts at the column's edge.
            const AbsLength cell_x =
                alignments.points.empty() ? x + (alignments.width - cell.size().x) * factor : x;
            // Lowers the cell until its baseline meets the row's: in a row with ascent 8, a cell
            // with ascent 5 starts 3 below the row's top.
            const AbsLength cell_y = y + heights[i].first - cell.baseline().value_or(cell.size().y);
            frame_push_frame(frame, Point{cell_x, cell_y}, std::move(cell));
            y = y + heights[i].first + heights[i].second + row_gap;
        }
        x = x + alignments.width;
        // Line j + 1 comes after column j. For the last column it falls in the gap that the width
        // below then keeps.
        if (mat_contains(vline, static_cast<std::int64_t>(j + 1)))
            vertical_line(x + column_gap * 0.5);
        x = x + column_gap;
    }
    // The loop leaves one gap after the last column. It is taken off unless a line stands in it:
    // columns of 30 and 20 with a gap of 4 end at 58, so the width is 54, or 58 with a line at the
    // right edge.
    const AbsLength width = mat_contains(vline, static_cast<std::int64_t>(ncols)) ? x : x - column_gap;

    const AbsLength top = top_band ? row_gap : AbsLength();
    for (const std::int64_t offset : hline) {
        AbsLength y = row_gap;
        if (offset > 0) {
            // Counts the whole gaps above the line plus half of its own, then adds the rows above
            // it. For offset 2, rows of 10 and a gap of 2 this gives 3 + 20 = 23, the middle of
            // the gap from 22 to 24.
            y = top + row_gap * (static_cast<double>(offset - 1) + 0.5);
            for (std::int64_t i = 0; i < offset; ++i)
                y = y + heights[static_cast<std::size_t>(i)].first + heights[static_cast<std::size_t>(i)].second;
        }
        frame_push(frame, Point{AbsLength(), y}, math_line_item(Point{width, AbsLength()}, stroke, body.span));
    }
    frame.set_size({width, height});
    return frame;
}

// Puts the body between its delimiters as separate pieces, so the enclosing row can space them by
// class. A delimiter that is not given is left out.
diag::SourceResult<void> layout_delimited(MathLayoutState& state, const fnd::StyleChain& styles, Frame body,
                                          std::optional<char32_t> open, std::optional<char32_t> close,
                                          syntax::Span span)
{
    const AbsLength shortfall = text::resolve_em(Em(0.1), styles);
    const AbsLength axis = text::resolve_em(Em(text::font_math_constants(state.current_font()).axis_height), styles);
    // Puts the middle of the body on the math axis. For a height of 40 and an axis 2.5 above the
    // baseline, the baseline lies 22.5 below the top, and the middle at 20 is then 2.5 above it.
    body.set_baseline(body.size().y * 0.5 + axis);
    // Delimiters aim at a tenth more than the body's height, so 40 becomes 44.
    const AbsLength target = body.size().y + math_em_at(0.1, body.size().y);

    // The pieces are gathered here and handed over by the commit at the end. An error from either
    // delimiter returns before that.
    PendingPieces pending(state);
    auto delimiter = [&](char32_t c, MathClass math_class) -> diag::SourceResult<void> {
        auto made = layout_math_piece(state, math_char_content(c, span), styles);
        if (!made)
            return std::unexpected(std::move(made).error());
        MathPiece piece = std::move(*made);
        // Stretching comes before centering, since the new shape has another height. A delimiter
        // that was laid out as something other than a glyph keeps its size.
        if (auto* glyph = piece.as<GlyphPiece>()) {
            stretch_glyph(*glyph, state.engine, target, shortfall, true);
            center_glyph_on_axis(*glyph);
        }
        // Overrides the class the character had by itself, so that any character chosen as a
        // delimiter is spaced as one.
        piece.set_class(math_class);
        pending.push(std::move(piece));
        return {};
    };
    if (open)
        if (auto done = delimiter(*open, MathClass::Opening); !done)
            return done;
    pending.push(new_frame_piece(styles, std::move(body)));
    if (close)
        if (auto done = delimiter(*close, MathClass::Closing); !done)
            return done;
    pending.commit();
    return {};
}

diag::SourceResult<void> layout_mat(const fnd::Content& element, MathLayoutState& state,
                                    const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.mat", element.span().raw());
    const auto& rows = fnd::content_fields<tmath::MatElem>(element).rows;
    const tmath::MatSettings settings = tmath::get_mat_settings(element, styles);
    // The longest row sets the number of columns, and the line offsets are checked against this
    // padded grid before any cell is laid out.
    std::size_t ncols = 0;
    for (const auto& row : rows)
        ncols = std::max(ncols, row.size());
    if (settings.augment)
        if (auto message = mat_check_augment(*settings.augment, rows.size(), ncols))
            return std::unexpected(diag::error_at(element.span(), utils::SharedText(std::move(*message))));

    // Short rows take empty cells up to the longest one.
    const fnd::Content empty = fnd::content_empty();
    MatBody body;
    if (!rows.empty())
        body.columns.resize(ncols);
    // Turns rows into columns. Rows of 3 and 1 cells make three columns of two, with the empty
    // cell second in the last two.
    for (const auto& row : rows)
        for (std::size_t j = 0; j < ncols; ++j)
            body.columns[j].push_back(j < row.size() ? &row[j] : &empty);
    body.align = mat_cell_align(settings.align, styles);
    body.alternation = AlignmentAlternation::Side::Right;
    if (settings.augment) {
        const tmath::Augment& augment = *settings.augment;
        visualize::FixedStroke stroke = mat_default_stroke(styles);
        // A stroke given by the document keeps its own settings and takes only the unset ones from
        // the default.
        if (!augment.stroke.is_auto())
            stroke = text::stroke_unwrap_or(text::resolve_stroke(augment.stroke.custom(), styles), stroke);
        // The offsets are passed on as given; layout_mat_body counts the negative ones from the
        // end.
        body.lines = MatLines{augment.hline, augment.vline, std::move(stroke)};
    }
    body.column_gap = mat_gap(settings.column_gap, styles);
    body.row_gap = mat_gap(settings.row_gap, styles);
    body.span = element.span();
    body.children = "cells";
    auto frame = layout_mat_body(state, styles, body);
    if (!frame)
        return std::unexpected(std::move(frame).error());
    return layout_delimited(state, styles, std::move(*frame), settings.delim.open, settings.delim.close, element.span());
}

diag::SourceResult<void> layout_vec(const fnd::Content& element, MathLayoutState& state,
                                    const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.vec", element.span().raw());
    const tmath::VecSettings settings = tmath::get_vec_settings(element, styles);
    // The last argument is the word that the line break warning uses for the cells.
    MatBody body = mat_column_body(fnd::content_fields<tmath::VecElem>(element).children, settings.gap, element,
                                   styles, "elements");
    body.align = mat_cell_align(settings.align, styles);
    auto frame = layout_mat_body(state, styles, body);
    if (!frame)
        return std::unexpected(std::move(frame).error());
    return layout_delimited(state, styles, std::move(*frame), settings.delim.open, settings.delim.close, element.span());
}

diag::SourceResult<void> layout_cases(const fnd::Content& element, MathLayoutState& state,
                                      const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.cases", element.span().raw());
    const tmath::CasesSettings settings = tmath::get_cases_settings(element, styles);
    MatBody body = mat_column_body(fnd::content_fields<tmath::CasesElem>(element).children, settings.gap, element,
                                   styles, "branches");
    // Branches start at the left edge whatever the text direction, each segment at the
    // alignment point before it.
    body.align = FixedAlignment::Start;
    body.alternation = AlignmentAlternation::Side::None;
    auto frame = layout_mat_body(state, styles, body);
    if (!frame)
        return std::unexpected(std::move(frame).error());
    // One side alone gets a delimiter: the opening one at the left, or, when reversed, the closing
    // one at the right.
    const std::optional<char32_t> open = settings.reverse ? std::nullopt : settings.delim.open;
    const std::optional<char32_t> close = settings.reverse ? settings.delim.close : std::nullopt;
    return layout_delimited(state, styles, std::move(*frame), open, close, element.span());
}

} // namespace tessary::layout::math
