// raw_highlight.cpp - styled pieces and the engine route of raw highlighting.
#include "tessary/text_elements/raw_highlight.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/syntax/parser.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text_elements/raw_markup_lines.hpp"
#include "tessary/text_elements/text_internal_props.hpp"
#include "tessary/geometry/color.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/syntax/highlight.hpp"

#include <deque>
#include <string>

namespace tessary::text {

namespace fnd = tessary::foundations;

namespace {

// Turns raw lines into coloured line elements by two routes: the engine's own languages go through
// their parser and syntax tree, other languages through a line highlighter over a syntax set. Both
// ask the theme for a style by scope and build their pieces with raw_styled_piece, whose wrappers
// take the piece's span unless they already have one. Each route sits behind its own cache and
// computes only on a miss. The cache key therefore has to cover every input that shapes the lines,
// and a new parameter of a compute function must enter its key as well.
fnd::Content at_span(fnd::Content content, syntax::Span span)
{
    if (content.span().is_detached())
        content.set_span(span);
    return content;
}

} // namespace

// The match is exact and expects lower case, which raw_lines_of provides. An empty result sends
// the caller on to the syntax sets.
std::optional<RawEngineLanguage> raw_engine_language(std::string_view lang) noexcept
{
    if (lang == "tsr" || lang == "tessary")
        return RawEngineLanguage::Markup;
    if (lang == "tsrc")
        return RawEngineLanguage::Code;
    if (lang == "tsrm")
        return RawEngineLanguage::Math;
    return std::nullopt;
}

// Wraps the text from the inside out: text styles first, then the coloured span, then strong,
// emphasis and underline. The span offset is the piece's byte position in its line.
fnd::Content raw_styled_piece(std::string_view text, ThemeColor theme_foreground, const RawPieceStyle& style,
                              syntax::Span span, std::uint64_t span_offset, RawColourSpan colour_span)
{
    fnd::Content body = fnd::content_text(fnd::Str(text));
    body.set_span(span);
    fnd::Styles styles;
    // Positions inside the piece map back to its bytes of the source line.
    if (span_offset > 0)
        styles.push(fnd::StyleProperty::make(fnd::TextElem::table, fnd::field_id<fnd::TextElem, "#span-offset">,
                                             SpanOffset{span_offset}));
    // A piece in the theme's own foreground gets no colour of its own, so it keeps the text fill
    // that applies around it.
    const bool coloured = style.foreground != theme_foreground;
    const ThemeColor c = style.foreground;
    // Channels go from 0 to 255 over to 0 to 1, so 51 becomes 0.2.
    const visualize::Color colour = visualize::Color::rgb(c.r / 255.0F, c.g / 255.0F, c.b / 255.0F, c.a / 255.0F);
    // The colour is applied once: as a fill here when there is no span builder, otherwise by that
    // builder further down.
    if (coloured && colour_span == nullptr)
        styles.push(fnd::StyleProperty::make(fnd::TextElem::table, fnd::field_id<fnd::TextElem, "fill">,
                                             visualize::Paint(colour)));
    // A plain piece at offset 0 has no styles and is left without a wrapper.
    if (!styles.empty())
        body = at_span(fnd::content_styled_with_map(std::move(body), std::move(styles)), span);
    if (coloured && colour_span != nullptr)
        body = at_span(colour_span(std::move(body), colour), span);
    if (style.font_style & theme_bold)
        body = at_span(model::content_strong(std::move(body)), span);
    if (style.font_style & theme_italic)
        body = at_span(model::content_emph(std::move(body)), span);
    if (style.font_style & theme_underline)
        body = at_span(fnd::content_new<UnderlineElem>({.body = std::move(body)}), span);
    return body;
}

namespace {

std::vector<fnd::Content> compute_engine_lines(const std::vector<RawLine>& lines, RawEngineLanguage language,
                                               const RawTheme& theme, RawColourSpan colour_span)
{
    // The lines are parsed as one text, since a construct may run over several of them. Joining
    // with a single line feed fixes the offsets: lines "a" and "bc" give "a\nbc", with the second
    // line starting at byte 2.
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i].text.view();
    }
    const syntax::SyntaxNode root = language == RawEngineLanguage::Code   ? syntax::parse_code(text)
                                    : language == RawEngineLanguage::Math ? syntax::parse_math(text)
                                                                          : syntax::parse(text);
    // The walk hands styles around as addresses: each stack's style lives here until the
    // lines are built.
    std::deque<RawPieceStyle> styles;
    const ThemeColor foreground = raw_theme_foreground(theme);
    return raw_markup_lines(
        text, lines, root, {"source.tessary"},
        [&](std::span<const std::string_view> scopes) -> const void* {
            // Adding to the end of a deque leaves its earlier elements where they are. In a
            // vector, growth would move them and break the addresses already handed to the walk.
            return &styles.emplace_back(raw_theme_style(theme, scopes));
        },
        [&](std::string_view token, const void* style, syntax::Span span, std::size_t column) {
            // The column is counted in bytes from the start of the line, which is what
            // raw_styled_piece expects as its span offset.
            return raw_styled_piece(token, foreground, *static_cast<const RawPieceStyle*>(style), span, column,
                                    colour_span);
        });
}

} // namespace

