// lines.hpp - which stroke a grid line takes at one track, as the grid, the cells beside
// it and the explicit lines decide, and how it is cut into pieces.
//
// A stroke that an explicit line gives wins over the cells' strokes (rank FromLine); a
// cell-level stroke wins over the grid's (FromCell). Strokes of a resolved grid are fixed,
// so where two meet the preferred one is drawn whole.
#pragma once

#include "tessary/layout/grid/layouter.hpp"

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tessary::layout::grid {

enum class StrokeRank : std::uint8_t { FromGrid = 0, FromCell = 1, FromLine = 2 };

struct GridLinePiece {
    SharedStroke stroke;
    AbsLength offset;
    AbsLength length;
    StrokeRank rank = StrokeRank::FromGrid;
};

// The folded explicit lines at one place: absent (no line matched), none (the lines
// remove the stroke there), or a stroke.
using ExplicitStroke = std::optional<DrawnStroke>;
using ResolvedLine = std::optional<std::pair<SharedStroke, StrokeRank>>;

// The line before column x (0 to the column count) at row y. A position outside the
// grid is an engine fault.
[[nodiscard]] ResolvedLine vertical_stroke_for_row(const CellGrid& grid, std::uint64_t x, std::uint64_t y,
                                                   const ExplicitStroke& explicit_stroke);

// The line above row y (0 to the row count) at column x, in a frame holding `rows`;
// `row_above` is the row above the line in this frame, `header_end` the end of a
// repeated header directly above it.
[[nodiscard]] ResolvedLine horizontal_stroke_for_column(const CellGrid& grid, std::span<const PlacedRow> rows,
                                                        std::optional<std::uint64_t> row_above,
                                                        std::optional<std::uint64_t> header_end, bool is_last_frame,
                                                        std::uint64_t y, std::uint64_t x,
                                                        const ExplicitStroke& explicit_stroke);

// A line across `tracks` (track index and size), cut where the resolved stroke changes
// or vanishes; neighbouring tracks with equal strokes and ranks form one piece.
[[nodiscard]] std::vector<GridLinePiece>
grid_line_pieces(const CellGrid& grid, std::span<const std::pair<std::uint64_t, AbsLength>> tracks,
                 std::span<const Line* const> lines,
                 const std::function<ResolvedLine(std::uint64_t, const ExplicitStroke&)>& resolve);

} // namespace tessary::layout::grid
