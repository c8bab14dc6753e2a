// decimal.cpp - the decimal number: parsing, conversion from doubles, text and arithmetic.
#include "tessary/foundations/values/decimal.hpp"

#include "values/wide_uint.hpp"

#include "tessary/foundations/values/str.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace tessary::foundations {

namespace {

using detail::u128;
using detail::Wide;

const Wide wide_max = Wide::of(Decimal::max_coefficient);

Wide wide_add(const Wide& a, const Wide& b) noexcept
{
    Wide out;
    u128 carry = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        u128 s = static_cast<u128>(a.limbs[k]) + b.limbs[k] + carry;
        out.limbs[k] = static_cast<std::uint64_t>(s);
        carry = s >> 64;
    }
    return out;  // operands stay below 2^191, so nothing is carried out
}

// a - b for a >= b.
Wide wide_sub(const Wide& a, const Wide& b) noexcept
{
    Wide out;
    std::uint64_t borrow = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        std::uint64_t d = a.limbs[k] - b.limbs[k] - borrow;
        borrow = (a.limbs[k] < b.limbs[k] || (a.limbs[k] == b.limbs[k] && borrow)) ? 1 : 0;
        out.limbs[k] = d;
    }
    return out;
}

// v * 10^n; callers keep the result below 2^192 (96 bits times 10^28 at most).
Wide scaled_up(u128 v, unsigned n) noexcept
{
    Wide w = Wide::of(v);
    for (unsigned i = 0; i < n; ++i)
        (void)w.mul_small(10);
    return w;
}

// Drops fractional digits until the coefficient fits 96 bits and the scale 28 digits,
// rounding half away from zero. `stepwise` rounds after every dropped digit, as the
// conversion from doubles does; otherwise the dropped digits are rounded once. None when
// the whole digits alone leave 96 bits.
std::optional<Decimal> decimal_reduce(Wide v, unsigned scale, bool negative, bool stepwise) noexcept
{
    std::uint64_t last = 0;  // the most recently dropped digit, when rounding once
    bool dropped = false;
    while (scale > Decimal::max_scale || v > wide_max) {
        if (scale == 0) {
            if (!dropped || stepwise)
                return std::nullopt;
            break;  // rounding below may still bring it down; checked after
        }
        std::uint64_t digit = v.div_small(10);
        --scale;
        if (stepwise) {
            if (digit >= 5)
                v = wide_add(v, Wide::of(1));
        } else {
            last = digit;
            dropped = true;
        }
    }
    if (!stepwise && dropped && last >= 5) {
        v = wide_add(v, Wide::of(1));
        if (v > wide_max)
            return decimal_reduce(v, scale, negative, true);
    }
    auto narrow = v.narrow();
    if (!narrow || *narrow > Decimal::max_coefficient)
        return std::nullopt;
    return Decimal::from_parts(*narrow, scale, negative);
}

std::string digits_of(u128 v)
{
    if (v == 0)
        return "0";
    std::string out;
    while (v > 0) {
        out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return out;
}

std::string magnitude_text(const Decimal& d)
{
    std::string digits = digits_of(d.coefficient());
    unsigned scale = d.scale();
    if (scale == 0)
        return digits;
    if (digits.size() <= scale)
        digits.insert(0, scale + 1 - digits.size(), '0');
    digits.insert(digits.size() - scale, ".");
    return digits;
}

// Both magnitudes at the larger scale.
std::pair<Wide, Wide> aligned(const Decimal& a, const Decimal& b, unsigned& scale) noexcept
{
    scale = std::max(a.scale(), b.scale());
    return {scaled_up(a.coefficient(), scale - a.scale()), scaled_up(b.coefficient(), scale - b.scale())};
}

diag::StrResult<Decimal> decimal_checked(std::optional<Decimal> d)
{
    if (!d)
        return std::unexpected(Str("value is too large"));
    return *d;
}

} // namespace

