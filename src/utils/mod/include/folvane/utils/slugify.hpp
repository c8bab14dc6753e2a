// slugify.hpp - the lower-case, hyphen-joined form of a title that names files and ids.
//
// Used for the names of export files ("the-long-road-2025-05-02.md"), the ids of the
// book HTML's sections and the names of backup files. A slug is a single plain name: no
// separator, no "." of its own, at most max_name_bytes bytes (cut at a character).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folvane::utils {

// Leaves room for a suffix and an extension within the usual 255-byte limit of a name.
inline constexpr std::size_t max_name_bytes = 200;

// ASCII capitals lowered; other letters and digits of any script kept; every other
// character a hyphen; runs of hyphens joined, none at either end. A title without
// letters or digits gives the empty slug.
[[nodiscard]] std::string slugify(std::string_view title);

// `text` cut to at most `limit` bytes without splitting a UTF-8 sequence.
[[nodiscard]] std::string_view cut_at_character(std::string_view text, std::size_t limit);

} // namespace folvane::utils
