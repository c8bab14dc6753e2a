// bitset.hpp - BitSet: one inline word for bits 0 to 63, heap words only beyond.
//
// Content carries its lifecycle bits here; almost every set stays inside the inline
// word, so a new or copied set allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessary::utils {

class BitSet {
public:
    BitSet() = default;

    void insert(std::size_t bit);
    [[nodiscard]] bool contains(std::size_t bit) const noexcept;

    // The number of 64-bit words held beyond the inline one.
    [[nodiscard]] std::size_t heap_words() const noexcept { return m_words.size(); }
    // The word of bits 0 to 63, and the words beyond it, for hashing a set word by word.
    [[nodiscard]] std::uint64_t inline_word() const noexcept { return m_inline; }
    [[nodiscard]] std::span<const std::uint64_t> heap_span() const noexcept { return m_words; }

    friend bool operator==(const BitSet&, const BitSet&) = default;

private:
    std::uint64_t m_inline = 0;
    std::vector<std::uint64_t> m_words;
};

} // namespace tessary::utils
