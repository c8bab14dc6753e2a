// sip_hasher.hpp - SipHasher: streaming SipHash keyed with zeros, 128-bit output.
//
// Content hashes of the engine (values, bytes, warnings, tracked answers) must be the
// same in every run and on every thread, so the key defaults to zero and addresses never
// enter a hash. SipHash-1-3 with 128-bit output is the engine's choice: one compression
// and three finalisation rounds, fast for the short inputs that dominate. Round counts
// and output width are template parameters only so that the implementation can be
// checked against published vectors of the other variants.
#pragma once

#include "platform/memo/hash128.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace platform::memo {

template <int CompressionRounds, int FinalRounds, int OutputBits>
class BasicSipHasher {
    static_assert(OutputBits == 64 || OutputBits == 128);

public:
    BasicSipHasher() noexcept : BasicSipHasher(0, 0) {}
    BasicSipHasher(std::uint64_t k0, std::uint64_t k1) noexcept
        : m_v0(k0 ^ 0x736f6d6570736575ULL), m_v1(k1 ^ 0x646f72616e646f6dULL),
          m_v2(k0 ^ 0x6c7967656e657261ULL), m_v3(k1 ^ 0x7465646279746573ULL)
    {
        if constexpr (OutputBits == 128)
            m_v1 ^= 0xee;
    }

    // --- feeding ---
    void write(std::span<const std::uint8_t> bytes) noexcept
    {
        std::size_t i = 0;
        m_length += bytes.size();
        // The block begun by an earlier write is filled first, then whole blocks are
        // read straight from the input (a long text is hashed eight bytes a step), and
        // what is left begins the next block.
        for (; m_ntail != 0 && i < bytes.size(); ++i) {
            m_tail |= std::uint64_t{bytes[i]} << (8 * m_ntail);
            if (++m_ntail == 8) {
                compress(m_tail);
                m_tail = 0;
                m_ntail = 0;
            }
        }
        for (; i + 8 <= bytes.size(); i += 8)
            compress(little_endian_word(bytes.data() + i));
        for (; i < bytes.size(); ++i)
            m_tail |= std::uint64_t{bytes[i]} << (8 * m_ntail++);
    }
    void write(std::string_view text) noexcept
    {
        write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    void write_u8(std::uint8_t v) noexcept { write(std::span(&v, 1)); }
    // Integers are fed little-endian so that a hash does not depend on the machine.
    void write_u64(std::uint64_t v) noexcept
    {
        m_length += 8;
        if (m_ntail == 0) {
            compress(v);
            return;
        }
        // The low bytes fill the block begun; the high ones begin the next, as long.
        compress(m_tail | v << (8 * m_ntail));
        m_tail = v >> (64 - 8 * m_ntail);
    }
    void write_i64(std::int64_t v) noexcept { write_u64(static_cast<std::uint64_t>(v)); }
    // A text with its length first, so that ("ab", "c") and ("a", "bc") differ.
    void write_str(std::string_view text) noexcept
    {
        write_u64(text.size());
        write(text);
    }

    // --- result (the hasher stays usable and may be fed further) ---
    [[nodiscard]] Hash128 finish128() const noexcept
        requires(OutputBits == 128)
    {
        BasicSipHasher s = *this;
        s.finalise_block();
        s.m_v2 ^= 0xee;
        s.rounds(FinalRounds);
        std::uint64_t low = s.m_v0 ^ s.m_v1 ^ s.m_v2 ^ s.m_v3;
        s.m_v1 ^= 0xdd;
        s.rounds(FinalRounds);
        std::uint64_t high = s.m_v0 ^ s.m_v1 ^ s.m_v2 ^ s.m_v3;
        return Hash128{low, high};
    }
    [[nodiscard]] std::uint64_t finish64() const noexcept
        requires(OutputBits == 64)
    {
        BasicSipHasher s = *this;
        s.finalise_block();
        s.m_v2 ^= 0xff;
        s.rounds(FinalRounds);
        return s.m_v0 ^ s.m_v1 ^ s.m_v2 ^ s.m_v3;
    }

private:
    void rounds(int n) noexcept
    {
        for (int i = 0; i < n; ++i) {
            m_v0 += m_v1; m_v1 = std::rotl(m_v1, 13); m_v1 ^= m_v0; m_v0 = std::rotl(m_v0, 32);
            m_v2 += m_v3; m_v3 = std::rotl(m_v3, 16); m_v3 ^= m_v2;
            m_v0 += m_v3; m_v3 = std::rotl(m_v3, 21); m_v3 ^= m_v0;
            m_v2 += m_v1; m_v1 = std::rotl(m_v1, 17); m_v1 ^= m_v2; m_v2 = std::rotl(m_v2, 32);
        }
    }
    static std::uint64_t little_endian_word(const std::uint8_t* bytes) noexcept
    {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = std::byteswap(word);
        return word;
    }

    void compress(std::uint64_t m) noexcept
    {
        m_v3 ^= m;
        rounds(CompressionRounds);
        m_v0 ^= m;
    }
    // The last block holds the remaining bytes and the length's low byte on top.
    void finalise_block() noexcept { compress(m_tail | (m_length << 56)); }

    std::uint64_t m_v0, m_v1, m_v2, m_v3;  // the four state words
    std::uint64_t m_tail = 0;              // bytes not yet forming a full 8-byte block
    std::uint32_t m_ntail = 0;             // how many bytes m_tail holds
    std::uint64_t m_length = 0;            // total bytes written
};

// The engine's content hasher.
using SipHasher = BasicSipHasher<1, 3, 128>;

// The engine's content hash of one byte string.
[[nodiscard]] Hash128 hash128(std::span<const std::uint8_t> bytes) noexcept;
[[nodiscard]] Hash128 hash128(std::string_view text) noexcept;
// The hash of a large byte string, its 64 KiB parts hashed at the same time on the shared
// data-parallel pool and then together with its length. Not hash128()'s value for the
// same bytes, and the same on any number of threads.
[[nodiscard]] Hash128 hash128_in_parts(std::string_view bytes);
// The hash of no input at all: the recorded answer of a call that returns nothing.
[[nodiscard]] Hash128 empty_hash() noexcept;

} // namespace platform::memo
