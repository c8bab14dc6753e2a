// text_prefix.cpp - the first characters of a UTF-8 text, cut between code points.

#include "folvane/commands/ai/text_prefix.hpp"

namespace folvane::commands::ai {

std::string_view leading_chars(std::string_view utf8, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == count)
            return utf8.substr(0, i);
    }
    return utf8;
}

} // namespace folvane::commands::ai
