// span.hpp - Span: a 64-bit place in the source, either a numbered node or a byte range.
//
// Bits 48-63 hold the file id (0: no file), bits 0-47 the number. The detached span is
// the value 1. Node numbers run from 2 to 2^47 - 1; a number with bit 47 set is a byte
// range instead, with the start in bits 23-46 and the end in bits 0-22.
#pragma once

#include "tessary/syntax/file_id.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace tessary::syntax {

class Span {
public:
    static constexpr std::uint64_t number_bits = 48;
    static constexpr std::uint64_t number_mask = (std::uint64_t{1} << number_bits) - 1;
    static constexpr std::uint64_t range_bit = std::uint64_t{1} << 47;
    static constexpr std::uint64_t range_part_bits = 23;
    static constexpr std::uint64_t range_end_max = (std::uint64_t{1} << range_part_bits) - 1;
    static constexpr std::uint64_t range_start_max = std::uint64_t{1} << range_part_bits;
    static constexpr std::uint64_t full_low = 2;
    static constexpr std::uint64_t full_high = std::uint64_t{1} << 47;

    [[nodiscard]] static constexpr Span detached() noexcept { return Span(1); }
    [[nodiscard]] static constexpr Span from_raw(std::uint64_t raw) noexcept { return Span(raw); }

    // A node span; none when the number lies outside 2 to 2^47 - 1.
    [[nodiscard]] static constexpr std::optional<Span> from_number(FileId id, std::uint64_t number) noexcept
    {
        if (number < full_low || number >= full_high)
            return std::nullopt;
        return Span((std::uint64_t{id.raw()} << number_bits) | number);
    }

    // A byte-range span; the start is clamped to 2^23 and the end to 2^23 - 1.
    [[nodiscard]] static constexpr Span from_range(FileId id, std::uint64_t start, std::uint64_t end) noexcept
    {
        if (start > range_start_max)
            start = range_start_max;
        if (end > range_end_max)
            end = range_end_max;
        return Span((std::uint64_t{id.raw()} << number_bits) | range_bit | (start << range_part_bits) | end);
    }

    [[nodiscard]] constexpr bool is_detached() const noexcept { return m_raw == 1; }
    [[nodiscard]] constexpr std::uint64_t raw() const noexcept { return m_raw; }
    [[nodiscard]] constexpr std::uint64_t number() const noexcept { return m_raw & number_mask; }

    [[nodiscard]] constexpr std::optional<FileId> file_id() const noexcept
    {
        return FileId::from_raw(static_cast<std::uint16_t>(m_raw >> number_bits));
    }

    // The byte range of a range span; none for node spans.
    [[nodiscard]] constexpr std::optional<std::pair<std::uint64_t, std::uint64_t>> range() const noexcept
    {
        auto n = number();
        if ((n & range_bit) == 0)
            return std::nullopt;
        return std::pair{(n - range_bit) >> range_part_bits, n & range_end_max};
    }

    friend constexpr bool operator==(Span, Span) = default;

private:
    constexpr explicit Span(std::uint64_t raw) noexcept : m_raw(raw) {}
    std::uint64_t m_raw;
};

} // namespace tessary::syntax
