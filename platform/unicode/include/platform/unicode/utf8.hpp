// utf8.hpp - ICU's UTF-16 strings written as UTF-8 without ICU's sink classes.
#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace platform::unicode {

// Appends `text` to `out` as UTF-8; an unpaired surrogate becomes U+FFFD, as ICU's own
// conversion makes it. A bogus string appends nothing.
void append_utf8(const icu::UnicodeString& text, std::string& out);
void append_utf8(std::u16string_view text, std::string& out);

[[nodiscard]] std::string utf8(const icu::UnicodeString& text);

} // namespace platform::unicode
