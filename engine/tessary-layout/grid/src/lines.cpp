// lines.cpp - the cell fills and grid lines of one region frame, beneath its cells.
#include "tessary/layout/grid/lines.hpp"

#include "grid_ops.hpp"

#include "tessary/utils/internal_fault.hpp"
#include "tessary/visualize/shape.hpp"

#include <algorithm>

namespace tessary::layout::grid {

namespace {

// The default value, no stroke and no override, also stands for a side where there is no cell, as
// at an outer border.
struct CellSide {
    DrawnStroke stroke;
    bool overridden = false;
};

// The cell covering (x, y); a position outside the grid or one whose owner holds no
// cell is an engine fault.
const Cell& covering_cell(const CellGrid& grid, std::uint64_t x, std::uint64_t y, TrackPosition& at)
{
    if (x >= grid.cols.size() || y >= grid.rows.size())
        throw utils::InternalFault("grid line lookup outside the grid");
    auto parent = grid.covering_parent_position(x, y);
    if (!parent)
        throw utils::InternalFault("grid line lookup at a position without a cell");
    at = *parent;
    return cell_at_parent(grid, *parent);
}

// Unlike covering_cell, this gives an empty result for a position that no cell covers; a position
// outside the grid still throws.
std::optional<TrackPosition> covering(const CellGrid& grid, std::uint64_t x, std::uint64_t y)
{
    if (x >= grid.cols.size() || y >= grid.rows.size())
        throw utils::InternalFault("grid line lookup outside the grid");
    return grid.covering_parent_position(x, y);
}

// One side of the cell covering (x, y); no cell there gives no stroke.
CellSide side_of(const CellGrid& grid, std::uint64_t x, std::uint64_t y, DrawnStroke Sides<DrawnStroke>::*side,
                 bool Sides<bool>::*flag)
{
    if (!covering(grid, x, y))
        return {};
    TrackPosition at;
    const Cell& cell = covering_cell(grid, x, y, at);
    return CellSide{cell.stroke.*side, cell.stroke_overridden.*flag};
}

// Argument order is how callers express priority: the preferred side's stroke is used if it has
// one, else the other side's. An explicit line replaces both.
ResolvedLine finish(CellSide preferred, CellSide other, const ExplicitStroke& explicit_stroke)
{
    StrokeRank rank = StrokeRank::FromGrid;
    if (explicit_stroke)
        rank = StrokeRank::FromLine;
    else if (preferred.overridden || other.overridden)
        rank = StrokeRank::FromCell;
    DrawnStroke stroke = preferred.stroke ? preferred.stroke : other.stroke;
    if (explicit_stroke)
        stroke = *explicit_stroke;
    // Tested after the explicit line is applied, so when there is one, its value decides whether
    // anything is drawn.
    if (!stroke)
        return std::nullopt;
    return std::pair{*stroke, rank};
}

bool same_stroke(const SharedStroke& a, const SharedStroke& b)
{
    return a.get() == b.get() || *a == *b;
}

// The explicit lines at track position t for a line of `count` tracks.
std::vector<const Line*> lines_at(const CellGrid& grid, const std::vector<std::vector<Line>>& lists, std::uint64_t t,
                                  std::uint64_t count, std::optional<LinePosition> placement = std::nullopt)
{
    // With gutters, cell tracks sit at even positions and gutters at odd ones, while the lists are
    // indexed by cell track. Three columns make count = 5: t = 2 and t = 3 both give index 1, and
    // the closing border t = 5 gives 5 / 2 + 1 = 3.
    const std::uint64_t index = grid.has_gutter ? t / 2 + (t == count ? 1 : 0) : t;
    // An odd position lies between a cell track and the gutter behind it, so it takes the lines
    // placed after that track. The closing border is odd too but uses Before.
    const LinePosition expected = placement.value_or(
        grid.has_gutter && t % 2 == 1 && t != count ? LinePosition::After : LinePosition::Before);
    std::vector<const Line*> out;
    if (index < lists.size())
        for (const Line& line : lists[index])
            if (line.position == expected)
                out.push_back(&line);
    return out;
}

FrameItem line_shape(const SharedStroke& stroke, Point to, syntax::Span span)
{
    visualize::Shape shape;
    shape.geometry = visualize::LineGeometry{to};
    shape.stroke = *stroke;
    shape.span = span;
    return frame_item_of(std::move(shape));
}

struct LineEntry {
    AbsLength thickness;
    StrokeRank rank;
    FrameEntry entry;
};

} // namespace

// Position x lies between columns x - 1 and x, so it runs from 0 to the column count inclusive.
ResolvedLine vertical_stroke_for_row(const CellGrid& grid, std::uint64_t x, std::uint64_t y,
                                     const ExplicitStroke& explicit_stroke)
{
    const std::uint64_t columns = grid.cols.size();
    if (x > columns || y >= grid.rows.size())
        throw utils::InternalFault("grid line lookup outside the grid");
    // No line, not even an explicit one, cuts through a merged cell. Without gutters, a cell at
    // column 1 with a colspan of 2 suppresses x = 2 but not its edges x = 1 and x = 3.
    if (x > 0 && x < columns) {
        auto parent = covering(grid, x, y);
        if (parent && parent->x < x)
            return std::nullopt;
    }
    CellSide left;
    CellSide right;
    if (x > 0)
        left = side_of(grid, x - 1, y, &Sides<DrawnStroke>::right, &Sides<bool>::right);
    if (x < columns)
        right = side_of(grid, x, y, &Sides<DrawnStroke>::left, &Sides<bool>::left);
    // The right cell's left side wins unless only the left cell is overridden. The loser stays as
    // fallback for a winner without a stroke.
    if (left.overridden && !right.overridden)
        return finish(left, right, explicit_stroke);
    return finish(right, left, explicit_stroke);
}

// Resolves the line above row y in one column of one frame. The row above is the previous row of
// this frame, which need not be y - 1, since repeated headers and footers bring distant rows
// together. It is empty at the frame's top.
ResolvedLine horizontal_stroke_for_column(const CellGrid& grid, std::span<const PlacedRow> rows,
                                          std::optional<std::uint64_t> row_above,
                                          std::optional<std::uint64_t> header_end, bool is_last_frame,
                                          std::uint64_t y, std::uint64_t x, const ExplicitStroke& explicit_stroke)
{
    const std::uint64_t count = grid.rows.size();
    if (y > count || x >= grid.cols.size())
        throw utils::InternalFault("grid line lookup outside the grid");
    if (y > 0 && y < count) {
        auto parent = covering(grid, x, y);
        // A cell merged over rows hides the line only if an earlier row of it is in this frame.
        // For a cell starting at row 2 and frame rows 0, 3 and 4, the first row at or past 2 is 3,
        // so the line at y = 3 stays and the one at y = 4 goes.
        if (parent && parent->y < y) {
            const auto first = std::find_if(rows.begin(), rows.end(),
                                            [&](const PlacedRow& r) { return r.y >= parent->y; });
            if (first != rows.end() && first->y < y)
                return std::nullopt;
        }
    }
    // A frame that starts in the middle of the grid is closed with the top side of row 0, the
    // grid's own top border.
    const bool top_border = !row_above && y != 0;
    CellSide top;
    if (row_above || y != 0) {
        const std::uint64_t t = top_border ? 0 : *row_above;
        top = top_border ? side_of(grid, x, t, &Sides<DrawnStroke>::top, &Sides<bool>::top)
                         : side_of(grid, x, t, &Sides<DrawnStroke>::bottom, &Sides<bool>::bottom);
    }
    // Likewise, a frame that stops before the last grid row is closed with that row's bottom side.
    // If the last row is the row above, b equals the row count, no cell lies below, and the row
    // above supplies the stroke.
    const bool bottom_border = !is_last_frame && (!row_above || *row_above + 1 != count) && y == count;
    const std::uint64_t b = bottom_border ? (count == 0 ? 0 : count - 1) : y;
    CellSide bottom;
    if (b < count)
        bottom = bottom_border ? side_of(grid, x, b, &Sides<DrawnStroke>::bottom, &Sides<bool>::bottom)
                               : side_of(grid, x, b, &Sides<DrawnStroke>::top, &Sides<bool>::top);
    // Rows were skipped beneath a repeated header, so its bottom side is preferred. A header
    // ending at 2 with row_above = 1 and y = 7 qualifies; y = 2 does not.
    const bool header_case = header_end && row_above && *row_above < *header_end && y > *header_end;
    // The mirrored case: a footer that follows skipped rows prefers its own top side. With the
    // footer starting at row 9 and row 4 above it, 5 < 9 and y = 9 qualify.
    const bool footer_case = footer_repeats(grid) && (row_above ? *row_above + 1 : 1) < grid.footer->inner.start &&
                             y >= grid.footer->inner.start;
    const bool prefer_top = !bottom_border && !footer_case &&
                            (top_border || header_case || (top.overridden && !bottom.overridden));
    return prefer_top ? finish(top, bottom, explicit_stroke) : finish(bottom, top, explicit_stroke);
}

// Joins neighbouring tracks with equal stroke and rank into one piece. Offsets are sums of the
// given sizes, so the tracks may skip grid indices, as the rows of a frame do.
std::vector<GridLinePiece> grid_line_pieces(const CellGrid& grid,
                                            std::span<const std::pair<std::uint64_t, AbsLength>> tracks,
                                            std::span<const Line* const> lines,
                                            const std::function<ResolvedLine(std::uint64_t, const ExplicitStroke&)>& resolve)
{
    const std::uint64_t factor = grid.has_gutter ? 2 : 1;
    std::vector<GridLinePiece> pieces;
    std::optional<GridLinePiece> current;
    AbsLength offset;
    for (const auto& [index, size] : tracks) {
        ExplicitStroke folded;
        for (const Line* line : lines) {
            // Ends are exclusive and count cell tracks. With gutters, start 1 and end 3 cover
            // indices 2 to 4: the limit 2 * 3 - 1 = 5 leaves out the gutter behind the last
            // covered track.
            const bool covers = index >= line->start * factor &&
                                (!line->end || index < (grid.has_gutter ? 2 * *line->end - 1 : *line->end));
            if (covers)
                folded = line->stroke;  // the line listed last wins
        }
        ResolvedLine result = resolve(index, folded);
        if (!result) {
            if (current)
                pieces.push_back(std::move(*current));
            // Moving the piece out leaves the optional engaged, so it must be cleared, or the next
            // stroke would be compared with a moved-from piece.
            current.reset();
        } else if (!current) {
            current = GridLinePiece{result->first, offset, size, result->second};
        } else if (current->rank == result->second && same_stroke(current->stroke, result->first)) {
            current->length = current->length + size;
        } else {
            pieces.push_back(std::move(*current));
            current = GridLinePiece{result->first, offset, size, result->second};
        }
        offset = offset + size;
    }
    if (current)
        pieces.push_back(std::move(*current));
    return pieces;
}

// Builds the fills and lines apart from the frame and inserts them before its existing items, so
// that the cells paint over them.
void draw_lines_and_fills(const GridLayoutState& state, Frame& frame, const FrameLines& input)
{
    const CellGrid& grid = *state.grid;
    const std::uint64_t columns = grid.cols.size();
    if (columns == 0 || input.rows.empty())
        return;
    const std::span<const PlacedRow> rows = input.rows;
    std::vector<LineEntry> lines;

    // Vertical lines, column positions in order, each from the top down.
    std::vector<std::pair<std::uint64_t, AbsLength>> row_tracks;
    for (const PlacedRow& row : rows)
        row_tracks.emplace_back(row.y, row.height);
    for (std::uint64_t x = 0; x <= columns; ++x) {
        AbsLength dx = columns_before(state, x);
        if (state.is_rtl)
            dx = state.width - dx;
        const std::vector<const Line*> candidates = lines_at(grid, grid.vlines, x, columns);
        const auto pieces = grid_line_pieces(grid, row_tracks, candidates,
                                             [&](std::uint64_t y, const ExplicitStroke& explicit_stroke) {
                                                 return vertical_stroke_for_row(grid, x, y, explicit_stroke);
                                             });
        for (const GridLinePiece& piece : pieces) {
            const AbsLength w = piece.stroke->thickness;
            // Half a thickness is added at both ends so that crossing lines meet in closed
            // corners. A piece at offset 10 with length 30 and thickness 2 runs from 9 to 41.
            const AbsLength h = w * 0.5;
            lines.push_back({w, piece.rank,
                             FrameEntry{Point{dx, piece.offset - h},
                                        line_shape(piece.stroke, Point{AbsLength(), piece.length + w}, state.span)}});
        }
    }

    // Horizontal lines, row positions in order, each from the start side.
    std::vector<std::pair<std::uint64_t, AbsLength>> column_tracks;
    for (std::uint64_t x = 0; x < columns; ++x)
        column_tracks.emplace_back(x, state.column_widths[x]);
    const std::uint64_t row_count = grid.rows.size();
    std::optional<std::uint64_t> prev;
    AbsLength dy;
    // Line i lies above row i; the extra pass draws the line beneath the last row, with the row
    // count as y.
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        const std::uint64_t y = i < rows.size() ? rows[i].y : row_count;
        std::optional<std::uint64_t> header_end;
        // Only the line directly beneath the repeated header rows gets a header end.
        if (input.header != nullptr && i != 0 && i == input.header->repeated_rows)
            header_end = input.header->last_header_end;
        std::vector<const Line*> candidates;
        // The order of these additions matters: grid_line_pieces lets the last covering line win,
        // so later groups override earlier ones.
        const auto add = [&](std::vector<const Line*> more) {
            candidates.insert(candidates.end(), more.begin(), more.end());
        };
        // When rows were skipped, the lines that lay directly beneath the row above compete as
        // well, but yield to those of row y. A position that is the header end is left to the
        // header block below.
        if (prev && *prev + 1 != y && !(header_end && *prev + 1 == *header_end))
            add(lines_at(grid, grid.hlines, *prev + 1, row_count));
        add(lines_at(grid, grid.hlines, y, row_count));
        if (i == 0 && y != 0)
            add(lines_at(grid, grid.hlines, 0, row_count, LinePosition::Before));
        if (header_end && prev) {
            // With gutters, the header's closing lines join only when the row above is a relative
            // track of size zero, which leaves no gap there.
            const Rel* rel = *prev < row_count ? std::get_if<Rel>(&grid.rows[*prev].size) : nullptr;
            const bool zero_gutter = rel != nullptr && rel->rel.value == 0 && rel->abs == Length{};
            if (!grid.has_gutter || zero_gutter)
                add(lines_at(grid, grid.hlines, *header_end, row_count));
        }
        const auto pieces = grid_line_pieces(
            grid, column_tracks, candidates, [&](std::uint64_t x, const ExplicitStroke& explicit_stroke) {
                return horizontal_stroke_for_column(grid, rows, prev, header_end, input.is_last, y, x,
                                                    explicit_stroke);
            });
        for (const GridLinePiece& piece : pieces) {
            const AbsLength w = piece.stroke->thickness;
            const AbsLength h = w * 0.5;
            const AbsLength x0 = state.is_rtl ? state.width - piece.offset - piece.length : piece.offset;
            lines.push_back({w, piece.rank,
                             FrameEntry{Point{x0 - h, dy},
                                        line_shape(piece.stroke, Point{piece.length + w, AbsLength()}, state.span)}});
        }
        if (i < rows.size())
            dy = dy + rows[i].height;
        prev = y;
    }
    // Later entries paint over earlier ones, so thicker lines come last. Stability keeps insertion
    // order for ties, which puts horizontal lines over vertical ones.
    std::stable_sort(lines.begin(), lines.end(), [](const LineEntry& a, const LineEntry& b) {
        if (!(a.thickness == b.thickness))
            return lt(a.thickness, b.thickness);
        return a.rank < b.rank;
    });

