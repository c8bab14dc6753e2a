// ops.cpp - equality, order and checked arithmetic.
#include "tessary/foundations/ops.hpp"

#include "tessary/foundations/array_type.hpp"
#include "tessary/foundations/nested_arrays.hpp"
#include "tessary/foundations/styles.hpp"
#include "nested_equal.hpp"

#include "tessary/foundations/repr.hpp"
#include "tessary/foundations/datetime.hpp"
#include "tessary/foundations/decimal.hpp"
#include "tessary/foundations/duration.hpp"

#include <cmath>
#include <cstring>

namespace tessary::foundations {

namespace {

// Decides equality, order and arithmetic for pairs of script values. Each operator first handles
// the pairs of different kinds that may meet, such as integer with float or integer with decimal,
// and then the pairs of one kind. Equality always gives an answer, while order and arithmetic
// return an error text for operands they do not support. Integer arithmetic reports overflow
// instead of wrapping, and the comparison of an integer with a float does not round.
constexpr double two_pow_63 = 9223372036854775808.0;

// The exact order of an integer and a float (no rounding of large integers).
std::partial_ordering compare_int_float(std::int64_t i, double f)
{
    if (std::isnan(f))
        return std::partial_ordering::unordered;
    // From 2^63 up, a float is above every 64-bit integer, and the cast below would be undefined.
    if (f >= two_pow_63)
        return std::partial_ordering::less;
    // The test is strict because -2^63 is itself the smallest 64-bit integer and can be cast.
    if (f < -two_pow_63)
        return std::partial_ordering::greater;
    // Comparing whole parts as integers keeps what a conversion to double would lose:
    // 9007199254740993 against 9007199254740992.0 gives greater, though the integer would round to
    // that same float.
    double whole = std::trunc(f);
    auto w = static_cast<std::int64_t>(whole);
    if (i != w)
        return i < w ? std::partial_ordering::less : std::partial_ordering::greater;
    if (f == whole)
        return std::partial_ordering::equivalent;
    // The whole parts are equal, so the fraction decides. For 2 and 2.5 the float lies above its
    // whole part, so the integer is less; for -2 and -2.5 it lies below, so the integer is
    // greater.
    return f > whole ? std::partial_ordering::less : std::partial_ordering::greater;
}

bool is_number(const Value& v) { return v.is(ValueKind::Int) || v.is(ValueKind::Float); }

// An integer and a decimal meet as two decimals (every integer is an exact decimal).
bool is_decimal_pair(const Value& a, const Value& b)
{
    return (a.is(ValueKind::Decimal) && (b.is(ValueKind::Decimal) || b.is(ValueKind::Int))) ||
           (a.is(ValueKind::Int) && b.is(ValueKind::Decimal));
}

// Call this only on operands that passed is_decimal_pair; other kinds are not converted.
Decimal as_decimal(const Value& v) { return v.is(ValueKind::Int) ? Decimal::from_int(v.as_int()) : v.as_decimal(); }

std::string type_pair(const Value& a, std::string_view joint, const Value& b)
{
    return std::string(a.type().long_name) + std::string(joint) + std::string(b.type().long_name);
}

} // namespace

// Pairs of different kinds that can be equal must be handled before the kind test, which makes all
// other mixed pairs unequal. A float and a decimal are such a pair and never compare equal.
bool ops_equal(const Value& a, const Value& b)
{
    if (a.is(ValueKind::Int) && b.is(ValueKind::Float))
        return compare_int_float(a.as_int(), b.as_float()) == std::partial_ordering::equivalent;
    if (a.is(ValueKind::Float) && b.is(ValueKind::Int))
        return compare_int_float(b.as_int(), a.as_float()) == std::partial_ordering::equivalent;
    if (is_decimal_pair(a, b))
        return as_decimal(a) == as_decimal(b);
    // A length is the relative length with a zero ratio part.
    if ((a.is(ValueKind::Length) && b.is(ValueKind::Relative)) || (a.is(ValueKind::Relative) && b.is(ValueKind::Length)))
        return a.as_rel() == b.as_rel();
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
    case ValueKind::Fraction: return a.as_scalar() == b.as_scalar();
    case ValueKind::Length:
    case ValueKind::Relative: return a.as_rel() == b.as_rel();
    case ValueKind::Str: return a.as_str() == b.as_str();
    case ValueKind::Symbol: return a.as_symbol() == b.as_symbol();
    case ValueKind::Version: return a.as_version() == b.as_version();
    case ValueKind::Dyn: return a.as_dyn() == b.as_dyn();
    case ValueKind::Bytes: return a.as_bytes() == b.as_bytes();
    case ValueKind::Datetime: return a.as_datetime() == b.as_datetime();
    case ValueKind::Duration: return a.as_duration() == b.as_duration();
    case ValueKind::Array:
    case ValueKind::Dictionary: return detail::nested_equal(a, b);
    case ValueKind::Function: return a.as_func() == b.as_func();
    case ValueKind::Arguments: return a.as_args() == b.as_args();
    case ValueKind::Type: return a.as_type() == b.as_type();
    case ValueKind::Label: return a.as_label() == b.as_label();
    case ValueKind::Module: return a.as_module() == b.as_module();
    case ValueKind::Content: return content_equal(a.as_content(), b.as_content());
    case ValueKind::Styles: return a.as_styles() == b.as_styles();
    // Kinds without a case above are unequal even to themselves.
    default: return false;
    }
}

