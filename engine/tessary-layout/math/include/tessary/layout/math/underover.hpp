// underover.hpp - lines, braces, brackets, parentheses and shells over and under a
// body, the delimiters with an optional annotation beyond them in script size.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

#include <optional>

namespace tessary::layout::math {

struct MathLayoutState;

enum class UnderOver : std::uint8_t { Under, Over };

// Whether the element is one of the ten over and under decorations.
[[nodiscard]] bool is_underover_element(const foundations::Content& element) noexcept;

// Lays out any of the ten in its own timing scope: the lines with
// `layout_underoverline`, the delimiters with `layout_underover_delimiter`.
[[nodiscard]] diag::SourceResult<void> layout_underover(const foundations::Content& element, MathLayoutState& state,
                                                        const foundations::StyleChain& styles);

// A rule over (the body cramped) or under the body, from the MATH bar constants of the
// body's font; one frame piece that keeps the body's class, italics correction and
// text-likeness.
[[nodiscard]] diag::SourceResult<void> layout_underoverline(MathLayoutState& state,
                                                            const foundations::StyleChain& styles,
                                                            const foundations::Content& body, syntax::Span span,
                                                            UnderOver position);

// The delimiter stretched to the body's width and stacked with it, 0.25em apart, with
// the annotation's lines beyond it; the result's baseline is the body's.
[[nodiscard]] diag::SourceResult<void>
layout_underover_delimiter(MathLayoutState& state, const foundations::StyleChain& styles,
                           const foundations::Content& body, const std::optional<foundations::Content>& annotation,
                           char32_t glyph, UnderOver position, syntax::Span span);

} // namespace tessary::layout::math
