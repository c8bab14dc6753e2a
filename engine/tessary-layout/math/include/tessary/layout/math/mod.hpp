// mod.hpp - the state of one equation's layout, and the dispatch of math content: each
// realized element becomes pieces here or in its own layouter.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout/math/fragment.hpp"
#include "tessary/layout/math/run.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/geometry/alignment_fold.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/text/font.hpp"

#include <vector>

namespace tessary::layout::math {

// One equation's layout: the fonts (the last is current, never empty), the pieces the
// layouters append, the region that non-math content is laid out in, the engine and the
// equation's locators.
struct MathLayoutState {
    std::vector<text::Font> fonts;
    std::vector<MathPiece> pieces;
    Region region;
    foundations::EngineContext& engine;
    introspection::LocationSplitter& locators;

    [[nodiscard]] const text::Font& current_font() const;
};

// The font and size a piece was set in: a glyph's own; a frame the equation's current
// font at the frame's size; any other piece the current font at the text size of the
// styles it was laid out in.
struct MathPieceFont {
    text::Font font;
    AbsLength size;
};
[[nodiscard]] MathPieceFont math_piece_font(const MathPiece& piece, const MathLayoutState& state,
                                            const foundations::StyleChain& styles);

// An em value (a MATH constant) at a font size; a product that is not finite is 0.
[[nodiscard]] AbsLength math_em_at(double em, AbsLength size) noexcept;

// Realizes the content in math mode and lays every element out, appending its pieces;
// an element whose styles select other fonts is laid out in its own math font.
[[nodiscard]] diag::SourceResult<void> layout_math_content(MathLayoutState& state, const foundations::Content& content,
                                                           const foundations::StyleChain& styles);

// One realized element: the simple kinds here, math elements in their layouters, other
// content as a block centred on the math axis.
[[nodiscard]] diag::SourceResult<void> layout_math_element(const foundations::Content& element, MathLayoutState& state,
                                                           const foundations::StyleChain& styles);

// The content's pieces as the layouters made them, unspaced; the state's pieces are as
// they were before, also after an error.
[[nodiscard]] diag::SourceResult<std::vector<MathPiece>> layout_math_pieces(MathLayoutState& state,
                                                                            const foundations::Content& content,
                                                                            const foundations::StyleChain& styles);

// The content as a normalised row; the state's pieces are as they were before.
[[nodiscard]] diag::SourceResult<MathPieceRow> layout_math_run(MathLayoutState& state,
                                                               const foundations::Content& content,
                                                               const foundations::StyleChain& styles);

// The content as a row boxed into one piece (`layout_math_boxed`), in the same styles.
[[nodiscard]] diag::SourceResult<MathPiece> layout_math_piece(MathLayoutState& state,
                                                              const foundations::Content& content,
                                                              const foundations::StyleChain& styles);

} // namespace tessary::layout::math

namespace tessary::layout::math {

// A display equation over the regions: its lines split over them when `block.breakable`
// is true, each piece numbered when a numbering is set.
[[nodiscard]] diag::SourceResult<Fragment> layout_equation_block(const foundations::Content& equation,
                                                                 foundations::EngineContext& engine,
                                                                 introspection::LocationSplitter& locator,
                                                                 const foundations::StyleChain& styles,
                                                                 const LayoutRegions& regions);

// An inline equation: line items with break opportunities after binary operators and
// relations, each at least as tall as the text's top and bottom edges.
[[nodiscard]] diag::SourceResult<std::vector<MathLineItem>>
layout_equation_inline(const foundations::Content& equation, foundations::EngineContext& engine,
                       introspection::LocationSplitter& locator, const foundations::StyleChain& styles, Size region);

enum class NumberSide : std::uint8_t { Start, End };

// How a display equation stands across its region.
struct EquationPlacement {
    FixedAlignment align = FixedAlignment::Center;  // the equation's own alignment
    FixedAlignment start = FixedAlignment::Start;   // the start edge: End in right-to-left text
    AbsLength region_width;                         // not finite: as wide as the equation needs
    AbsLength line_gap;                             // above a number set on a line of its own
};

// Whether lines of the width overflow the region's width.
[[nodiscard]] bool equation_overflows(AbsLength width, AbsLength region_width) noexcept;

// The piece's frame without a number: as wide as its widest line; one wider than the
// region is as wide as the region, set from its start edge and running past the other.
[[nodiscard]] Frame equation_piece_frame(MathLineStack piece, const EquationPlacement& placement);

// The piece's frame with the number beside it: on the first line's baseline for one
// line (growing the frame as the number needs), else at the top, the middle or the last
// line; the equation moved over by the gap when it stands on the number's side, and off
// the centre when centred it would touch the number. Where the equation leaves no room
// for the number and its gap, the number goes on a line of its own: below the equation
// when it stands at the end of the text's direction, above it at the start.
[[nodiscard]] Frame place_equation_number(MathLineStack piece, const Frame& number, NumberSide side,
                                          VAlignment vertical, const EquationPlacement& placement,
                                          AbsLength gap_width);

} // namespace tessary::layout::math