std::optional<Decimal> Decimal::from_parts(u128 coefficient, unsigned scale, bool negative) noexcept
{
    if (coefficient > max_coefficient || scale > max_scale)
        return std::nullopt;
    Decimal d;
    d.m_low = static_cast<std::uint64_t>(coefficient);
    d.m_high = static_cast<std::uint32_t>(coefficient >> 64);
    d.m_scale = static_cast<std::uint8_t>(scale);
    d.m_negative = negative && coefficient != 0;
    return d;
}

Decimal Decimal::from_int(std::int64_t value) noexcept
{
    // The magnitude as unsigned, so that the smallest integer needs no negation.
    std::uint64_t magnitude = value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return *from_parts(magnitude, 0, value < 0);
}

std::optional<Decimal> Decimal::parse(std::string_view text) noexcept
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    u128 coefficient = 0;
    unsigned scale = 0;
    bool any_digit = false;
    bool in_fraction = false;
    bool full = false;        // fraction digits no longer fit; the rest only validates
    bool round_up = false;    // the first digit that did not fit was 5 or more
    char previous = '\0';
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '_') {
            if (previous < '0' || previous > '9')
                return std::nullopt;
            previous = c;
            continue;
        }
        previous = c;
        if (c == '.') {
            if (in_fraction)
                return std::nullopt;
            in_fraction = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        any_digit = true;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (!in_fraction) {
            coefficient = coefficient * 10 + digit;
            if (coefficient > max_coefficient)
                return std::nullopt;  // the whole digits alone do not fit
            continue;
        }
        if (full)
            continue;
        u128 next = coefficient * 10 + digit;
        if (scale >= max_scale || next > max_coefficient) {
            full = true;
            round_up = digit >= 5;
            continue;
        }
        coefficient = next;
        ++scale;
    }
    if (!any_digit)
        return std::nullopt;
    if (round_up)
        return decimal_reduce(wide_add(Wide::of(coefficient), Wide::of(1)), scale, negative, true);
    return from_parts(coefficient, scale, negative);
}

std::optional<Decimal> Decimal::from_double(double value) noexcept
{
    if (!std::isfinite(value))
        return std::nullopt;
    auto bits = std::bit_cast<std::uint64_t>(value);
    bool negative = (bits >> 63) != 0;
    auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    u128 mantissa = biased == 0 ? fraction : (fraction | (std::uint64_t{1} << 52));
    int exponent = biased == 0 ? -1074 : biased - 1075;  // value = mantissa * 2^exponent
    if (mantissa == 0)
        return Decimal();
    if (exponent >= 0) {
        if (exponent > 95 || mantissa > (max_coefficient >> exponent))
            return std::nullopt;
        return from_parts(mantissa << exponent, 0, negative);
    }
    // Factors of two that the mantissa holds cancel exactly, so a double that is a short
    // decimal (2.5, 0.75) keeps its short form.
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        if (++exponent == 0)
            return from_parts(mantissa, 0, negative);
    }
    // Each power of two below one is either traded for a power of ten (times five, one
    // more digit of scale) or, when the coefficient has no room for that, halved away.
    unsigned scale = 0;
    for (int k = exponent; k < 0; ++k) {
        if (mantissa * 5 <= max_coefficient) {
            mantissa *= 5;
            ++scale;
        } else {
            mantissa >>= 1;
        }
    }
    return decimal_reduce(Wide::of(mantissa), scale, negative, true);
}

Decimal Decimal::normalized() const noexcept
{
    u128 c = coefficient();
    unsigned s = m_scale;
    while (s > 0 && c % 10 == 0) {
        c /= 10;
        --s;
    }
    return *from_parts(c, s, m_negative);
}

std::optional<std::int64_t> Decimal::exact_int() const noexcept
{
    Decimal n = normalized();
    if (n.scale() != 0)
        return std::nullopt;
    return n.trunc_int();
}

