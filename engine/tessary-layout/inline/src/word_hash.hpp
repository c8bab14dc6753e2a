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

private:
    template <typename Word>
    static Word load(const char* bytes) noexcept
    {
        Word v;
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }
    static std::uint64_t mix(std::uint64_t h, std::uint64_t v) noexcept
    {
        h = (h ^ v) * 0xBF58476D1CE4E5B9ULL;
        return h ^ (h >> 31);
    }
};

} // namespace tessary::layout::inline_
