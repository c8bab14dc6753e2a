// word_hash.hpp - the hash of the caches that keep what a word or a stretch of a paragraph
// gives (its shape, its hyphenation points), looked up once for every word of a book.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessary::layout::inline_ {

// Eight bytes at a time, each mixed in with a multiply, and the last one to eight bytes in
// loads of fixed size: most words take a step or two, where the library's string hash takes
// a call and a loop of its own. For lookups only: the caches are never walked in their order.
struct WordHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view word) const noexcept
    {
        const char* bytes = word.data();
        const std::size_t n = word.size();
        std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
        std::size_t at = 0;
        for (; at + 8 < n; at += 8)
            h = mix(h, load<std::uint64_t>(bytes + at));
        const std::size_t rest = n - at;  // 0 only for an empty word
        std::uint64_t tail = 0;
        if (rest >= 4) {
            tail = (std::uint64_t{load<std::uint32_t>(bytes + at)} << 32) | load<std::uint32_t>(bytes + n - 4);
        } else if (rest > 0) {
            const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(bytes[i])}; };
            tail = byte(at) << 16 | byte(at + rest / 2) << 8 | byte(n - 1);
        }
        return static_cast<std::size_t>(mix(h, tail));
    }

    template <typename Word>
    static Word load(const char* bytes) noexcept
    {
        Word v;
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }

private:
    static std::uint64_t mix(std::uint64_t h, std::uint64_t v) noexcept
    {
        h = (h ^ v) * 0xBF58476D1CE4E5B9ULL;
        return h ^ (h >> 31);
    }
};

// Whether two words are the same, compared in loads of fixed size as WordHash reads them,
// without a call: the caches compare the word looked up with the one kept, most of a few
// bytes.
struct WordEqual {
    using is_transparent = void;
    [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        const std::size_t n = a.size();
        if (n != b.size())
            return false;
        const char* x = a.data();
        const char* y = b.data();
        if (n >= 8) {
            for (std::size_t at = 0; at + 8 <= n; at += 8)
                if (WordHash::load<std::uint64_t>(x + at) != WordHash::load<std::uint64_t>(y + at))
                    return false;
            return WordHash::load<std::uint64_t>(x + n - 8) == WordHash::load<std::uint64_t>(y + n - 8);
        }
        if (n >= 4)
            return WordHash::load<std::uint32_t>(x) == WordHash::load<std::uint32_t>(y) &&
                   WordHash::load<std::uint32_t>(x + n - 4) == WordHash::load<std::uint32_t>(y + n - 4);
        for (std::size_t i = 0; i < n; ++i)
            if (x[i] != y[i])
                return false;
        return true;
    }
};

} // namespace tessary::layout::inline_
