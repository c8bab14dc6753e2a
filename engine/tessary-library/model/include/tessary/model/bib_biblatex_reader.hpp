// bib_biblatex_reader.hpp - reading a BibLaTeX database into a BibLibrary.
//
// The reader takes entries (`@type{key, name = value, ...}` or with parentheses),
// `@string` macros, `@preamble` and `@comment`; text outside entries is a comment, and so
// is a `%` up to the line's end wherever white space may stand. A value joins braced
// texts, quoted texts, numbers and macro names with `#`; the months `jan` to `dec` are
// predefined as "1" to "12". Entry types, field names and macro names are read without
// regard to case and kept in lower case; runs of white space in a value become one space.
// Cross references are not followed: `crossref` is a field like any other.
//
// After an error the reader goes on at the next `@` that starts a line, so one reading
// reports the errors of several entries; any error fails the whole reading.
#pragma once

#include "tessary/model/bib_library.hpp"
#include "tessary/model/bib_limits.hpp"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::model {

struct BibError {
    std::size_t start = 0;  // the byte range of the fault in the text
    std::size_t end = 0;
    std::string text;  // "unknown string macro: foo"
    friend bool operator==(const BibError&, const BibError&) = default;
};

// At most this many errors are collected from one text.
inline constexpr std::size_t biblatex_error_limit = 64;

[[nodiscard]] std::expected<BibLibrary, std::vector<BibError>> biblatex_read(std::string_view text,
                                                                             const BibLimits& limits);
// With the limits for the text's size.
[[nodiscard]] std::expected<BibLibrary, std::vector<BibError>> biblatex_read(std::string_view text);

} // namespace tessary::model
