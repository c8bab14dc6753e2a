// join_natural.cpp - lists in messages.
#include "tessary/foundations/values/join_natural.hpp"

namespace tessary::foundations {

// Builds a list for a message: with `or` as the final word, two pieces give `a or b`, three give
// `a, b, or c`, one gives itself and none gives an empty string.
std::string join_natural(std::span<const std::string> pieces, std::string_view final_word)
{
    std::string out;
    if (pieces.size() == 2)
        return pieces[0] + " " + std::string(final_word) + " " + pieces[1];
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            out += ", ";
            if (i + 1 == pieces.size()) {
                out += final_word;
                out += ' ';
            }
        }
        out += pieces[i];
    }
    return out;
}

} // namespace tessary::foundations
