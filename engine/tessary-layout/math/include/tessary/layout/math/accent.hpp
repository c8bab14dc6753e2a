// accent.hpp - an accent over (or under) its base, at the glyph's own attachment point,
// flattened over tall bases and stretched to wide ones.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::layout::math {

struct MathLayoutState;

// One frame piece that spaces, takes scripts and takes further accents as its base
// would: the base's class, italics correction, accent attachments and base extent.
[[nodiscard]] diag::SourceResult<void> layout_accent(const foundations::Content& accent, MathLayoutState& state,
                                                     const foundations::StyleChain& styles);

// Whether the accent goes under its base: a combining mark below (class 220).
[[nodiscard]] bool accent_is_bottom(char32_t accent) noexcept;

} // namespace tessary::layout::math
