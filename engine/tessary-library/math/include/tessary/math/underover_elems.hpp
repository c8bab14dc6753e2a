// underover_elems.hpp - lines, braces, brackets, parentheses and shells above and below.
//
// Ten elements mark a piece of an equation: `underline` and `overline` draw a plain line;
// the eight delimiter elements draw a stretched brace, bracket, parenthesis or tortoise
// shell bracket, with an optional annotation on its far side. They differ only in name,
// title and mark, so one template declares them all. These `underline` and `overline`
// are the math ones, not the text decorations of the same names.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"

#include <array>
#include <string_view>

namespace tessary::math {

inline constexpr std::array<std::string_view, 2> line_mark_debug_names{"UnderlineElem", "OverlineElem"};
inline constexpr std::array<std::string_view, 8> delim_mark_debug_names{
    "UnderbraceElem", "OverbraceElem", "UnderbracketElem", "OverbracketElem",
    "UnderparenElem", "OverparenElem", "UndershellElem",   "OvershellElem"};

// The line below or above the body.
template <int Kind>
struct LineMarkElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        static constexpr auto members = std::tuple{foundations::field<&Fields::body, "body">(
            "The content above or below the line.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = line_mark_debug_names[Kind];
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A delimiter below or above the body, with an optional annotation beyond it.
template <int Kind>
struct DelimMarkElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        foundations::Settable<foundations::Content> annotation;  // unset, none or content
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The content above or below the delimiter.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::fallback<&Fields::annotation, "annotation", &foundations::fallback_none>(
                "The optional content beyond the delimiter.", foundations::FieldFlag::Positional)};
    };
    static constexpr std::string_view debug_name = delim_mark_debug_names[Kind];
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

using UnderlineElem = LineMarkElem<0>;
using OverlineElem = LineMarkElem<1>;
using UnderbraceElem = DelimMarkElem<0>;
using OverbraceElem = DelimMarkElem<1>;
using UnderbracketElem = DelimMarkElem<2>;
using OverbracketElem = DelimMarkElem<3>;
using UnderparenElem = DelimMarkElem<4>;
using OverparenElem = DelimMarkElem<5>;
using UndershellElem = DelimMarkElem<6>;
using OvershellElem = DelimMarkElem<7>;

// The mark a delimiter element draws: U+23DF for underbrace, U+23DE for overbrace, ...
[[nodiscard]] char32_t delim_mark_char(const foundations::ElementTable& element) noexcept;
// Whether the mark and its annotation go below the body.
[[nodiscard]] bool delim_mark_below(const foundations::ElementTable& element) noexcept;

// The annotation with styles: the element's own, else the innermost set rule of that
// element, else none.
[[nodiscard]] std::optional<foundations::Content> get_delim_mark_annotation(const foundations::Content& element,
                                                                          const foundations::StyleChain& styles);

} // namespace tessary::math