namespace {

// The lines as the highlighting caches key them: their text and their places.
void hash_lines(platform::memo::SipHasher& h, const std::vector<RawLine>& lines)
{
    h.write_u64(lines.size());
    for (const RawLine& line : lines) {
        h.write_str(line.text.view());
        // Spans belong in the key because the finished elements carry them: the same text at
        // another place needs lines of its own.
        h.write_u64(line.span.raw());
    }
}

// Pieces coloured by their fill and pieces in coloured spans are different lines.
void hash_colouring(platform::memo::SipHasher& h, RawColourSpan colour_span)
{
    // The function's address stands for the colouring, with null meaning fills. Such a key holds
    // only within the running process.
    h.write_u64(reinterpret_cast<std::uintptr_t>(colour_span));
}

} // namespace

// A fixed label takes the place of the content hash that a loaded theme brings along.
platform::memo::Hash128 builtin_raw_theme_key() noexcept { return platform::memo::hash128("builtin raw theme"); }

std::vector<fnd::Content> raw_engine_lines(const std::vector<RawLine>& lines, RawEngineLanguage language,
                                           const RawTheme& theme, platform::memo::Hash128 theme_key,
                                           RawColourSpan colour_span)
{
    // Allocated once and never destroyed, so the cache stays usable while other statics are torn
    // down at exit.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, std::vector<fnd::Content>>();
    platform::memo::SipHasher h;
    hash_lines(h, lines);
    h.write_u8(static_cast<std::uint8_t>(language));
    // The theme enters only through its key; the caller must pass the key that belongs to `theme`.
    h.write_u64(theme_key.low);
    h.write_u64(theme_key.high);
    hash_colouring(h, colour_span);
    return cache.call(h.finish128(), [&] { return compute_engine_lines(lines, language, theme, colour_span); });
}

namespace {

std::vector<fnd::Content> compute_syntax_lines(const std::vector<RawLine>& lines, const platform::syntax::SyntaxSet& set,
                                               std::size_t syntax, const RawTheme& theme, RawColourSpan colour_span)
{
    const ThemeColor foreground = raw_theme_foreground(theme);
    // One highlighter takes all lines in order. Making a new one for each line would lose what it
    // carries over, such as a comment left open on the line before.
    platform::syntax::LineHighlighter highlighter(set, syntax);
    std::vector<fnd::Content> out;
    out.reserve(lines.size());
    const auto count = static_cast<std::int64_t>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = lines[i].text.view();
        const syntax::Span span = lines[i].span;
        std::vector<fnd::Content> pieces;
        if (auto scoped = highlighter.highlight(text))
            for (const platform::syntax::ScopedPiece& piece : *scoped)
                pieces.push_back(raw_styled_piece(text.substr(piece.start, piece.end - piece.start), foreground,
                                                  raw_theme_style(theme, piece.scopes), span, piece.start,
                                                  colour_span));
        // Numbers start at 1 and the count is that of all lines, so the first of three lines gets
        // number 1 and count 3.
        fnd::Content line = fnd::content_new<RawLineElem>(
            {.number = static_cast<std::int64_t>(i) + 1,
             .count = count,
             .text = lines[i].text,
             .body = fnd::content_sequence(std::move(pieces))});
        line.set_span(span);
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace

platform::memo::Hash128 builtin_raw_syntaxes_key() noexcept { return platform::memo::hash128("builtin raw syntaxes"); }

std::vector<fnd::Content> raw_syntax_lines(const std::vector<RawLine>& lines, const platform::syntax::SyntaxSet& set,
                                           platform::memo::Hash128 set_key, std::size_t syntax, const RawTheme& theme,
                                           platform::memo::Hash128 theme_key, RawColourSpan colour_span)
{
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, std::vector<fnd::Content>>();
    platform::memo::SipHasher h;
    hash_lines(h, lines);
    // The syntax number means something only within its set, so the key of the set has to go in
    // with it.
    h.write_u64(set_key.low);
    h.write_u64(set_key.high);
    h.write_u64(syntax);
    h.write_u64(theme_key.low);
    h.write_u64(theme_key.high);
    hash_colouring(h, colour_span);
    return cache.call(h.finish128(), [&] { return compute_syntax_lines(lines, set, syntax, theme, colour_span); });
}

} // namespace tessary::text