std::optional<std::int64_t> Decimal::trunc_int() const noexcept
{
    u128 whole = coefficient();
    for (unsigned i = 0; i < m_scale; ++i)
        whole /= 10;
    constexpr u128 limit = u128{1} << 63;
    if (m_negative) {
        if (whole > limit)
            return std::nullopt;
        return static_cast<std::int64_t>(~static_cast<std::uint64_t>(whole) + 1);
    }
    if (whole >= limit)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

double Decimal::to_double() const noexcept
{
    double magnitude;
    if (m_scale == 0) {
        magnitude = static_cast<double>(coefficient());
    } else {
        u128 power = 1;
        for (unsigned i = 0; i < m_scale; ++i)
            power *= 10;
        double ten_to_scale = std::pow(10.0, m_scale);
        double x = static_cast<double>(coefficient() / power) + static_cast<double>(coefficient() % power) / ten_to_scale;
        // Rounding at the scale takes away the binary noise of the division.
        magnitude = std::round(x * ten_to_scale) / ten_to_scale;
    }
    return m_negative ? -magnitude : magnitude;
}

std::string Decimal::plain_text() const { return (m_negative ? "-" : "") + magnitude_text(*this); }

std::string Decimal::display_text() const { return (m_negative ? "\u2212" : "") + magnitude_text(*this); }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept
{
    if (a.is_negative() != b.is_negative())
        return a.is_negative() ? std::strong_ordering::less : std::strong_ordering::greater;
    unsigned scale;
    auto [x, y] = aligned(a, b, scale);
    auto magnitude = x <=> y;
    return a.is_negative() ? 0 <=> magnitude : magnitude;
}

diag::StrResult<Decimal> decimal_add(const Decimal& a, const Decimal& b)
{
    unsigned scale;
    auto [x, y] = aligned(a, b, scale);
    if (a.is_negative() == b.is_negative())
        return decimal_checked(decimal_reduce(wide_add(x, y), scale, a.is_negative(), false));
    if (x >= y)
        return decimal_checked(decimal_reduce(wide_sub(x, y), scale, a.is_negative(), false));
    return decimal_checked(decimal_reduce(wide_sub(y, x), scale, b.is_negative(), false));
}

diag::StrResult<Decimal> decimal_sub(const Decimal& a, const Decimal& b) { return decimal_add(a, decimal_neg(b)); }

diag::StrResult<Decimal> decimal_mul(const Decimal& a, const Decimal& b)
{
    Wide product = detail::mul_96(a.coefficient(), b.coefficient());
    return decimal_checked(decimal_reduce(product, a.scale() + b.scale(), a.is_negative() != b.is_negative(), false));
}

diag::StrResult<Decimal> decimal_div(const Decimal& a, const Decimal& b)
{
    // Long division, one decimal digit at a time. The remainder stays below the divisor
    // (under 2^96), so ten times it fits 128 bits, and so does the quotient while it is
    // kept within 96 bits.
    if (b.is_zero())
        return std::unexpected(Str("cannot divide by zero"));
    const u128 divisor = b.coefficient();
    const bool negative = a.is_negative() != b.is_negative();
    u128 quotient = a.coefficient() / divisor;
    u128 rest = a.coefficient() % divisor;
    auto next_digit = [&]() {
        rest *= 10;
        u128 digit = rest / divisor;
        rest %= divisor;
        return digit;
    };
    // The divisor's fractional digits first move the quotient's point to the right.
    int scale = static_cast<int>(a.scale()) - static_cast<int>(b.scale());
    for (; scale < 0; ++scale) {
        quotient = quotient * 10 + next_digit();
        if (quotient > Decimal::max_coefficient)
            return decimal_checked(std::nullopt);
    }
    while (rest != 0 && scale < static_cast<int>(Decimal::max_scale) &&
           quotient <= (Decimal::max_coefficient - 9) / 10) {
        quotient = quotient * 10 + next_digit();
        ++scale;
    }
    if (rest != 0 && next_digit() >= 5)
        ++quotient;
    if (quotient > Decimal::max_coefficient) {
        if (scale == 0)
            return decimal_checked(std::nullopt);
        quotient = (quotient + 5) / 10;
        --scale;
    }
    return decimal_checked(Decimal::from_parts(quotient, static_cast<unsigned>(scale), negative));
}

Decimal decimal_neg(const Decimal& a) noexcept
{
    return *Decimal::from_parts(a.coefficient(), a.scale(), !a.is_negative());
}

std::string repr_decimal(const Decimal& value) { return "decimal(" + repr_str(value.plain_text()) + ")"; }

namespace {

// 256 bits: a remainder below a divisor of up to 190 bits, times ten.
struct U256 {
    std::array<std::uint64_t, 4> limbs{};  // least significant first

    [[nodiscard]] static U256 of(const Wide& w) noexcept { return U256{{w.limbs[0], w.limbs[1], w.limbs[2], 0}}; }
    [[nodiscard]] bool is_zero() const noexcept { return (limbs[0] | limbs[1] | limbs[2] | limbs[3]) == 0; }
    [[nodiscard]] std::optional<Wide> narrow() const noexcept
    {
        if (limbs[3] != 0)
            return std::nullopt;
        return Wide{{limbs[0], limbs[1], limbs[2]}};
    }
    [[nodiscard]] bool bit(unsigned i) const noexcept { return ((limbs[i / 64] >> (i % 64)) & 1) != 0; }
    void set_bit(unsigned i) noexcept { limbs[i / 64] |= std::uint64_t{1} << (i % 64); }
    void shl1() noexcept
    {
        for (std::size_t k = 3; k > 0; --k)
            limbs[k] = (limbs[k] << 1) | (limbs[k - 1] >> 63);
        limbs[0] <<= 1;
    }
    void mul10() noexcept
    {
        u128 carry = 0;
        for (auto& limb : limbs) {
            u128 p = static_cast<u128>(limb) * 10 + carry;
            limb = static_cast<std::uint64_t>(p);
            carry = p >> 64;
        }
    }
    void add_small(std::uint64_t v) noexcept
    {
        for (auto& limb : limbs) {
            std::uint64_t before = limb;
            limb += v;
            if (limb >= before)
                return;
            v = 1;
        }
    }
    void sub(const U256& b) noexcept  // this >= b
    {
        std::uint64_t borrow = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint64_t d = limbs[k] - b.limbs[k] - borrow;
            borrow = (limbs[k] < b.limbs[k] || (limbs[k] == b.limbs[k] && borrow)) ? 1 : 0;
            limbs[k] = d;
        }
    }
    friend auto operator<=>(const U256& a, const U256& b) noexcept
    {
        for (std::size_t k = 4; k > 0; --k)
            if (a.limbs[k - 1] != b.limbs[k - 1])
                return a.limbs[k - 1] <=> b.limbs[k - 1];
        return std::strong_ordering::equal;
    }
    friend bool operator==(const U256&, const U256&) = default;
};

// Quotient and remainder of n / d, d not zero, by shifting and subtracting.
std::pair<U256, U256> divmod(const U256& n, const U256& d) noexcept
{
    U256 q, r;
    for (unsigned i = 256; i > 0; --i) {
        r.shl1();
        if (n.bit(i - 1))
            r.limbs[0] |= 1;
        if (r >= d) {
            r.sub(d);
            q.set_bit(i - 1);
        }
    }
    return {q, r};
}

// The coefficients of both operands at one scale, the larger of the two.
std::pair<U256, U256> aligned_wide(const Decimal& a, const Decimal& b, unsigned& scale) noexcept
{
    auto [x, y] = aligned(a, b, scale);
    return {U256::of(x), U256::of(y)};
}

U256 pow10(unsigned n) noexcept
{
    U256 p = U256::of(Wide::of(1));
    for (unsigned i = 0; i < n; ++i)
        p.mul10();
    return p;
}

// A coefficient at scale zero after rounding, times 10^shift; none when it leaves 96 bits.
std::optional<Decimal> whole(U256 q, unsigned shift, bool negative) noexcept
{
    for (unsigned i = 0; i < shift && !q.is_zero(); ++i) {
        q.mul10();
        if (q.limbs[3] != 0)
            return std::nullopt;
    }
    auto w = q.narrow();
    if (!w)
        return std::nullopt;
    auto n = w->narrow();
    if (!n || *n > Decimal::max_coefficient)
        return std::nullopt;
    return Decimal::from_parts(*n, 0, negative);
}

} // namespace

