// file_id.hpp - FileId: the non-zero 16-bit number that names a source file in spans.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace tessary::syntax {

class FileId {
public:
    // Zero is reserved for spans that belong to no file.
    [[nodiscard]] static constexpr std::optional<FileId> from_raw(std::uint16_t raw) noexcept
    {
        if (raw == 0)
            return std::nullopt;
        return FileId(raw);
    }

    [[nodiscard]] constexpr std::uint16_t raw() const noexcept { return m_raw; }

    friend constexpr auto operator<=>(FileId, FileId) = default;

private:
    constexpr explicit FileId(std::uint16_t raw) noexcept : m_raw(raw) {}
    std::uint16_t m_raw;
};

} // namespace tessary::syntax
