// syntax_extremes.hpp - the largest objects of PDF syntax a text holds: its longest string
// and name, its longest array, its largest dictionary and its real number farthest from
// zero, as the implementation limits of the archival standards measure them.
//
// The text is an object's body or a content stream: strings count their bytes as a
// reader decodes them (escapes and hexadecimal digits resolved), names their bytes after
// "#xx", an indirect reference counts as one element, and an inline image's data is
// passed over. Broken syntax is read on as far as it goes; nothing in it is an error here.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::pdf::detail {

struct SyntaxExtremes {
    std::size_t string_bytes = 0;
    std::size_t name_bytes = 0;
    std::size_t array_items = 0;
    std::size_t dict_entries = 0;
    double real = 0;  // the largest magnitude of a number written with a decimal point

    void merge(const SyntaxExtremes& other) noexcept;
};

// Widens `out` by what `text` holds.
void scan_syntax(std::string_view text, SyntaxExtremes& out);

} // namespace platform::pdf::detail