std::optional<Decimal> decimal_rem(const Decimal& a, const Decimal& b) noexcept
{
    if (b.is_zero())
        return std::nullopt;
    unsigned scale;
    auto [x, y] = aligned_wide(a, b, scale);
    // The remainder is below both aligned operands, so it fits where they came from.
    U256 r = divmod(x, y).second;
    return decimal_reduce(*r.narrow(), scale, a.is_negative(), false);
}

std::optional<Decimal> decimal_powi(const Decimal& a, std::int64_t n) noexcept
{
    Decimal result = Decimal::from_int(1);
    Decimal base = a;
    std::uint64_t e = n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
    while (e > 0) {
        if (e & 1) {
            auto next = decimal_mul(result, base);
            if (!next)
                return std::nullopt;
            result = *next;
        }
        e >>= 1;
        if (e > 0) {
            auto squared = decimal_mul(base, base);
            if (!squared)
                return std::nullopt;
            base = *squared;
        }
    }
    if (n < 0) {
        auto inverse = decimal_div(Decimal::from_int(1), result);
        if (!inverse)
            return std::nullopt;
        return *inverse;
    }
    return result;
}

Decimal decimal_trunc(const Decimal& a) noexcept
{
    u128 c = a.coefficient();
    for (unsigned i = 0; i < a.scale(); ++i)
        c /= 10;
    return *Decimal::from_parts(c, 0, a.is_negative());
}

