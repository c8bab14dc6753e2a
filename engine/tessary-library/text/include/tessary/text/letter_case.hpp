// letter_case.hpp - upper and lower case: the case of a text, and the argument of the
// `upper` and `lower` functions, which take a string or content.
//
// A string is converted at once; content gets a case style and its text is converted
// when inline layout collects it.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content.hpp"
#include "tessary/foundations/str.hpp"

#include <cstdint>
#include <variant>

namespace tessary::foundations {
class Value;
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

} // namespace tessary::text