// A successful result is never unordered, since that outcome becomes an error. Order is narrower
// than equality: a length and a relative length can be equal, but comparing them for order is an
// error.
diag::StrResult<std::partial_ordering> ops_compare(const Value& a, const Value& b)
{
    // This message shows the values, because their kinds do fit and only these values have no
    // order, as with 1 and a NaN float. The other messages name the types.
    auto unordered = [&]() -> diag::StrResult<std::partial_ordering> {
        return std::unexpected(Str("cannot compare " + value_repr(a) + " with " + value_repr(b)));
    };
    std::partial_ordering order = std::partial_ordering::unordered;
    if (a.is(ValueKind::Int) && b.is(ValueKind::Float))
        order = compare_int_float(a.as_int(), b.as_float());
    else if (a.is(ValueKind::Float) && b.is(ValueKind::Int))
        order = 0 <=> compare_int_float(b.as_int(), a.as_float());
    else if (is_decimal_pair(a, b))
        order = as_decimal(a) <=> as_decimal(b);
    else if (a.kind() != b.kind())
        return std::unexpected(Str("cannot compare " + type_pair(a, " and ", b)));
    else {
        switch (a.kind()) {
        case ValueKind::Bool: order = a.as_bool() <=> b.as_bool(); break;
        case ValueKind::Int: order = a.as_int() <=> b.as_int(); break;
        case ValueKind::Float:
        case ValueKind::Angle:
        case ValueKind::Ratio:
        case ValueKind::Fraction: order = a.as_scalar() <=> b.as_scalar(); break;
        case ValueKind::Str: order = a.as_str().view() <=> b.as_str().view(); break;
        case ValueKind::Version: order = a.as_version() <=> b.as_version(); break;
        // Arrays and datetimes can fail to compare by themselves, and that error is returned as it
        // is.
        case ValueKind::Array: order = TESSARY_TRY(array_compare(a.as_array(), b.as_array())); break;
        case ValueKind::Datetime: order = TESSARY_TRY(datetime_compare(a.as_datetime(), b.as_datetime())); break;
        case ValueKind::Duration: order = a.as_duration() <=> b.as_duration(); break;
        default: return std::unexpected(Str("cannot compare " + type_pair(a, " and ", b)));
        }
    }
    if (order == std::partial_ordering::unordered)
        return unordered();
    return order;
}

