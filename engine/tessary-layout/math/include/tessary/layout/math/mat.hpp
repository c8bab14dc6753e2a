// mat.hpp - matrices, vectors and cases: their cells in a grid between two delimiters
// stretched to its height, a matrix with augmentation lines between rows and columns.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/layout/math/run.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/visualize/fixed_stroke.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::layout::math {

struct MathLayoutState;

[[nodiscard]] diag::SourceResult<void> layout_mat(const foundations::Content& mat, MathLayoutState& state,
                                                  const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<void> layout_vec(const foundations::Content& vec, MathLayoutState& state,
                                                  const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<void> layout_cases(const foundations::Content& cases, MathLayoutState& state,
                                                    const foundations::StyleChain& styles);

// The lines of a matrix body: offsets of row and column boundaries (negative ones count
// from the end) and the stroke, every part given.
struct MatLines {
    std::vector<std::int64_t> hline;
    std::vector<std::int64_t> vline;
    visualize::FixedStroke stroke;
};

// A gap: its ratio of the region (width for columns, height for rows) plus a length.
struct MatGap {
    double ratio = 0;
    AbsLength length;
};

struct MatBody {
    // Each column its cells top to bottom; every column as long as the first.
    std::vector<std::vector<const foundations::Content*>> columns;
    FixedAlignment align = FixedAlignment::Center;  // start counts as left, end as right
    AlignmentAlternation::Side alternation = AlignmentAlternation::Side::Right;
    std::optional<MatLines> lines;
    MatGap column_gap;
    MatGap row_gap;
    syntax::Span span = syntax::Span::detached();
    const char* children = "cells";  // "cells", "elements" or "branches", for the warnings
};

// The grid: every row as tall as its tallest cell and at least a parenthesis, every
// column as wide as its widest cell or its aligned segments; cells in the smaller size,
// cramped, on their row's baseline. A cell with a line break warns and stays one line.
[[nodiscard]] diag::SourceResult<Frame> layout_mat_body(MathLayoutState& state, const foundations::StyleChain& styles,
                                                        const MatBody& body);

// The body centred on the math axis between two delimiters stretched to 1.1 times its
// height (0.1em short accepted): opening, body and closing appended, or nothing on an
// error.
[[nodiscard]] diag::SourceResult<void> layout_delimited(MathLayoutState& state, const foundations::StyleChain& styles,
                                                        Frame body, std::optional<char32_t> open,
                                                        std::optional<char32_t> close, syntax::Span span);

} // namespace tessary::layout::math
