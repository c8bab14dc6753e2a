// run.hpp - MathPieceRow: a horizontal run of math pieces, spaced by their classes, and
// what is made of it: one frame, a stack of lines aligned at their alignment points, one
// piece, or the line items of an equation inside a paragraph.
#pragma once

#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/layout/math/fragment.hpp"
#include "tessary/layout_types/frame.hpp"

#include <variant>
#include <vector>

namespace tessary::layout::math {

// Never begins or ends with weak spacing, never holds two weak spacings side by side.
struct MathPieceRow {
    std::vector<MathPiece> pieces;

    [[nodiscard]] AbsLength ascent() const noexcept;
    [[nodiscard]] AbsLength descent() const noexcept;
    [[nodiscard]] AbsLength width() const noexcept;
};

// The class spacing amounts, in em.
inline constexpr double math_thin_space = 1.0 / 6.0;
inline constexpr double math_medium_space = 2.0 / 9.0;
inline constexpr double math_thick_space = 5.0 / 18.0;

// Normalises the pieces: `Vary` operators after operands become `Binary`, class spacing
// goes in between pieces, weak spacings merge, spaces typed in the source stay only
// beside fences and boxes.
[[nodiscard]] MathPieceRow math_run_new(std::vector<MathPiece> pieces);

[[nodiscard]] AbsLength math_run_descent(const MathPieceRow& row) noexcept;

// Which side of its alignment point the next segment of a row is set at: right flips to
// left and back at every point; none stays none.
class AlignmentAlternation {
public:
    enum class Side : std::uint8_t { None, Left, Right };
    explicit AlignmentAlternation(Side start) noexcept : m_side(start) {}
    Side next() noexcept;

private:
    Side m_side;
};

// The alignment points of rows: x offsets in ascending order, and the total width.
struct MathAlignments {
    std::vector<AbsLength> points;
    AbsLength width;
};
[[nodiscard]] MathAlignments column_alignments(const std::vector<MathPieceRow>& rows);

[[nodiscard]] Frame math_run_into_frame(MathPieceRow row, const std::vector<AbsLength>& points,
                                        AlignmentAlternation alternation);

// The row split at its line breaks into rows, a line break at the very end opening none.
[[nodiscard]] std::vector<MathPieceRow> math_run_rows(MathPieceRow row);

struct MathLineStack {
    std::vector<std::pair<Frame, Point>> lines;
    Size size;
};

// The row split at its line breaks into lines, aligned at the alignment points they
// share (or by the `align` style), stacked with the paragraph's leading (0.25em in
// script sizes). An empty last line is dropped.
[[nodiscard]] MathLineStack math_run_stack_lines(MathPieceRow row, const foundations::StyleChain& styles);
// A frame of the stack's size, without a baseline, with the lines at their positions.
[[nodiscard]] Frame math_line_stack_build(MathLineStack stack);

// Whether a line break lies anywhere in the row but at its end.
[[nodiscard]] bool math_run_is_multiline(const MathPieceRow& row) noexcept;

// The row as one piece: a row of one piece is that piece; else a frame piece, textual
// when every glyph and frame piece in it is text-like.
[[nodiscard]] MathPiece layout_math_boxed(MathPieceRow row, const foundations::StyleChain& styles);

// An item of an equation in a paragraph: a line frame or weak spacing.
struct MathWeakSpacing {
    AbsLength width;
};
using MathLineItem = std::variant<Frame, MathWeakSpacing>;

// The row cut after binary operators and relations; at least one frame.
[[nodiscard]] std::vector<MathLineItem> math_run_into_line_items(MathPieceRow row);

} // namespace tessary::layout::math
