// decimal.hpp - Decimal: an exact base-ten number of 96 bits with a scale of 0 to 28.
//
// The value is the coefficient divided by ten to the power of the scale, with a sign.
// The scale is part of the form: the text 1.50 keeps two fractional digits and shows
// them, although it equals 1.5. Arithmetic is checked: a result beyond 96 bits of whole
// digits fails instead of wrapping; fractional digits beyond what fits are rounded off.
#pragma once

#include "tessary/diag/source_result.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::foundations {

class Decimal {
public:
    using u128 = unsigned __int128;
    static constexpr unsigned max_scale = 28;
    static constexpr u128 max_coefficient = (u128{1} << 96) - 1;

    Decimal() noexcept = default;  // 0, scale 0

    // A coefficient of at most 96 bits and a scale of at most 28; none otherwise.
    // Zero is never negative.
    [[nodiscard]] static std::optional<Decimal> from_parts(u128 coefficient, unsigned scale, bool negative) noexcept;
    [[nodiscard]] static Decimal from_int(std::int64_t value) noexcept;
    // An optional sign, digits with an optional "." (a leading "." allowed) and "_"
    // separators after digits; surplus fraction digits are rounded half up. None when the
    // text has another form or its integer part does not fit.
    [[nodiscard]] static std::optional<Decimal> parse(std::string_view text) noexcept;
    // The double's exact binary value, as far as 96 bits and 28 digits hold it; none for
    // NaN, the infinities and magnitudes of 2^96 or more.
    [[nodiscard]] static std::optional<Decimal> from_double(double value) noexcept;

    [[nodiscard]] u128 coefficient() const noexcept { return (static_cast<u128>(m_high) << 64) | m_low; }
    [[nodiscard]] unsigned scale() const noexcept { return m_scale; }
    [[nodiscard]] bool is_negative() const noexcept { return m_negative; }
    [[nodiscard]] bool is_zero() const noexcept { return m_low == 0 && m_high == 0; }

    // The same number without trailing fractional zeros (the form equality ignores).
    [[nodiscard]] Decimal normalized() const noexcept;
    // The value when it is whole and fits 64 signed bits.
    [[nodiscard]] std::optional<std::int64_t> exact_int() const noexcept;
    // Truncated toward zero; none when that does not fit 64 signed bits.
    [[nodiscard]] std::optional<std::int64_t> trunc_int() const noexcept;
    // The nearest double, by way of the integer and fraction parts; never fails.
    [[nodiscard]] double to_double() const noexcept;

    // "-" for a negative value, the integer digits, and "." with exactly scale digits.
    [[nodiscard]] std::string plain_text() const;
    // As plain_text, with U+2212 for the minus sign: the text shown in a document.
    [[nodiscard]] std::string display_text() const;

    // Numeric order and equality: 1.50 equals 1.5.
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept;
    friend bool operator==(const Decimal& a, const Decimal& b) noexcept { return (a <=> b) == 0; }

private:
    std::uint64_t m_low = 0;   // coefficient bits 0-63
    std::uint32_t m_high = 0;  // coefficient bits 64-95
    std::uint8_t m_scale = 0;  // digits after the decimal point
    bool m_negative = false;
};

static_assert(sizeof(Decimal) == 16);

// Checked arithmetic: "value is too large" when the whole digits leave 96 bits.
[[nodiscard]] diag::StrResult<Decimal> decimal_add(const Decimal& a, const Decimal& b);
[[nodiscard]] diag::StrResult<Decimal> decimal_sub(const Decimal& a, const Decimal& b);
[[nodiscard]] diag::StrResult<Decimal> decimal_mul(const Decimal& a, const Decimal& b);
// The quotient with as many fractional digits as fit (28 at most), the last one rounded
// half away from zero; an exact quotient keeps the dividend's scale less the divisor's,
// where that is not negative. A zero divisor fails.
[[nodiscard]] diag::StrResult<Decimal> decimal_div(const Decimal& a, const Decimal& b);
[[nodiscard]] Decimal decimal_neg(const Decimal& a) noexcept;
// The exact remainder of the quotient truncated toward zero, with the dividend's sign;
// none for a zero divisor.
[[nodiscard]] std::optional<Decimal> decimal_rem(const Decimal& a, const Decimal& b) noexcept;
// a to the power of n by repeated squaring, each step checked; none when a step leaves
// the range (a zero base with a negative power included).
[[nodiscard]] std::optional<Decimal> decimal_powi(const Decimal& a, std::int64_t n) noexcept;

// The whole part toward zero, toward negative infinity and toward positive infinity, at
// scale zero; and what the truncation drops, at the value's scale.
[[nodiscard]] Decimal decimal_trunc(const Decimal& a) noexcept;
[[nodiscard]] Decimal decimal_floor(const Decimal& a) noexcept;
[[nodiscard]] Decimal decimal_ceil(const Decimal& a) noexcept;
[[nodiscard]] Decimal decimal_fract(const Decimal& a) noexcept;
// Rounded half away from zero to `digits` fraction digits (negative: to a multiple of
// 10^-digits); none when the result leaves the range.
[[nodiscard]] std::optional<Decimal> decimal_round(const Decimal& a, std::int32_t digits) noexcept;

// "decimal(\"1.50\")".
[[nodiscard]] std::string repr_decimal(const Decimal& value);

} // namespace tessary::foundations