    // Cell fills, columns in order, each from the top down.
    std::vector<FrameEntry> underneath;
    AbsLength dx;
    for (std::uint64_t x = 0; x < columns; ++x) {
        AbsLength row_y;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const PlacedRow& row = rows[j];
            // Saved before row_y advances, which happens ahead of each continue so that skipped
            // cells do not shift the rows below.
            const AbsLength here = row_y;
            row_y = row_y + row.height;
            auto parent = covering(grid, x, row.y);
            if (!parent || parent->x != x)
                continue;
            // If the cell began in an earlier row, only the first of its rows in this frame
            // paints, or the fill would be drawn once per row.
            if (parent->y != row.y) {
                const auto first = std::find_if(rows.begin(), rows.end(),
                                                [&](const PlacedRow& r) { return r.y >= parent->y; });
                if (first != rows.begin() + static_cast<std::ptrdiff_t>(j))
                    continue;
            }
            const Cell& cell = cell_at_parent(grid, *parent);
            if (!cell.fill)
                continue;
            const std::uint64_t rowspan = effective_span(grid, cell.rowspan);
            AbsLength height = row.height;
            // Only rows present in this frame count, so a cell broken across regions is filled to
            // the height it has here.
            if (rowspan > 1) {
                height = AbsLength();
                for (const PlacedRow& r : rows)
                    if (r.y >= parent->y && r.y < parent->y + rowspan)
                        height = height + r.height;
            }
            const AbsLength width = columns_width(state, x, effective_span(grid, cell.colspan));
            const AbsLength px = state.is_rtl ? state.width - (dx + width) : dx;
            visualize::Shape shape;
            shape.geometry = visualize::RectGeometry{Size{width, height}};
            shape.fill = *cell.fill;
            shape.span = state.span;
            underneath.push_back(FrameEntry{Point{px, here}, frame_item_of(std::move(shape))});
        }
        dx = dx + state.column_widths[x];
    }
    for (LineEntry& line : lines)
        underneath.push_back(std::move(line.entry));
    if (underneath.empty())
        return;
    std::vector<FrameEntry>& entries = frame_items_make_mut(frame);
    entries.insert(entries.begin(), std::make_move_iterator(underneath.begin()),
                   std::make_move_iterator(underneath.end()));
}

} // namespace tessary::layout::grid
