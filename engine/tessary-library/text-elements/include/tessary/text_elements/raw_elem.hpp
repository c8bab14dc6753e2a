// raw_elem.hpp - raw: text shown exactly as written, in a monospaced font.
//
// Backticks in markup give a raw element holding the text line by line, each line with
// its span in the source so that highlighting and errors can point into it. Three or
// more backticks with a line break after the opening ones make a block; a language tag
// after them names the language. Before it is shown the element completes its `lines`
// (tabs expanded, highlighted) and brings its monospaced default styles along.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/text_elements/raw_syntaxes.hpp"
#include "tessary/text_elements/raw_theme_source.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace tessary::visualize {
struct Color;
}

namespace tessary::text {

// One line of raw text, without its line break.
struct RawLine {
    foundations::Str text;
    syntax::Span span = syntax::Span::detached();
};

// The text of a raw element: its lines, or a single line for a string given to `raw`.
struct RawText {
    std::vector<RawLine> lines;
    // Whether the text was given whole, as a string, rather than line by line. A whole
    // text equals lines that join to it; two sets of lines are equal line by line.
    bool whole = false;

    // The lines joined by line feeds.
    [[nodiscard]] foundations::Str joined() const;
};

// The columns from one tab stop to the next; a negative count is refused.
struct RawTabSize {
    std::uint64_t columns = 2;
    friend constexpr bool operator==(RawTabSize, RawTabSize) noexcept = default;
};

struct RawElem {
    // A string given to `raw` is one line, whatever line breaks it holds.
    static diag::SourceResult<RawText> read_text(foundations::Arguments& args);
    // Given syntax files and a given theme are loaded at once, so that a file that does not
    // parse fails the call.
    static diag::SourceResult<std::optional<RawSyntaxes>> read_syntaxes(foundations::EngineContext& engine,
                                                                        foundations::Arguments& args);
    static diag::SourceResult<std::optional<RawThemeSetting>> read_theme(foundations::EngineContext& engine,
                                                                         foundations::Arguments& args);
    // The theme's value does not cast back from its read-back form (a source is loaded when
    // the argument is read), so realization stores the styles' setting as it is.
    struct ThemeEntry {
        using MakesFieldEntry = void;
        template <typename E, auto Member, foundations::FieldName Name>
        [[nodiscard]] static constexpr foundations::FieldTableEntry entry(std::string_view docs, std::uint64_t flags);
    };
    // The lines are derived from the other fields: two raw elements that differ only in them
    // (one shown, one not yet) are equal.
    struct LinesEntry {
        using MakesFieldEntry = void;
        template <typename E, auto Member, foundations::FieldName Name>
        [[nodiscard]] static constexpr foundations::FieldTableEntry entry(std::string_view docs, std::uint64_t flags);
    };
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        RawText text;
        foundations::Settable<bool> block;
        foundations::Settable<foundations::Str> lang;  // unset or given: a language tag
        foundations::Settable<layout::HAlignment> align;  // of the lines of a block
        foundations::Settable<RawSyntaxes> syntaxes;      // definitions besides the built-in ones
        foundations::Settable<RawThemeSetting> theme;     // auto: the built-in theme
        foundations::Settable<RawTabSize> tab_size;       // columns per tab stop
        // Filled when the element is shown: one raw.line per line, from 1.
        foundations::Settable<std::vector<foundations::Content>> lines;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::text, "text", &read_text>(
                "The raw text.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::block, "block", []() -> bool { return false; }>(
                "Whether the raw text is displayed as a separate block."),
            foundations::fallback<&Fields::lang, "lang", &foundations::fallback_none>("The language to syntax-highlight in."),
            foundations::settable<&Fields::align, "align", [] { return layout::HAlignment::Start; }>(
                "The horizontal alignment of each line of a raw block."),
            foundations::settable<&Fields::syntaxes, "syntaxes", [] { return RawSyntaxes{}; }, &read_syntaxes>(
                "Syntax definition files for languages besides the built-in ones."),
            foundations::settable<&Fields::theme, "theme", ThemeEntry{}, &read_theme>(
                "The theme to highlight with: a tmTheme file, `none` for no highlighting, or `auto`."),
            foundations::settable<&Fields::tab_size, "tab-size", [] { return RawTabSize{2}; }>(
                "The number of columns a tab advances to the next stop."),
            foundations::FieldDeclaration<foundations::FieldRole::Stored, &Fields::lines, "lines", LinesEntry{}, nullptr,
                                           foundations::Settable<std::vector<foundations::Content>>>{
                .docs = "The lines of the raw text, once it is shown.",
                .flags = static_cast<std::uint64_t>(foundations::FieldFlag::Synthesized)}};
    };
    static constexpr std::string_view debug_name = "RawElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Whether raw text is a block, from the style chain alone; false when no rule says.
