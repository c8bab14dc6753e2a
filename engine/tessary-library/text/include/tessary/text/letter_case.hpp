// letter_case.hpp - upper and lower case: the case of a text, and the argument of the
// `upper` and `lower` functions, which take a string or content.
//
// A string is converted at once; content gets a case style and its text is converted
// when inline layout collects it.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/str.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace tessary::foundations {
struct FuncTable;
}

namespace tessary::text {

enum class Case : std::uint8_t { Lower, Upper };

// The Unicode default full case mapping of every character (ß upper-cased is SS; a final
// capital sigma lowers to ς). The result may be longer or shorter than the text.
[[nodiscard]] foundations::Str apply_case(Case letter_case, std::string_view text);

using StrOrContent = std::variant<foundations::Str, foundations::Content>;

// A string, or a symbol's current text, as a string; none or content as content (none is
// the empty content); anything else fails naming str and content.
[[nodiscard]] diag::HintedResult<StrOrContent> cast_str_or_content(foundations::Value value);

// The text element's internal letter-case property: a Case in style lists, innermost
// wins; inline layout maps the letters of every run it shapes under it.
inline constexpr std::uint8_t text_case_field = 38;

// A string mapped at once; content styled with the case property (a styled content
// takes it into its own list), so that text shown later inside it is mapped too.
[[nodiscard]] foundations::Value change_case(StrOrContent argument, Case letter_case);

// The global functions `upper` and `lower`.
extern const foundations::FuncTable upper_function;
extern const foundations::FuncTable lower_function;

} // namespace tessary::text

namespace tessary::foundations {

template <>
struct Cast<text::StrOrContent> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<Str>::is(v) || v.is(ValueKind::None) || v.is(ValueKind::Content);
    }
    [[nodiscard]] static diag::HintedResult<text::StrOrContent> cast(Value v)
    {
        return text::cast_str_or_content(std::move(v));
    }
    [[nodiscard]] static CastSpec describe();
};

template <typename T>
struct FieldTraits;

template <>
struct FieldTraits<text::Case> {
    [[nodiscard]] static Value to_value(text::Case c) { return Value(Str(c == text::Case::Upper ? "upper" : "lower")); }
    [[nodiscard]] static bool equal(text::Case a, text::Case b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, text::Case c) { h.write_u8(static_cast<std::uint8_t>(c)); }
    static void debug(std::string& out, text::Case c) { out += c == text::Case::Upper ? "Upper" : "Lower"; }
};

} // namespace tessary::foundations