namespace {

// The overflow builtins store a wrapped number even when they overflow; it is dropped here so that
// callers never see it.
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

// Subtracting from zero reuses the overflow check. Only the smallest integer fails, since its
// positive counterpart, 2^63, does not fit.
diag::StrResult<std::int64_t> int_neg(std::int64_t a) { return int_sub(0, a); }

namespace {

// Expects an integer or a float. Integers beyond 2^53 may round here, unlike in the comparisons.
double as_double(const Value& v) { return v.is(ValueKind::Int) ? static_cast<double>(v.as_int()) : v.as_float(); }

// Two integers stay an integer, and an overflow is an error, not a switch to float. With at least
// one float both sides become floats, so 1 and 0.5 add up to 1.5. All other pairs give an error
// made of verb, the two type names and joint.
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

// The operators on decimals, datetimes and durations; none when neither operand is one
// of them, so that the number rules take over.
template <typename T>
diag::StrResult<Value> lift(diag::StrResult<T> result)
{
    // Turns a typed result into a Value result, so that operations with different return types can
    // share one signature.
    if (!result)
        return std::unexpected(std::move(result).error());
    return Value(*result);
}

// The two layers of the result mean different things: nullopt says that no rule here fits, while
// an error inside says that a rule fitted and failed. Callers must return that error and not try
// the number rules.
std::optional<diag::StrResult<Value>> special_add(const Value& a, const Value& b)
{
    if (is_decimal_pair(a, b))
        return lift(decimal_add(as_decimal(a), as_decimal(b)));
    if (a.is(ValueKind::Datetime) && b.is(ValueKind::Duration))
        return lift(datetime_add_duration(a.as_datetime(), b.as_duration()));
    // Adding works in both orders, so the operands are swapped to suit the function, which takes
    // the datetime first.
    if (a.is(ValueKind::Duration) && b.is(ValueKind::Datetime))
        return lift(datetime_add_duration(b.as_datetime(), a.as_duration()));
    if (a.is(ValueKind::Duration) && b.is(ValueKind::Duration))
        return lift(duration_add(a.as_duration(), b.as_duration()));
    return std::nullopt;
}

std::optional<diag::StrResult<Value>> special_sub(const Value& a, const Value& b)
{
    if (is_decimal_pair(a, b))
        return lift(decimal_sub(as_decimal(a), as_decimal(b)));
    if (a.is(ValueKind::Datetime) && b.is(ValueKind::Duration))
        return lift(datetime_sub_duration(a.as_datetime(), b.as_duration()));
    // The difference of two datetimes is defined although their sum is not. A duration minus a
    // datetime has no rule here and ends as a type error in arith.
    if (a.is(ValueKind::Datetime) && b.is(ValueKind::Datetime))
        return lift(datetime_difference(a.as_datetime(), b.as_datetime()));
    if (a.is(ValueKind::Duration) && b.is(ValueKind::Duration))
        return lift(duration_sub(a.as_duration(), b.as_duration()));
    return std::nullopt;
}

} // namespace

// Negating an integer can fail, while negating a float cannot, so only the integer path needs a
// check.
diag::StrResult<Value> ops_neg(const Value& a)
{
    if (a.is(ValueKind::Decimal))
        return Value(decimal_neg(a.as_decimal()));
    if (a.is(ValueKind::Duration))
        return lift(duration_neg(a.as_duration()));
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
    if (a.is(ValueKind::Array) && b.is(ValueKind::Array))
        return Value(array_concat(a.as_array(), b.as_array()));
    // The special rules must come before arith, which knows only integers and floats and would
    // refuse decimals, datetimes and durations.
    if (auto special = special_add(a, b))
        return std::move(*special);
    return arith(a, b, int_add, [](double x, double y) { return x + y; }, "cannot add ", " and ");
}

diag::StrResult<Value> ops_sub(const Value& a, const Value& b)
{
    if (auto special = special_sub(a, b))
        return std::move(*special);
    return arith(a, b, int_sub, [](double x, double y) { return x - y; }, "cannot subtract ", " from ");
}

diag::StrResult<Value> ops_mul(const Value& a, const Value& b)
{
    // Decimals are the only special case in multiplication, so the test stands here directly.
    if (is_decimal_pair(a, b))
        return lift(decimal_mul(as_decimal(a), as_decimal(b)));
    return arith(a, b, int_mul, [](double x, double y) { return x * y; }, "cannot multiply ", " with ");
}

// None is the neutral element: joining it with a value on either side gives that value, and two
// nones give none. The operands are taken by value so that arrays can be moved into the result.
diag::StrResult<Value> ops_join(Value a, Value b)
{
    if (a.is(ValueKind::None))
        return b;
    if (b.is(ValueKind::None))
        return a;
    if (a.is(ValueKind::Str) && b.is(ValueKind::Str))
        return Value(Str(a.as_str().str() + b.as_str().str()));
    if (a.is(ValueKind::Array) && b.is(ValueKind::Array))
        return Value(array_concat(std::move(a.as_array_mut()), std::move(b.as_array_mut())));
    if (a.is(ValueKind::Dictionary) && b.is(ValueKind::Dictionary)) {
        // This reference points into b, which stays unchanged while entries are inserted into a.
        const Dictionary& right = b.as_dict();
        for (std::size_t i = 0; i < right.size(); ++i)
            a.as_dict_mut().insert(right.key_at(i), right.value_at(i));
        return a;
    }
    return std::unexpected(Str("cannot join " + type_pair(a, " with ", b)));
}

} // namespace tessary::foundations
