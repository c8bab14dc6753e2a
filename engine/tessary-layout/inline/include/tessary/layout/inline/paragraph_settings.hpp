// paragraph_settings.hpp - a paragraph's settings resolved once from its properties and
// style chain, and the fonts the engine's world lends its layout.
#pragma once

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/inline/collect.hpp"
#include "tessary/layout/inline/layout_inline.hpp"
#include "tessary/layout/inline/paragraph_config.hpp"
#include "tessary/layout/inline/shaping.hpp"

#include <optional>
#include <span>

namespace tessary::layout::inline_ {

// The configuration of a paragraph of `children` under the shared `styles`; `position`
// none for inline content that is not a paragraph (no indents then).
[[nodiscard]] ParagraphConfig paragraph_config(std::span<const InlineChild> children,
                                               const foundations::StyleChain& styles,
                                               std::optional<ParagraphPosition> position,
                                               const ParagraphProperties& properties);

// The fonts of the engine's world when it lends them (a world that is also a FontHost),
// else an empty book.
[[nodiscard]] const FontHost& engine_fonts(const foundations::EngineContext& engine);

} // namespace tessary::layout::inline_
