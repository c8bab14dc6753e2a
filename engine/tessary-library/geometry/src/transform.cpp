// transform.cpp - composition, construction and inversion of affine transforms.
#include "tessary/geometry/transform.hpp"

#include <cmath>

namespace tessary::layout {
namespace {

// A product or sum of ratios that is not a number counts as 0.
double num(double v) noexcept
{
    return std::isnan(v) ? 0.0 : v;
}

// A ratio times a length whose result is not finite counts as 0.
AbsLength scale(double k, AbsLength l) noexcept
{
    // The check covers overflow as well as an infinite ratio times a zero length, which is NaN.
    const double v = k * l.to_raw();
    return AbsLength::raw(std::isfinite(v) ? v : 0.0);
}

} // namespace

Transform Transform::translate(AbsLength x, AbsLength y) noexcept
{
    Transform t;
    t.tx = x;
    t.ty = y;
    return t;
}

// The result applies b first and then a, so the arguments cannot be swapped: scaling by 2 and then
// moving by 10 takes x = 3 to 16, the reverse order to 26.
Transform transform_compose(const Transform& a, const Transform& b) noexcept
{
    Transform r;
    r.sx = Ratio{num(num(a.sx.value * b.sx.value) + num(a.kx.value * b.ky.value))};
    r.ky = Ratio{num(num(a.ky.value * b.sx.value) + num(a.sy.value * b.ky.value))};
    r.kx = Ratio{num(num(a.sx.value * b.kx.value) + num(a.kx.value * b.sy.value))};
    r.sy = Ratio{num(num(a.ky.value * b.kx.value) + num(a.sy.value * b.sy.value))};
    // The offset of b passes through the matrix of a, while a's own offset is added as it is.
    r.tx = scale(a.sx.value, b.tx) + scale(a.kx.value, b.ty) + a.tx;
    r.ty = scale(a.ky.value, b.tx) + scale(a.sy.value, b.ty) + a.ty;
    return r;
}

bool transform_is_identity(const Transform& t) noexcept
{
    return t == Transform::identity();
}

Transform transform_skew(Angle ax, Angle ay) noexcept
{
    Transform t;
    // The angles cross over: ay drives ky, which adds x to y, and ax drives kx, which adds y to x.
    t.ky = Ratio{num(std::tan(ay.radians))};
    t.kx = Ratio{num(std::tan(ax.radians))};
    return t;
}

Transform transform_scale_at(Ratio sx, Ratio sy, Point at) noexcept
{
    Transform t;
    t.sx = sx;
    t.sy = sy;
    // The offset keeps the point at fixed: with sx = 2 and at.x = 10 it is -10, and 2 * 10 - 10 is
    // 10 again.
    t.tx = at.x - scale(sx.value, at.x);
    t.ty = at.y - scale(sy.value, at.y);
    return t;
}

Transform transform_rotate_at(Angle angle, Point at) noexcept
{
    const double c = num(std::cos(angle.radians));
    const double s = num(std::sin(angle.radians));
    Transform t;
    t.sx = Ratio{c};
    t.ky = Ratio{s};
    t.kx = Ratio{-s};
    t.sy = Ratio{c};
    // Same idea for a rotation: the offset is at minus its rotated image, so at maps to itself up
    // to rounding.
    t.tx = at.x - scale(c, at.x) + scale(s, at.y);
    t.ty = at.y - scale(s, at.x) - scale(c, at.y);
    return t;
}

std::optional<Transform> transform_invert(const Transform& t) noexcept
{
    if (transform_is_identity(t))
        return t;
    if (t.ky.value == 0.0 && t.kx.value == 0.0) {
        if (t.sx.value == 0.0 || t.sy.value == 0.0)
            return Transform::translate(-t.tx, -t.ty);
        // Without skew each axis inverts by itself, with no determinant limit: scales of 1e-7
        // invert here, though their product of 1e-14 would fail the test below.
        const double ix = 1.0 / t.sx.value;
        const double iy = 1.0 / t.sy.value;
        Transform r;
        r.sx = Ratio{ix};
        r.sy = Ratio{iy};
        r.tx = scale(-ix, t.tx);
        r.ty = scale(-iy, t.ty);
        return r;
    }
    const double det = num(num(t.sx.value * t.sy.value) - num(t.kx.value * t.ky.value));
    // A determinant that was NaN has become 0 by now and is refused here along with nearly
    // singular matrices.
    if (!(std::fabs(det) >= 1e-12))
        return std::nullopt;
    const double i = 1.0 / det;
    Transform r;
    r.sx = Ratio{num(t.sy.value * i)};
    r.ky = Ratio{num(-t.ky.value * i)};
    r.kx = Ratio{num(-t.kx.value * i)};
    r.sy = Ratio{num(t.sx.value * i)};
    // The inverse offset is the negated offset passed through the inverse matrix, with the
    // division by the determinant taken out as i.
    r.tx = scale(i, scale(t.kx.value, t.ty) - scale(t.sy.value, t.tx));
    r.ty = scale(i, scale(t.ky.value, t.tx) - scale(t.sx.value, t.ty));
    return r;
}

// Applying a composed transform matches applying b and then a, up to rounding, as long as no guard
// replaces a value.
Point transform_apply(const Transform& t, Point p) noexcept
{
    return Point{scale(t.sx.value, p.x) + scale(t.kx.value, p.y) + t.tx,
                 scale(t.ky.value, p.x) + scale(t.sy.value, p.y) + t.ty};
}

} // namespace tessary::layout
