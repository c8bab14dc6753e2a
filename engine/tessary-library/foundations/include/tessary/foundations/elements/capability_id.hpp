// capability_id.hpp - CapabilityId: a 128-bit identity derived from a name at compile time.
//
// Element capabilities are named by one, and so are the types that style properties
// hold: the identity comes from a fixed name, never from an address, so every run and
// every hash that includes it sees the same words.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessary::foundations {

struct CapabilityId {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    friend constexpr bool operator==(const CapabilityId&, const CapabilityId&) = default;
};

[[nodiscard]] constexpr CapabilityId capability_id(std::string_view name) noexcept
{
    // Two FNV-1a passes with different offsets: the names are few and fixed, and a
    // collision among them would show in the capability tests.
    std::uint64_t a = 0xcbf29ce484222325ULL;
    std::uint64_t b = 0x84222325cbf29ce4ULL;
    for (char c : name) {
        a = (a ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        b = (b ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return {a, b};
}

} // namespace tessary::foundations
