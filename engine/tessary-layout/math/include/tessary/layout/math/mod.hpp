// mod.hpp - the state of one equation's layout, and the dispatch of math content: each
// realized element becomes pieces here or in its own layouter.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content.hpp"
#include "tessary/foundations/engine_context.hpp"
#include "tessary/foundations/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout/math/fragment.hpp"
#include "tessary/layout/math/run.hpp"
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

// Realizes the content in math mode and lays every element out, appending its pieces;
// an element whose styles select other fonts is laid out in its own math font.
[[nodiscard]] diag::SourceResult<void> layout_math_content(MathLayoutState& state, const foundations::Content& content,
                                                           const foundations::StyleChain& styles);

// One realized element: the simple kinds here, math elements in their layouters, other
// content as a block centred on the math axis.
[[nodiscard]] diag::SourceResult<void> layout_math_element(const foundations::Content& element, MathLayoutState& state,
                                                           const foundations::StyleChain& styles);

// The content as a normalised row; the state's pieces are as they were before.
[[nodiscard]] diag::SourceResult<MathPieceRow> layout_math_run(MathLayoutState& state,
                                                               const foundations::Content& content,
                                                               const foundations::StyleChain& styles);

} // namespace tessary::layout::math
