// region.hpp - Region: the two-letter code of a country or region, upper case.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/foundations/casts/cast.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace tessary::text {

class Region {
public:
    // Exactly 2 ASCII bytes, lower-case letters raised; none for any other text.
    [[nodiscard]] static std::optional<Region> from_code(std::string_view code) noexcept;

    [[nodiscard]] std::string_view as_str() const noexcept { return {m_bytes.data(), m_bytes.size()}; }

    friend bool operator==(const Region&, const Region&) = default;

private:
    constexpr explicit Region(std::array<char, 2> bytes) noexcept : m_bytes(bytes) {}

    std::array<char, 2> m_bytes;
};

inline constexpr std::string_view region_code_message = "expected two letter region code (ISO 3166-1 alpha-2)";

[[nodiscard]] inline std::string_view region_as_str(const Region& region) noexcept { return region.as_str(); }
// A string or a symbol holding a region code; other values fail with the cast error of
// strings.
[[nodiscard]] diag::HintedResult<Region> cast_region(foundations::Value value);

} // namespace tessary::text

namespace tessary::foundations {

template <>
struct Cast<text::Region> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Str) || v.is(ValueKind::Symbol); }
    [[nodiscard]] static diag::HintedResult<text::Region> cast(Value v) { return text::cast_region(std::move(v)); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

} // namespace tessary::foundations
