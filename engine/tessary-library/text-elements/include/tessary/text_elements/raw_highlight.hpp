// raw_highlight.hpp - raw text coloured as source code: the engine's own languages by
// their syntax tree, other languages by syntax definitions, under a theme.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/raw_theme.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/syntax/syntax_set.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessary::text {

// How the engine parses a language tag, lower-cased: "tsr" and "tessary" as markup,
// "tsrc" as code, "tsrm" as math; none for any other language.
enum class RawEngineLanguage : std::uint8_t { Markup, Code, Math };
[[nodiscard]] std::optional<RawEngineLanguage> raw_engine_language(std::string_view lang) noexcept;

// One highlighted piece: a text element of `text` at `span`, styled with its span offset
// when that is not 0 and coloured when its foreground is not the theme's (by the text's
// fill, or for HTML in the span that `colour_span` makes), then wrapped
// in strong, emph and underline by its font-style bits (underline outermost).
[[nodiscard]] foundations::Content raw_styled_piece(std::string_view text, ThemeColor theme_foreground,
                                                    const RawPieceStyle& style, syntax::Span span,
                                                    std::uint64_t span_offset, RawColourSpan colour_span = nullptr);

// The `raw.line` elements of `lines` in the engine's language `language`, highlighted by
// the syntax tree of their text joined by line feeds under `theme`, whose content
// `theme_key` identifies. Memoised on the lines with their spans, the language and the
// theme's key, so the attempts of a compilation and later compilations reuse them.
[[nodiscard]] std::vector<foundations::Content> raw_engine_lines(const std::vector<RawLine>& lines,
                                                                 RawEngineLanguage language, const RawTheme& theme,
                                                                 platform::memo::Hash128 theme_key,
                                                                 RawColourSpan colour_span = nullptr);

// The key of the built-in theme for raw_engine_lines.
[[nodiscard]] platform::memo::Hash128 builtin_raw_theme_key() noexcept;

// The `raw.line` elements of `lines` highlighted one after another by syntax `syntax` of
// `set` (whose content `set_key` identifies) under `theme`: the context stack carries
// from line to line, each piece is styled by its scope stack and knows its byte offset
// in its line. A line the highlighter gives up on has an empty body. Memoised like
// raw_engine_lines.
[[nodiscard]] std::vector<foundations::Content> raw_syntax_lines(const std::vector<RawLine>& lines,
                                                                 const platform::syntax::SyntaxSet& set,
                                                                 platform::memo::Hash128 set_key, std::size_t syntax,
                                                                 const RawTheme& theme,
                                                                 platform::memo::Hash128 theme_key,
                                                                 RawColourSpan colour_span = nullptr);

// The key of the built-in syntax set for raw_syntax_lines.
[[nodiscard]] platform::memo::Hash128 builtin_raw_syntaxes_key() noexcept;

} // namespace tessary::text
