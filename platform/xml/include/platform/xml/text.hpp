// text.hpp - text made fit for an XML document.
//
// XML 1.0 allows only tab, line feed, carriage return and the characters from U+0020 on,
// less the surrogates and U+FFFE and U+FFFF (XML 1.0 section 2.2, production Char). A
// single such character in a page or a part makes the whole file unreadable, so every
// writer of XML passes its texts through here: forbidden characters are removed, and
// bytes that are not UTF-8 become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform::xml {

// `text` with what XML forbids removed and broken UTF-8 replaced.
[[nodiscard]] std::string clean_text(std::string_view text);

// clean_text, then "&", "<", ">", the double quote and the apostrophe as the five
// predefined entities, so the result serves in element content and in attribute values
// under either quote.
[[nodiscard]] std::string escape(std::string_view text);

} // namespace platform::xml
