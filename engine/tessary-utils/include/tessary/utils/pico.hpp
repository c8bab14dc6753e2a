// pico.hpp - InternedStr: short texts turned into 64-bit ids, so that comparing and hashing
// them are integer operations.
//
// Three forms share the id space. Texts of up to 12 characters from 'a'-'z', '-' and
// '1'-'4' are packed into the id itself (bit 63 set, 5 bits a character, the first
// character lowest). A fixed list of 61 longer or unusual names has the ids 1 to 61. Every
// other text gets an id from 62 upward in one process-wide table behind a read-write
// lock; that table only grows, so an id means the same text for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::utils {

class InternedStr {
public:
    static constexpr std::uint64_t inline_bit = std::uint64_t{1} << 63;
    static constexpr std::size_t inline_max_len = 12;
    static constexpr std::uint64_t builtin_count = 61;
    static constexpr std::uint64_t first_dynamic = builtin_count + 1;

    [[nodiscard]] static constexpr InternedStr from_raw(std::uint64_t raw) noexcept { return InternedStr(raw); }
    [[nodiscard]] constexpr std::uint64_t raw() const noexcept { return m_raw; }

    [[nodiscard]] constexpr bool is_inline() const noexcept { return (m_raw & inline_bit) != 0; }
    [[nodiscard]] constexpr bool is_builtin() const noexcept { return m_raw >= 1 && m_raw <= builtin_count; }
    [[nodiscard]] constexpr bool is_dynamic() const noexcept { return !is_inline() && m_raw >= first_dynamic; }

    friend constexpr auto operator<=>(InternedStr, InternedStr) = default;

private:
    constexpr explicit InternedStr(std::uint64_t raw) noexcept : m_raw(raw) {}
    std::uint64_t m_raw;
};

// The text of an id. An inline id is unpacked into the value itself; the other forms
// borrow a text that lives as long as the process.
class ResolvedPico {
public:
    [[nodiscard]] std::string_view view() const noexcept
    {
        return m_static.data() ? m_static : std::string_view(m_inline, m_inline_len);
    }
    friend bool operator==(const ResolvedPico& a, const ResolvedPico& b) noexcept { return a.view() == b.view(); }

private:
    friend ResolvedPico pico_resolve(InternedStr id);
    std::string_view m_static;
    char m_inline[InternedStr::inline_max_len] = {};
    std::uint8_t m_inline_len = 0;
};

// Never fails; the same text always gives the same id.
[[nodiscard]] InternedStr pico_intern(std::string_view text);

// For names fixed in the engine: the text must be inline or built in, and the
// process-wide table is never touched. Any other text is an internal fault.
[[nodiscard]] InternedStr pico_intern_static(std::string_view text);

// A dynamic id that was never handed out is an internal fault.
[[nodiscard]] ResolvedPico pico_resolve(InternedStr id);

[[nodiscard]] inline std::string_view pico_as_str(const ResolvedPico& resolved) noexcept { return resolved.view(); }

// The resolved text, for display and debugging.
[[nodiscard]] std::string to_string(InternedStr id);

} // namespace tessary::utils

template <>
struct std::hash<tessary::utils::InternedStr> {
    std::size_t operator()(tessary::utils::InternedStr id) const noexcept { return std::hash<std::uint64_t>{}(id.raw()); }
};
