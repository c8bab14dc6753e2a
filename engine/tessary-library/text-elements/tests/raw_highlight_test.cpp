// Raw text highlighting: the built-in theme's style of scope stacks, the styled pieces,
// and the engine's own languages coloured through a raw element's completion.
#include "tessary/text_elements/raw_highlight.hpp"
#include "tessary/text_elements/raw_theme.hpp"
#include "tessary/text_elements/raw_theme_source.hpp"

#include "element_calls.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/geometry/color.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;

// Follows the colouring of raw text from theme rules to finished content. The lower tests ask a
// theme for the style of a scope stack and turn one style into one piece of content. The higher
// ones complete a raw element and read the bodies of the line elements that completion stores in
// it. One theme file, kept as a string constant, serves both the parser test and the test that
// passes its bytes as an element's theme. Highlighted lines can be shared between calls, which is
// checked by comparing record addresses.
TEST(RawTheme, TheBuiltInThemeStylesScopeStacks)
{
    const RawTheme& theme = builtin_raw_theme();
    EXPECT_EQ(theme.name, "Tessary Light");
    // A rule added to or dropped from the built-in theme changes this count, even when no case
    // below touches it.
    EXPECT_EQ(theme.rules.size(), 27U);
    // The colour expected wherever no matching rule sets one.
    constexpr ThemeColor black{0, 0, 0, 255};
    constexpr std::uint8_t bold = theme_bold, underline = theme_underline;
    struct Case {
        const char* name;
        std::vector<std::string_view> scopes;
        RawPieceStyle expected;
    };
    // Stacks run from the outermost scope to the innermost. Colour and font style are settled
    // separately: a heading alone is bold and underlined, but bold inside it replaces the whole
    // font style, so the underline goes. A scope that matches nothing keeps the colour from above,
    // as `source.inner` does under a comment.
    const Case cases[] = {
        {"no rule matches the root", {"source.tessary"}, {black, 0}},
        {"an atom matches a longer scope", {"source.tessary", "comment.tessary"}, {{0x74, 0x74, 0x7c, 255}, 0}},
        {"an atom matches only at a dot", {"source.tessary", "commentary"}, {black, 0}},
        {"the longer atom wins", {"source.tessary", "markup.heading.tessary"}, {black, bold | underline}},
        {"a deeper scope's font style replaces", {"markup.heading.tessary", "markup.bold.tessary"}, {black, bold}},
        {"a rule without a style keeps math strings black", {"string.other.math.tessary"}, {black, 0}},
        {"other strings are green", {"string.quoted.double.tessary"}, {{0x19, 0x88, 0x10, 255}, 0}},
        {"an operator of math is not a keyword", {"keyword.operator.math.tessary"}, {{0x1d, 0x6c, 0x76, 255}, 0}},
        {"a path of two atoms beats one", {"meta.mapping.key.json", "string.quoted.double.json"},
         {{0x4b, 0x69, 0xc6, 255}, 0}},
        {"a path needs its first atom above", {"string.quoted.double.json"}, {{0x19, 0x88, 0x10, 255}, 0}},
        {"a colour above is kept below", {"comment.tessary", "source.inner"}, {{0x74, 0x74, 0x7c, 255}, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raw_theme_style(theme, c.scopes), c.expected) << c.name;
}

TEST(RawHighlight, StyledPieces)
{
    const syntax::Span span = *syntax::Span::from_number(*syntax::FileId::from_raw(1), 5);
    constexpr ThemeColor black{0, 0, 0, 255};
    struct Case {
        const char* name;
        RawPieceStyle style;
        std::uint64_t offset;
        std::string expected;
    };
    // Only what departs from plain text is written: offset 0 and the theme's own foreground add
    // nothing, while offset 3 or another colour each add a style entry. Channels are printed as
    // fractions of 255, so red 255 becomes 1.
    const Case cases[] = {
        {"the theme's foreground at the line start is the text alone", {black, 0}, 0, "Text(ab)"},
        {"a later piece knows its offset", {black, 0}, 3, "#Set(text.#span-offset: SpanOffset(3))\nText(ab)"},
        {"a colour becomes a fill", {{255, 0, 0, 255}, 0}, 0, "#Set(text.fill: Rgb(1, 0, 0, 1))\nText(ab)"},
        {"underline outside emph outside strong", {black, theme_bold | theme_italic | theme_underline}, 0,
         "UnderlineElem { stroke: None, offset: None, extent: None, evade: None, background: None, body: EmphElem { "
         "body: StrongElem { delta: None, body: Text(ab) } } }"},
    };
    for (const Case& c : cases) {
        // `black` is passed as the theme's foreground, the colour that a piece's own colour is
        // compared with to decide whether it needs a fill.
        const fnd::Content piece = raw_styled_piece("ab", black, c.style, span, c.offset);
        EXPECT_EQ(fnd::element_debug_text(piece), c.expected) << c.name;
        // The span has to sit on the outermost content, whatever styles or elements were wrapped
        // around the text.
        EXPECT_EQ(piece.span(), span) << c.name;
    }
    // For HTML the colour goes to the span maker, around the piece with its offset; a piece
    // in the theme's foreground is not wrapped.
    static std::vector<std::string> wrapped;
    // The span maker captures nothing and so records through a static. Clearing it lets the test
    // run repeatedly in one process.
    wrapped.clear();
    const RawColourSpan span_maker = [](fnd::Content content, visualize::Color color) {
        wrapped.push_back(fnd::element_debug_text(content) + " in " + fnd::repr_color(color));
        // Returning a sequence with an extra text makes the maker's result easy to tell from an
        // unwrapped piece.
        return fnd::content_sequence({std::move(content), fnd::content_text(fnd::Str("!"))});
    };
    const fnd::Content red = raw_styled_piece("ab", black, {{255, 0, 0, 255}, 0}, span, 3, span_maker);
    EXPECT_TRUE(red.is(fnd::SequenceElem::table));
    // The maker sets no span on its sequence, so this one was put on after the maker returned.
    EXPECT_EQ(red.span(), span);
    const fnd::Content plain = raw_styled_piece("ab", black, {black, 0}, span, 0, span_maker);
    EXPECT_EQ(fnd::element_debug_text(plain), "Text(ab)");
    // Still one entry: the piece in the theme's foreground never reached the maker.
    ASSERT_EQ(wrapped.size(), 1U);
    EXPECT_EQ(wrapped[0], "#Set(text.#span-offset: SpanOffset(3))\nText(ab) in rgb(\"#ff0000\")");
}

// The bodies of the lines a raw element completes with under `lang`.
std::vector<std::string> completed_bodies(std::string_view text, std::optional<std::string_view> lang)
{
    // The text is stored as one whole string, so dividing it into lines is left to completion:
    // "let x\ny" comes back as two bodies.
    fnd::Content raw = content_raw(RawText{{{fnd::Str(text)}}, true}, false,
                                   lang ? std::optional<fnd::Str>(fnd::Str(*lang)) : std::nullopt);
    // The engine context is built over the sink and the route, so both are declared first and
    // outlive it.
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Styles none;
    // Completion changes `raw` in place, and its lines are dereferenced just below. The check does
    // not stop the function, since the framework's fatal assertions need one that returns nothing.
    EXPECT_TRUE(fnd::element_capability<fnd::FieldCompletion>(raw.element())
                    ->complete(raw, engine, fnd::StyleChain(none))
                    .has_value());
    std::vector<std::string> bodies;
    for (const fnd::Content& line : *fnd::content_fields<RawElem>(raw).lines)
        bodies.push_back(fnd::element_debug_text(fnd::content_fields<RawLineElem>(line).body));
    return bodies;
}

TEST(RawHighlight, TheEnginesLanguagesAreColouredOthersArePlain)
{
    // Code in any case of its tag: the keyword red (#d73948), the rest in the default
    // foreground; every piece after a line's first knows its offset, the empty leaf at
    // the line's end included.
    const std::vector<std::string> code = completed_bodies("let x\ny", "TSRC");
    // The keyword's red is 0xd7, 0x39 and 0x48 over 255, so 215 / 255 gives 0.84313726. Offsets
    // count from the start of the line: "let" at 0, the space at 3, "x" at 4 and the empty leaf at
    // 5. In the second line the empty leaf has no length, so "y" is still at offset 0 and carries
    // no entry.
    EXPECT_EQ(code, (std::vector<std::string>{"Sequence [#Set(text.fill: Rgb(0.84313726, 0.22352941, 0.28235295, 1))\n"
                                              "Text(let), #Set(text.#span-offset: SpanOffset(3))\n"
                                              "Text( ), #Set(text.#span-offset: SpanOffset(4))\n"
                                              "Text(x), #Set(text.#span-offset: SpanOffset(5))\nText()]",
                                              "Sequence [Text(), Text(y)]"}));

    // Without a tag the body is a bare text, not a sequence of one piece.
    EXPECT_EQ(completed_bodies("let x", std::nullopt), (std::vector<std::string>{"Text(let x)"}));

    // Equal lines under the same theme are highlighted once: the second call shares the
    // first one's line records; another theme key computes anew.
    const std::vector<RawLine> lines{{fnd::Str("let y"), syntax::Span::detached()}};
    // All three results stay alive until the comparisons, so equal addresses mean a shared record
    // and not reused memory.
    const auto first = raw_engine_lines(lines, RawEngineLanguage::Code, builtin_raw_theme(), builtin_raw_theme_key());
    const auto again = raw_engine_lines(lines, RawEngineLanguage::Code, builtin_raw_theme(), builtin_raw_theme_key());
    // The lines, language and theme are the same as before; the key alone is enough to keep the
    // results apart. A caller must therefore pass a key that belongs to its theme.
    const auto other = raw_engine_lines(lines, RawEngineLanguage::Code, builtin_raw_theme(), {1, 2});
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(&first[0].record(), &again[0].record());
    EXPECT_NE(&first[0].record(), &other[0].record());
    // A tag that is not one of the engine's own is no error; the line is left as plain as one
    // without a tag.
    EXPECT_EQ(completed_bodies("let x", "python"), (std::vector<std::string>{"Text(let x)"}));
}

// The first settings entry has no scope and gives the defaults; the other two are rules. Between
// them they cover the forms the parser has to read: a comma between alternative scopes, a minus
// for an exclusion, colours of three, six and eight digits, and two font styles in one string.
constexpr std::string_view tm_theme = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>Night</string>
  <key>settings</key>
  <array>
    <dict><key>settings</key><dict><key>foreground</key><string>#102030</string></dict></dict>
    <dict>
      <key>scope</key><string>comment, markup.raw</string>
      <key>settings</key>
      <dict><key>foreground</key><string>#ff000080</string><key>fontStyle</key><string>italic bold</string></dict>
    </dict>
    <dict>
      <key>scope</key><string>string - comment</string>
      <key>settings</key><dict><key>foreground</key><string>#0f0</string></dict>
    </dict>
  </array>
</dict>
</plist>
)";

TEST(RawTheme, ThemeFilesAreReadOrRefused)
{
    const auto theme = parse_tmtheme(tm_theme);
    ASSERT_TRUE(theme.has_value()) << theme.error().message;
    EXPECT_EQ(theme->name, "Night");
    EXPECT_EQ(raw_theme_foreground(*theme), (ThemeColor{0x10, 0x20, 0x30, 255}));
    // Three entries in the file but two rules, because the one without a scope only supplies the
    // foreground.
    ASSERT_EQ(theme->rules.size(), 2U);
    // The last two digits of `#ff000080` are the alpha: 0x80 is 128.
    const RawPieceStyle red{{255, 0, 0, 128}, theme_bold | theme_italic};
    using Stack = std::vector<std::string_view>;
    EXPECT_EQ(raw_theme_style(*theme, Stack{"comment.line"}), red);
    EXPECT_EQ(raw_theme_style(*theme, Stack{"markup.raw"}), red);
    // Each digit of `#0f0` is doubled, which gives 0, 255, 0. With no alpha digits the colour is
    // opaque, and with no font style the flags are 0.
    EXPECT_EQ(raw_theme_style(*theme, Stack{"source", "string.quoted"}), (RawPieceStyle{{0, 255, 0, 255}, 0}));
    // A string inside a comment is excluded from the second rule: the comment's style
    // carries down to it.
    EXPECT_EQ(raw_theme_style(*theme, Stack{"comment.line", "string.quoted"}), red);
    // No rule matches, so the foreground `#102030` is used.
    EXPECT_EQ(raw_theme_style(*theme, Stack{"source"}), (RawPieceStyle{{0x10, 0x20, 0x30, 255}, 0}));

    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // The cases fail at successive depths: XML that does not close, a root that is no property
    // list, a key that is absent or has no value, and a colour that is not written in hexadecimal.
    // The whole message is compared, so the detail in brackets is part of what callers can rely
    // on.
    const Case failures[] = {
        {"not XML", "<plist><dict>", "failed to parse theme (unclosed element 'dict')"},
        {"no settings", "<plist><dict><key>name</key><string>x</string></dict></plist>",
         "failed to parse theme (missing key `settings`)"},
        {"not a property list", "<html/>", "failed to parse theme (expected a property list holding one dictionary)"},
        {"a colour that is none",
         "<plist><dict><key>settings</key><array><dict><key>settings</key><dict><key>foreground</key>"
         "<string>red</string></dict></dict></array></dict></plist>",
         "failed to parse theme (invalid color `red` for `foreground`)"},
        {"a key without a value", "<plist><dict><key>settings</key></dict></plist>",
         "failed to parse theme (the key `settings` has no value)"},
    };
    for (const Case& c : failures) {
        const auto failed = parse_tmtheme(c.text);
        // Stops the test before `error()` is read from a result that holds a theme.
        ASSERT_FALSE(failed.has_value()) << c.name;
        EXPECT_EQ(failed.error().message, c.message) << c.name;
    }
}

// A raw element's theme: the given file colours its code, none turns highlighting off,
// and the field reads back as what was given.
TEST(RawHighlight, TheThemeOfARawElement)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    // The element takes its theme as bytes, so the string constant is viewed as unsigned bytes and
    // copied.
    const fnd::Bytes data = fnd::Bytes::copy_of(std::span(reinterpret_cast<const std::uint8_t*>(tm_theme.data()),
                                                          tm_theme.size()));
    // Builds the element from arguments, so the theme passes through the same conversion as one
    // given in markup, then completes it and shows the body of its only line. The text is a single
    // comment starting at offset 0, so no offset entry appears in the results.
    auto shown_body = [&](fnd::Value theme) {
        fnd::Arguments args = fnd::testing::ArgList()
                                  .pos(fnd::Value(fnd::Str("// c")))
                                  .named("lang", fnd::Value(fnd::Str("tsrc")))
                                  .named("theme", std::move(theme))
                                  .build();
        auto raw = RawElem::table.element_construct(engine, args);
        EXPECT_TRUE(raw.has_value());
        fnd::Styles none;
        EXPECT_TRUE(fnd::element_capability<fnd::FieldCompletion>(raw->element())
                        ->complete(*raw, engine, fnd::StyleChain(none))
                        .has_value());
        EXPECT_EQ(fnd::content_fields<RawElem>(*raw).lines->size(), 1U);
        return fnd::element_debug_text(
            fnd::content_fields<RawLineElem>(fnd::content_fields<RawElem>(*raw).lines->front()).body);
    };
    // The file's comment rule is bold and italic, hence emphasis around strong text, and its alpha
    // of 128 / 255 prints as 0.5019608.
    EXPECT_EQ(shown_body(fnd::Value(data)),
              "EmphElem { body: StrongElem { delta: None, body: #Set(text.fill: Rgb(1, 0, 0, 0.5019608))\n"
              "Text(// c) } }");
    // The language tag is one the engine knows, so only the missing theme keeps this text plain.
    EXPECT_EQ(shown_body(fnd::Value::none()), "Text(// c)");
    // Automatic means the built-in theme, whose comment grey is 0x74, 0x74, 0x7c: 116 / 255 is
    // 0.45490196 and 124 / 255 is 0.4862745.
    EXPECT_EQ(shown_body(fnd::Value::auto_()),
              "#Set(text.fill: Rgb(0.45490196, 0.45490196, 0.4862745, 1))\nText(// c)");

    // An integer is refused for its type, empty bytes for their content. Both errors appear in the
    // constructor and in the set rule, so theme data is parsed as soon as the argument is read and
    // not only when the lines are completed.
    const fnd::testing::ElementCallCase cases[] = {
        {&RawElem::table, fnd::testing::ArgList().pos(fnd::Value(fnd::Str("x"))).named("theme", fnd::Value::none()),
         "raw(text: \"x\", theme: none)", "Set(raw.theme: None)"},
        {&RawElem::table, fnd::testing::ArgList().pos(fnd::Value(fnd::Str("x"))).named("theme", fnd::Value(1)),
         "error: expected none, auto, string, or bytes, found integer",
         "error: expected none, auto, string, or bytes, found integer"},
        {&RawElem::table,
         fnd::testing::ArgList().pos(fnd::Value(fnd::Str("x"))).named("theme", fnd::Value(fnd::Bytes::copy_of({}))),
         "error: failed to parse theme (missing root node at 1:1)",
         "error: failed to parse theme (missing root node at 1:1)"},
    };
    fnd::testing::expect_element_calls(cases);
}

} // namespace
} // namespace tessary::text
