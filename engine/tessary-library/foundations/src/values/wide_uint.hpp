// wide_uint.hpp - a 192-bit unsigned integer for decimal products and alignments (private).
//
// A 96-bit coefficient times another, or times ten to the power of 28, needs up to 190
// bits; this holds them in three 64-bit limbs with only the operations decimals need.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tessary::foundations::detail {

using u128 = unsigned __int128;

struct Wide {
    std::array<std::uint64_t, 3> limbs{};  // least significant first

    [[nodiscard]] static Wide of(u128 v) noexcept
    {
        return Wide{{static_cast<std::uint64_t>(v), static_cast<std::uint64_t>(v >> 64), 0}};
    }

    [[nodiscard]] bool is_zero() const noexcept { return (limbs[0] | limbs[1] | limbs[2]) == 0; }

    // The value as 128 bits when it fits.
    [[nodiscard]] std::optional<u128> narrow() const noexcept
    {
        if (limbs[2] != 0)
            return std::nullopt;
        return (static_cast<u128>(limbs[1]) << 64) | limbs[0];
    }

    // Multiplies by a small factor; false when the product leaves 192 bits.
    [[nodiscard]] bool mul_small(std::uint64_t factor) noexcept
    {
        u128 carry = 0;
        for (auto& limb : limbs) {
            u128 p = static_cast<u128>(limb) * factor + carry;
            limb = static_cast<std::uint64_t>(p);
            carry = p >> 64;
        }
        return carry == 0;
    }

    // Divides by a small divisor in place and returns the remainder.
    std::uint64_t div_small(std::uint64_t divisor) noexcept
    {
        u128 rem = 0;
        for (int i = 2; i >= 0; --i) {
            u128 cur = (rem << 64) | limbs[static_cast<std::size_t>(i)];
            limbs[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(cur / divisor);
            rem = cur % divisor;
        }
        return static_cast<std::uint64_t>(rem);
    }

    friend bool operator==(const Wide&, const Wide&) = default;
    friend auto operator<=>(const Wide& a, const Wide& b) noexcept
    {
        for (int i = 2; i >= 0; --i) {
            auto k = static_cast<std::size_t>(i);
            if (a.limbs[k] != b.limbs[k])
                return a.limbs[k] <=> b.limbs[k];
        }
        return std::strong_ordering::equal;
    }
};

// The full product of two values below 2^96.
[[nodiscard]] inline Wide mul_96(u128 a, u128 b) noexcept
{
    // Split b into 32-bit pieces: a * b = sum of a * piece << (32 * i); each partial
    // product stays below 2^128.
    Wide out;
    for (int i = 0; i < 3; ++i) {
        u128 piece = (b >> (32 * i)) & 0xffffffffu;
        u128 p = a * piece;  // < 2^128
        // Add p << (32 * i) into the limbs.
        int shift = 32 * i;
        std::array<std::uint64_t, 4> add{};
        u128 lo = p << (shift % 64);
        u128 hi = shift % 64 ? p >> (128 - shift % 64) : 0;
        std::size_t base = static_cast<std::size_t>(shift / 64);
        add[base] = static_cast<std::uint64_t>(lo);
        add[base + 1] = static_cast<std::uint64_t>(lo >> 64);
        if (base + 2 < 4)
            add[base + 2] = static_cast<std::uint64_t>(hi);
        u128 carry = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            u128 s = static_cast<u128>(out.limbs[k]) + add[k] + carry;
            out.limbs[k] = static_cast<std::uint64_t>(s);
            carry = s >> 64;
        }
    }
    return out;
}

} // namespace tessary::foundations::detail