Decimal decimal_fract(const Decimal& a) noexcept
{
    u128 p = 1;
    for (unsigned i = 0; i < a.scale(); ++i)
        p *= 10;
    return *Decimal::from_parts(a.coefficient() % p, a.scale(), a.is_negative());
}

Decimal decimal_floor(const Decimal& a) noexcept
{
    Decimal t = decimal_trunc(a);
    if (a.is_negative() && !decimal_fract(a).is_zero())
        return *Decimal::from_parts(t.coefficient() + 1, 0, true);  // a had fraction digits, so this fits
    return t;
}

Decimal decimal_ceil(const Decimal& a) noexcept
{
    Decimal t = decimal_trunc(a);
    if (!a.is_negative() && !decimal_fract(a).is_zero())
        return *Decimal::from_parts(t.coefficient() + 1, 0, false);
    return t;
}

std::optional<Decimal> decimal_round(const Decimal& a, std::int32_t digits) noexcept
{
    if (digits >= 0 && static_cast<unsigned>(digits) >= a.scale())
        return a;
    // Keep `digits` fraction digits: divide the coefficient by 10^drop, rounding the half
    // away from zero. Beyond 10^60 every coefficient rounds to zero.
    std::int64_t drop = static_cast<std::int64_t>(a.scale()) - digits;
    if (drop > 60)
        return Decimal::from_parts(0, 0, false);
    U256 p = pow10(static_cast<unsigned>(drop));
    auto [q, r] = divmod(U256::of(Wide::of(a.coefficient())), p);
    r.shl1();
    if (r >= p)
        q.add_small(1);
    if (digits >= 0)
        return Decimal::from_parts(q.narrow()->narrow().value(), static_cast<unsigned>(digits), a.is_negative());
    return whole(q, static_cast<unsigned>(-static_cast<std::int64_t>(digits)), a.is_negative());
}

} // namespace tessary::foundations
