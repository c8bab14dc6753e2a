// scalar.hpp - Scalar: a 64-bit float that is never NaN, so it is totally ordered.
#pragma once

#include <compare>

namespace tessary::utils {

class Scalar {
public:
    constexpr Scalar() = default;
    // NaN (from 0/0 or inf - inf in geometry) becomes 0 so that lengths stay ordered.
    constexpr explicit Scalar(double value) : m_value(value != value ? 0.0 : value) {}

    [[nodiscard]] constexpr double get() const noexcept { return m_value; }

    friend Scalar operator+(Scalar a, Scalar b) { return Scalar(a.m_value + b.m_value); }
    friend Scalar operator-(Scalar a, Scalar b) { return Scalar(a.m_value - b.m_value); }
    friend Scalar operator*(Scalar a, Scalar b) { return Scalar(a.m_value * b.m_value); }
    friend Scalar operator/(Scalar a, Scalar b) { return Scalar(a.m_value / b.m_value); }
    friend Scalar operator-(Scalar a) { return Scalar(-a.m_value); }

private:
    double m_value = 0.0;
};

// Equality of the floats, so -0.0 equals 0.0. Stops with "float is NaN" on misuse.
[[nodiscard]] bool scalar_eq(Scalar a, Scalar b);
[[nodiscard]] std::strong_ordering scalar_cmp(Scalar a, Scalar b);

inline bool operator==(Scalar a, Scalar b) { return scalar_eq(a, b); }
inline std::strong_ordering operator<=>(Scalar a, Scalar b) { return scalar_cmp(a, b); }

} // namespace tessary::utils
