// text_forms.hpp - texts put into the forms that outside formats demand.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace folvane::utils {

// `bytes` as valid UTF-8: each sequence that does not decode becomes U+FFFD. For texts
// that come from outside (a program's output, a file name) on their way into JSON.
[[nodiscard]] std::string valid_utf8(std::string_view bytes);

// The inside of a YAML double-quoted scalar: backslash, double quotation mark, line
// feed, carriage return, tab and the other control characters escaped ("\\", "\"",
// "\n", "\r", "\t", "\x01"), so that any title gives a valid front block.
[[nodiscard]] std::string yaml_quoted_body(std::string_view text);

// A time limit in the words of an error text: "1 minute", "5 minutes", "90 seconds",
// "300 milliseconds"; whole minutes where the limit is one, else whole seconds.
[[nodiscard]] std::string duration_text(std::chrono::milliseconds limit);

} // namespace folvane::utils
