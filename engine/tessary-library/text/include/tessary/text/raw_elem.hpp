// raw_elem.hpp - raw: text shown exactly as written, in a monospaced font.
//
// Backticks in markup give a raw element holding the text line by line, each line with
// its span in the source so that highlighting and errors can point into it. Three or
// more backticks with a line break after the opening ones make a block; a language tag
// after them names the language.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/syntax/span.hpp"

#include <vector>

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

struct RawElem {
    struct Fields {
        RawText text;
        foundations::Settable<bool> block;
        foundations::Settable<foundations::Str> lang;  // unset or given: a language tag
        static constexpr auto members = std::tuple{foundations::FieldMember{"text", &Fields::text},
                                                   foundations::FieldMember{"block", &Fields::block},
                                                   foundations::FieldMember{"lang", &Fields::lang}};
    };
    static constexpr std::string_view debug_name = "RawElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// Whether raw text is a block, from the style chain alone; false when no rule says.
[[nodiscard]] bool get_raw_block(const foundations::StyleChain& styles);

// A raw element of these lines; `block` is always given, `lang` when the text has a tag.
[[nodiscard]] foundations::Content content_raw(RawText text, bool block, std::optional<foundations::Str> lang);

// A value's representation as inline code of the scripting language: the text given
// whole, not a block, the language "tsrc", every other field unset. This is how markup
// shows a value without a content form of its own.
[[nodiscard]] foundations::Content content_raw_code(foundations::Str representation);

} // namespace tessary::text

namespace tessary::foundations {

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
