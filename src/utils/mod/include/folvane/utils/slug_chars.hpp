// slug_chars.hpp - the character pass of the file-name slugs of exports and backups.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils {

// Appends one character per character of `text`: ASCII letters lower-cased and ASCII
// digits as they are; other letters and numbers (Unicode Alphabetic, Nd, Nl, No) as
// they are, case kept; "-" for everything else. Runs of hyphens stay: trimming and
// collapsing them is the caller's. "Chapter 1: Ünder" gives "chapter-1--Ünder".
// A byte sequence that is not UTF-8 counts as one other character.
void slug_chars(std::string_view text, std::string& out);

} // namespace folvane::utils
