// validate.hpp - the standards' traits and the check of a document before it is written.
#pragma once

#include "platform/pdf/document.hpp"

#include <string>
#include <vector>

namespace platform::pdf::detail {

struct StandardTraits {
    int part = 0;           // of the archival standard; 0 for the accessibility one
    std::string level;      // "A", "B", "U", "F", "E" or ""
    bool archival = false;  // an output intent and the archival identification
    bool tagged = false;    // needs a structure tree and a language
    bool unicode = false;   // every glyph must stand for text
    bool files_allowed = false;
    bool limits = false;  // the implementation limits of the older versions apply
};

[[nodiscard]] StandardTraits traits(Standard standard) noexcept;

// Every violation of the standard, in a fixed order.
[[nodiscard]] std::vector<ValidationError> validate(const DocumentState& doc, Standard standard,
                                                    std::size_t object_count);

} // namespace platform::pdf::detail
