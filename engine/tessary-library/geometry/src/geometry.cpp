// geometry.cpp - length comparisons with their tolerance, and the helpers on sizes, points
// and transforms; debug texts of lengths and sizes.
#include "tessary/geometry/geometry.hpp"

#include <charconv>
#include <cmath>

namespace tessary::layout {

namespace {

utils::Scalar scalar(AbsLength length) noexcept { return utils::Scalar(length.to_raw()); }

// Infinities pass through here, whereas finite_or_zero drops them too.
double nan_to_zero(double v) noexcept { return std::isnan(v) ? 0.0 : v; }
double finite_or_zero(double v) noexcept { return std::isfinite(v) ? v : 0.0; }

} // namespace

std::string abs_length_debug(AbsLength length)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, length.to_pt());
    (void)ec;  // 32 bytes hold every shortest form of a double
    // to_chars writes no terminating zero, so the text is built from the range up to end.
    return std::string(buffer, end) + "pt";
}

std::string size_debug(Size size) { return "Size(" + abs_length_debug(size.x) + ", " + abs_length_debug(size.y) + ")"; }

// On a tie this returns b, while abs_min returns a.
AbsLength abs_max(AbsLength a, AbsLength b) { return scalar(a) > scalar(b) ? a : b; }

AbsLength abs_min(AbsLength a, AbsLength b) { return scalar(a) <= scalar(b) ? a : b; }

void abs_set_max(AbsLength& stored, AbsLength b) { stored = abs_max(stored, b); }

bool abs_fits(AbsLength space, AbsLength length) noexcept
{
    // The tolerance favours fitting: a length may exceed the space by up to length_epsilon. A
    // space that is NaN counts as a limit of 0.
    return length.to_raw() <= nan_to_zero(space.to_raw() + length_epsilon);
}

bool abs_approx_eq(AbsLength a, AbsLength b) noexcept
{
    // The exact test comes first for equal infinities, whose difference is NaN and would fail the
    // tolerance test.
    return a.to_raw() == b.to_raw() || std::abs(a.to_raw() - b.to_raw()) < length_epsilon;
}

Size size_max(Size a, Size b) { return {abs_max(a.x, b.x), abs_max(a.y, b.y)}; }

Size size_min(Size a, Size b) { return {abs_min(a.x, b.x), abs_min(a.y, b.y)}; }

AbsLength do_hypot(AbsLength a, AbsLength b) noexcept { return AbsLength::raw(std::hypot(a.to_raw(), b.to_raw())); }

Point axes_scale(double factor, AbsLength x, AbsLength y) noexcept
{
    const double f = nan_to_zero(factor);
    return {f * x, f * y};
}

Point transform_point(Point point, const Transform& t) noexcept
{
    // Each product is guarded alone, so one that overflows or is NaN drops out without spoiling
    // the other terms.
    auto product = [](double entry, AbsLength coordinate) {
        return finite_or_zero(nan_to_zero(entry) * coordinate.to_raw());
    };
    // The kx entry feeds y into x. With sx = 2, kx = 1 and tx = 5, the point (3, 4) gets x = 6 + 4
    // + 5 = 15.
    const double x = product(t.sx.value, point.x) + product(t.kx.value, point.y) + t.tx.to_raw();
    const double y = product(t.ky.value, point.x) + product(t.sy.value, point.y) + t.ty.to_raw();
    return {AbsLength::raw(x), AbsLength::raw(y)};
}

bool axes_eq(Point a, Point b) { return scalar(a.x) == scalar(b.x) && scalar(a.y) == scalar(b.y); }

bool axes_eq(Size a, Size b) { return scalar(a.x) == scalar(b.x) && scalar(a.y) == scalar(b.y); }

} // namespace tessary::layout
