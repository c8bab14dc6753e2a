// font_bytes.hpp - FontBytes: bounds-checked big-endian reads from a font table.
//
// Font files come from anywhere: every read says whether the bytes were there, and a
// read past the end gives none instead of touching memory outside the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tessary::text::detail {

class FontBytes {
public:
    FontBytes() = default;
    explicit FontBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    [[nodiscard]] std::size_t size() const noexcept { return m_bytes.size(); }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept { return m_bytes; }

    [[nodiscard]] std::optional<std::uint8_t> u8(std::size_t at) const noexcept
    {
        if (at >= m_bytes.size())
            return std::nullopt;
        return m_bytes[at];
    }

    [[nodiscard]] std::optional<std::uint16_t> u16(std::size_t at) const noexcept
    {
        if (!fits(at, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(m_bytes[at] << 8 | m_bytes[at + 1]);
    }

    [[nodiscard]] std::optional<std::uint32_t> u32(std::size_t at) const noexcept
    {
        if (!fits(at, 4))
            return std::nullopt;
        return static_cast<std::uint32_t>(m_bytes[at]) << 24 | static_cast<std::uint32_t>(m_bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(m_bytes[at + 2]) << 8 | static_cast<std::uint32_t>(m_bytes[at + 3]);
    }

    // The `length` bytes from `at`, or none when they are not all there.
    [[nodiscard]] std::optional<FontBytes> slice(std::size_t at, std::size_t length) const noexcept
    {
        if (!fits(at, length))
            return std::nullopt;
        return FontBytes(m_bytes.subspan(at, length));
    }

    // Everything from `at` to the end (empty when `at` lies past it).
    [[nodiscard]] FontBytes from(std::size_t at) const noexcept
    {
        if (at >= m_bytes.size())
            return {};
        return FontBytes(m_bytes.subspan(at));
    }

    [[nodiscard]] bool fits(std::size_t at, std::size_t length) const noexcept
    {
        return at <= m_bytes.size() && length <= m_bytes.size() - at;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

} // namespace tessary::text::detail