[[nodiscard]] bool get_raw_block(const foundations::StyleChain& styles);

// The syntax definitions of the set rules in force, outer rules first.
[[nodiscard]] RawSyntaxes get_raw_syntaxes(const foundations::StyleChain& styles);

// The element's `block` and `align`: its own value, else the styles', else false and start.
[[nodiscard]] bool raw_block_of(const foundations::Content& raw, const foundations::StyleChain& styles);
[[nodiscard]] layout::HAlignment raw_align_of(const foundations::Content& raw, const foundations::StyleChain& styles);
// The element's `lang`: its own, else the styles', else none.
[[nodiscard]] std::optional<foundations::Str> raw_lang_of(const foundations::Content& raw,
                                                          const foundations::StyleChain& styles);

// The line elements of a raw element shown under `styles`: its text split into lines,
// tabs expanded by its tab size (its own, else the styles', else 2); text in the
// engine's own languages highlighted by their syntax tree under its theme (the built-in
// one for auto); another language (lower-cased, "txt" when none is given) by the first
// syntax that knows it, in the element's `syntaxes` in order and then in the built-in
// set; a language no syntax knows, and every language under the theme none, plain.
// This is what the element's field completion stores in `lines`; for HTML, with the
// coloured pieces in spans made by `colour_span`.
using RawColourSpan = foundations::Content (*)(foundations::Content content, visualize::Color color);
[[nodiscard]] std::vector<foundations::Content> raw_lines_of(const foundations::Content& raw,
                                                             const foundations::StyleChain& styles,
                                                             RawColourSpan colour_span = nullptr);

// A raw element of these lines; `block` is always given, `lang` when the text has a tag.
[[nodiscard]] foundations::Content content_raw(RawText text, bool block, std::optional<foundations::Str> lang);

// A value's representation as inline code of the scripting language: the text given
// whole, not a block, the language "tsrc", every other field unset. This is how markup
// shows a value without a content form of its own.
[[nodiscard]] foundations::Content content_raw_code(foundations::Str representation);

} // namespace tessary::text

namespace tessary::foundations {

template <>
struct Cast<text::RawTabSize> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<std::uint64_t>::is(v); }
    [[nodiscard]] static diag::HintedResult<text::RawTabSize> cast(Value v)
    {
        auto columns = Cast<std::uint64_t>::cast(std::move(v));
        if (!columns)
            return std::unexpected(std::move(columns.error()));
        return text::RawTabSize{*columns};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

template <>
struct FieldTraits<text::RawTabSize> {
    // Sizes past the largest integer read back as it; no cast makes them.
    [[nodiscard]] static Value to_value(text::RawTabSize t)
    {
        constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return Value(static_cast<std::int64_t>(std::min(t.columns, largest)));
    }
    [[nodiscard]] static bool equal(text::RawTabSize a, text::RawTabSize b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, text::RawTabSize t) { h.write_u64(t.columns); }
    static void debug(std::string& out, text::RawTabSize t) { out += std::to_string(t.columns); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

// Read as a value and hashed as the joined text; the spans do not count.
template <>
struct FieldTraits<text::RawText> {
    [[nodiscard]] static Value to_value(const text::RawText& t) { return Value(t.joined()); }
    [[nodiscard]] static bool equal(const text::RawText& a, const text::RawText& b);
    static void hash(platform::memo::SipHasher& h, const text::RawText& t);
    static void debug(std::string& out, const text::RawText& t);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

} // namespace tessary::foundations
