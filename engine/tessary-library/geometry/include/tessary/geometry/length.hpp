// length.hpp - AbsLength, Em and Length: absolute and font-relative distances.
//
// Every component is a utils::Scalar, so a computation that comes out NaN (an infinite
// coordinate minus an infinite offset of the same sign, 0 times infinity) stores 0 and
// lengths stay totally ordered. Only the arithmetic that geometry helpers need is here.
#pragma once

#include "tessary/utils/scalar.hpp"

namespace tessary::layout {

// A distance in raw units of 1/127 point: 127 to the point, 360 to the millimetre,
// 3600 to the centimetre, 9144 to the inch, so whole numbers of these units are exact.
class AbsLength {
public:
    static constexpr double units_per_pt = 127.0;

    constexpr AbsLength() = default;
    [[nodiscard]] static constexpr AbsLength raw(double units) noexcept { return AbsLength(units); }
    [[nodiscard]] static constexpr AbsLength pt(double points) noexcept { return AbsLength(points * units_per_pt); }

    [[nodiscard]] constexpr double to_raw() const noexcept { return m_units.get(); }
    [[nodiscard]] constexpr double to_pt() const noexcept { return m_units.get() / units_per_pt; }

    friend constexpr AbsLength operator+(AbsLength a, AbsLength b) noexcept { return AbsLength(a.to_raw() + b.to_raw()); }
    friend constexpr AbsLength operator-(AbsLength a, AbsLength b) noexcept { return AbsLength(a.to_raw() - b.to_raw()); }
    friend constexpr AbsLength operator-(AbsLength a) noexcept { return AbsLength(-a.to_raw()); }
    friend constexpr AbsLength operator*(double k, AbsLength a) noexcept { return AbsLength(k * a.to_raw()); }
    friend constexpr AbsLength operator*(AbsLength a, double k) noexcept { return AbsLength(a.to_raw() * k); }
    // Never NaN on either side, so the plain comparison of the floats is total.
    friend constexpr bool operator==(AbsLength a, AbsLength b) noexcept { return a.to_raw() == b.to_raw(); }

private:
    constexpr explicit AbsLength(double units) noexcept : m_units(units) {}

    utils::Scalar m_units;
};

// A distance relative to the font size: 1.0 is one em.
class Em {
public:
    constexpr Em() = default;
    constexpr explicit Em(double amount) noexcept : m_amount(amount) {}

    [[nodiscard]] constexpr double get() const noexcept { return m_amount.get(); }

    friend constexpr Em operator+(Em a, Em b) noexcept { return Em(a.get() + b.get()); }
    friend constexpr Em operator-(Em a, Em b) noexcept { return Em(a.get() - b.get()); }
    friend constexpr Em operator-(Em a) noexcept { return Em(-a.get()); }
    friend constexpr Em operator*(double k, Em a) noexcept { return Em(k * a.get()); }
    friend constexpr Em operator*(Em a, double k) noexcept { return Em(a.get() * k); }
    friend constexpr bool operator==(Em a, Em b) noexcept { return a.get() == b.get(); }

private:
    utils::Scalar m_amount;
};

// An absolute part and an em part; arithmetic acts on both parts alike.
struct Length {
    AbsLength abs;
    Em em;

    [[nodiscard]] static constexpr Length from_pt(double points) noexcept { return {AbsLength::pt(points), Em()}; }

    friend constexpr Length operator+(Length a, Length b) noexcept { return {a.abs + b.abs, a.em + b.em}; }
    friend constexpr Length operator-(Length a, Length b) noexcept { return {a.abs - b.abs, a.em - b.em}; }
    friend constexpr Length operator-(Length a) noexcept { return {-a.abs, -a.em}; }
    friend constexpr Length operator*(double k, Length a) noexcept { return {k * a.abs, k * a.em}; }
    friend constexpr Length operator*(Length a, double k) noexcept { return {a.abs * k, a.em * k}; }
    friend constexpr bool operator==(Length, Length) noexcept = default;
};

} // namespace tessary::layout
