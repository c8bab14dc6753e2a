// line_iterator_build.hpp - building the Unicode library's line iterator of the segmenters.
//
// Private: the factory parameter lets a test make the build fail, which the built-in rules
// never do.
#pragma once

#include "tessary/diag/hinted_string.hpp"

#include <unicode/brkiter.h>

#include <expected>
#include <memory>

namespace tessary::layout::inline_::detail {

using LineIteratorFactory = icu::BreakIterator* (*)(const icu::Locale&, UErrorCode&);

// The strict root-locale line iterator (with its dictionaries for Thai, Lao, Khmer and
// Burmese); a factory that fails gives the internal error.
[[nodiscard]] std::expected<std::unique_ptr<icu::BreakIterator>, diag::HintedString> build_line_iterator(
    LineIteratorFactory factory = &icu::BreakIterator::createLineInstance);

} // namespace tessary::layout::inline_::detail
