/*
 * Keeps a set of bit numbers: those below 64 in one inline word, larger ones in a vector that
 * insert grows on demand and contains treats as zero past its end.
 */
#include "tessary/utils/bitset.hpp"

#include <algorithm>

namespace tessary::utils {

void BitSet::insert(std::size_t bit)
{
    if (bit < 64) {
        m_inline |= std::uint64_t{1} << bit;
        return;
    }
    // Bit 130 goes to word (130 - 64) / 64 = 1, at position 130 % 64 = 2.
    std::size_t word = (bit - 64) / 64;
    if (m_words.size() <= word) {
        if (m_words.capacity() < word + 1)
            m_words.reserve(std::max({std::size_t{4}, 2 * m_words.capacity(), word + 1}));
        m_words.resize(word + 1, 0);
    }
    m_words[word] |= std::uint64_t{1} << (bit % 64);
}

bool BitSet::contains(std::size_t bit) const noexcept
{
    if (bit < 64)
        return (m_inline >> bit) & 1;
    std::size_t word = (bit - 64) / 64;
    if (word >= m_words.size())
        return false;
    return (m_words[word] >> (bit % 64)) & 1;
}

} // namespace tessary::utils
