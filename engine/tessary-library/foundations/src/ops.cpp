// ops.cpp - equality, order and checked arithmetic.
#include "tessary/foundations/ops.hpp"

#include "nested_equal.hpp"

#include "tessary/foundations/repr.hpp"

#include <cmath>
#include <cstring>

namespace tessary::foundations {

namespace {

constexpr double two_pow_63 = 9223372036854775808.0;

// The exact order of an integer and a float (no rounding of large integers).
std::partial_ordering compare_int_float(std::int64_t i, double f)
{
    if (std::isnan(f))
        return std::partial_ordering::unordered;
    if (f >= two_pow_63)
        return std::partial_ordering::less;
    if (f < -two_pow_63)
        return std::partial_ordering::greater;
    double whole = std::trunc(f);
    auto w = static_cast<std::int64_t>(whole);
    if (i != w)
        return i < w ? std::partial_ordering::less : std::partial_ordering::greater;
    if (f == whole)
        return std::partial_ordering::equivalent;
    return f > whole ? std::partial_ordering::less : std::partial_ordering::greater;
}

bool is_number(const Value& v) { return v.is(ValueKind::Int) || v.is(ValueKind::Float); }

std::string type_pair(const Value& a, std::string_view joint, const Value& b)
{
    return std::string(a.type().long_name) + std::string(joint) + std::string(b.type().long_name);
}

} // namespace

bool ops_equal(const Value& a, const Value& b)
{
    if (a.is(ValueKind::Int) && b.is(ValueKind::Float))
        return compare_int_float(a.as_int(), b.as_float()) == std::partial_ordering::equivalent;
    if (a.is(ValueKind::Float) && b.is(ValueKind::Int))
        return compare_int_float(b.as_int(), a.as_float()) == std::partial_ordering::equivalent;
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case ValueKind::None:
    case ValueKind::Auto: return true;
    case ValueKind::Bool: return a.as_bool() == b.as_bool();
    case ValueKind::Int: return a.as_int() == b.as_int();
    case ValueKind::Float:
    case ValueKind::Angle:
    case ValueKind::Ratio:
    case ValueKind::Fraction: return a.as_float() == b.as_float();
    case ValueKind::Str: return a.as_str() == b.as_str();
    case ValueKind::Bytes: return a.as_bytes() == b.as_bytes();
    case ValueKind::Array:
    case ValueKind::Dictionary: return detail::nested_equal(a, b);
    case ValueKind::Function: return a.as_func() == b.as_func();
    case ValueKind::Arguments: return a.as_args() == b.as_args();
    case ValueKind::Type: return a.as_type() == b.as_type();
    default: return false;
    }
}

diag::StrResult<std::partial_ordering> ops_compare(const Value& a, const Value& b)
{
    auto unordered = [&]() -> diag::StrResult<std::partial_ordering> {
        return std::unexpected(Str("cannot compare " + value_repr(a) + " with " + value_repr(b)));
    };
    std::partial_ordering order = std::partial_ordering::unordered;
    if (a.is(ValueKind::Int) && b.is(ValueKind::Float))
        order = compare_int_float(a.as_int(), b.as_float());
    else if (a.is(ValueKind::Float) && b.is(ValueKind::Int))
        order = 0 <=> compare_int_float(b.as_int(), a.as_float());
    else if (a.kind() != b.kind())
        return std::unexpected(Str("cannot compare " + type_pair(a, " and ", b)));
    else {
        switch (a.kind()) {
        case ValueKind::Bool: order = a.as_bool() <=> b.as_bool(); break;
        case ValueKind::Int: order = a.as_int() <=> b.as_int(); break;
        case ValueKind::Float:
        case ValueKind::Angle:
        case ValueKind::Ratio:
        case ValueKind::Fraction: order = a.as_float() <=> b.as_float(); break;
        case ValueKind::Str: order = a.as_str().view() <=> b.as_str().view(); break;
        case ValueKind::Array: {
            auto x = a.as_array().items();
            auto y = b.as_array().items();
            for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
                auto item = TESSARY_TRY(ops_compare(x[i], y[i]));
                if (item != std::partial_ordering::equivalent)
                    return item;
            }
            order = x.size() <=> y.size();
            break;
        }
        default: return std::unexpected(Str("cannot compare " + type_pair(a, " and ", b)));
        }
    }
    if (order == std::partial_ordering::unordered)
        return unordered();
    return order;
}

namespace {

diag::StrResult<std::int64_t> checked(bool overflowed, std::int64_t result)
{
    if (overflowed)
        return std::unexpected(Str("value is too large"));
    return result;
}

} // namespace

diag::StrResult<std::int64_t> int_add(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    bool overflowed = __builtin_add_overflow(a, b, &r);
    return checked(overflowed, r);
}

diag::StrResult<std::int64_t> int_sub(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    bool overflowed = __builtin_sub_overflow(a, b, &r);
    return checked(overflowed, r);
}

diag::StrResult<std::int64_t> int_mul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    bool overflowed = __builtin_mul_overflow(a, b, &r);
    return checked(overflowed, r);
}

diag::StrResult<std::int64_t> int_neg(std::int64_t a) { return int_sub(0, a); }

namespace {

double as_double(const Value& v) { return v.is(ValueKind::Int) ? static_cast<double>(v.as_int()) : v.as_float(); }

template <typename IntOp, typename FloatOp>
diag::StrResult<Value> arith(const Value& a, const Value& b, IntOp int_op, FloatOp float_op, std::string_view verb,
                             std::string_view joint)
{
    if (a.is(ValueKind::Int) && b.is(ValueKind::Int)) {
        std::int64_t r = TESSARY_TRY(int_op(a.as_int(), b.as_int()));
        return Value(r);
    }
    if (is_number(a) && is_number(b))
        return Value(float_op(as_double(a), as_double(b)));
    return std::unexpected(Str(std::string(verb) + type_pair(a, joint, b)));
}

} // namespace

diag::StrResult<Value> ops_neg(const Value& a)
{
    if (a.is(ValueKind::Int)) {
        std::int64_t r = TESSARY_TRY(int_neg(a.as_int()));
        return Value(r);
    }
    if (a.is(ValueKind::Float))
        return Value(-a.as_float());
    return std::unexpected(Str("cannot apply '-' to " + std::string(a.type().long_name)));
}

diag::StrResult<Value> ops_add(const Value& a, const Value& b)
{
    return arith(a, b, int_add, [](double x, double y) { return x + y; }, "cannot add ", " and ");
}

diag::StrResult<Value> ops_sub(const Value& a, const Value& b)
{
    return arith(a, b, int_sub, [](double x, double y) { return x - y; }, "cannot subtract ", " from ");
}

diag::StrResult<Value> ops_mul(const Value& a, const Value& b)
{
    return arith(a, b, int_mul, [](double x, double y) { return x * y; }, "cannot multiply ", " with ");
}

} // namespace tessary::foundations
