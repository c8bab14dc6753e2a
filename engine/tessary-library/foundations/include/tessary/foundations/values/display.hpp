// display.hpp - how a value placed in markup is shown.
//
// Strings and numbers become text, symbols a symbol element, content and modules show
// themselves, and everything else shows its representation as inline code. The content
// subsystem turns this plan into elements; the texts are decided here.
#pragma once

#include "tessary/foundations/values/value.hpp"

#include <cstdint>
#include <string>

namespace tessary::foundations {

struct DisplayPlan {
    enum class Form : std::uint8_t {
        Empty,    // none: the shared empty content
        Text,     // a text element holding `text`
        Symbol,   // a symbol element holding `text`
        Content,  // the value's own content (content, module)
        Raw,      // inline code in the language's colours: `text` is the representation
    };
    Form form;
    std::string text;
};

[[nodiscard]] DisplayPlan value_display(const Value& value);

// The display text of a float: no exponent, "NaN", "∞", U+2212 for the minus sign.
[[nodiscard]] std::string float_to_display_text(double value);
// An integer in base 2 to 36 with digits 0-9a-z and U+2212 before a negative number.
[[nodiscard]] std::string int_to_text(std::int64_t value, unsigned base);

} // namespace tessary::foundations
