// ops_compare.cpp - equality, order, membership and the logic operators.
//
// Equality and order are separate relations: equality answers every pair (values of
// unrelated kinds are simply unequal) and never fails, while order answers only the
// pairs that have one. So 1pt + 0% == 1pt holds while ordering 1pt against 1em fails.
#include "tessary/foundations/values/ops.hpp"

#include "values/nested_equal.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/decimal.hpp"
#include "tessary/foundations/values/duration.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/values/nested_arrays.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace tessary::foundations {

namespace {

using K = ValueKind;
using layout::Length;
using layout::Rel;

// Decides whether two values are equal, how they order, and whether one contains the other, then
// wraps those answers as operators that take and return values. The two kinds are packed into one
// number, first kind in the high bits, so a single switch can pick a case per ordered pair; this
// needs every kind to fit in eight bits. Mixed numeric and length kinds are brought to a common
// form before comparison. Failures travel as message strings: the order operators pass on the
// error from ops_compare, and the membership operators turn an empty optional into one.
constexpr unsigned ops_compare_pair(K a, K b) noexcept { return static_cast<unsigned>(a) << 8 | static_cast<unsigned>(b); }

// Exactly representable as a double, unlike the largest 64-bit integer, so the range checks
// against it involve no rounding.
constexpr double two_pow_63 = 9223372036854775808.0;

// The exact order of an integer and a float (no rounding of large integers).
std::partial_ordering compare_int_float(std::int64_t i, double f)
{
    // NaN has to leave first: it would pass both range checks below, and casting it to an integer
    // is undefined.
    if (std::isnan(f))
        return std::partial_ordering::unordered;
    // The two range checks make the later cast valid. The upper one includes 2^63 itself, which is
    // one past the largest int64, while -2^63 still fits and goes on.
    if (f >= two_pow_63)
        return std::partial_ordering::less;
    if (f < -two_pow_63)
        return std::partial_ordering::greater;
    double whole = std::trunc(f);
    auto w = static_cast<std::int64_t>(whole);
    // Comparing as integers keeps every digit. With i = 9007199254740993 and f =
    // 9007199254740992.0 the result is greater, whereas converting i to double would round it down
    // and report a tie.
    if (i != w)
        return i < w ? std::partial_ordering::less : std::partial_ordering::greater;
    if (f == whole)
        return std::partial_ordering::equivalent;
    // The whole parts tie, so the dropped fraction decides. For i = 2 and f = 2.5, f lies above 2
    // and i is less; for i = -2 and f = -2.5, f lies below -2 and i is greater.
    return f > whole ? std::partial_ordering::less : std::partial_ordering::greater;
}

// Takes Int or Decimal only; the callers' switch cases ensure that.
Decimal ops_compare_to_decimal(const Value& v) noexcept { return v.is(K::Int) ? Decimal::from_int(v.as_int()) : v.as_decimal(); }

// Both the absolute and the em part must be zero; a ratio part is ignored.
bool ops_compare_has_no_length(Rel r) noexcept { return r.abs.abs.to_raw() == 0 && r.abs.em.get() == 0; }

// A ratio as the relative length with no length part.
Rel ops_compare_rel_of(const Value& v) noexcept { return v.is(K::Ratio) ? Rel{v.as_ratio(), {}} : v.as_rel(); }

// Names the types, not the values. The bare std::unexpected converts into a StrResult of whatever
// type the calling function returns.
std::unexpected<Str> ops_compare_mismatch(std::string_view head, const Value& a, std::string_view joint, const Value& b)
{
    return std::unexpected(Str(std::string(head) + std::string(a.type().long_name) + std::string(joint) +
                               std::string(b.type().long_name)));
}

// For pairs rejected by kind, or by a ratio or length part that the other side cannot match.
// not_ordered instead serves kinds that do have an order, where these particular values do not.
std::unexpected<Str> not_comparable(const Value& a, const Value& b)
{
    return ops_compare_mismatch("cannot compare ", a, " and ", b);
}

// "cannot compare A with B", filled with the two representations.
std::unexpected<Str> not_ordered(const Value& a, const Value& b)
{
    return std::unexpected(Str("cannot compare " + value_repr(a) + " with " + value_repr(b)));
}

// Yields an order only if one unit is absent from both sides, since the size of an em is unknown
// here. A zero length fits either unit: 0pt against 1em skips the first test, passes the second
// and compares 0 with 1. 1pt against 1em passes neither and gives nullopt.
std::optional<std::partial_ordering> length_order(Length a, Length b) noexcept
{
    if (a.em.get() == 0 && b.em.get() == 0)
        return a.abs.to_raw() <=> b.abs.to_raw();
    if (a.abs.to_raw() == 0 && b.abs.to_raw() == 0)
        return a.em.get() <=> b.em.get();
    return std::nullopt;
}

} // namespace

// Handles the mixed pairs that can be equal first, then compares payloads of one kind. Because Int
// against Float goes through compare_int_float, a large integer does not equal a float it merely
// rounds to.
bool ops_equal(const Value& a, const Value& b)
{
    switch (ops_compare_pair(a.kind(), b.kind())) {
    case ops_compare_pair(K::Int, K::Float): return compare_int_float(a.as_int(), b.as_float()) == 0;
    case ops_compare_pair(K::Float, K::Int): return compare_int_float(b.as_int(), a.as_float()) == 0;
    case ops_compare_pair(K::Int, K::Decimal):
    case ops_compare_pair(K::Decimal, K::Int): return ops_compare_to_decimal(a) == ops_compare_to_decimal(b);
    case ops_compare_pair(K::Length, K::Relative):
    case ops_compare_pair(K::Relative, K::Length): return a.as_rel() == b.as_rel();  // a length has no ratio part
    case ops_compare_pair(K::Ratio, K::Relative):
    case ops_compare_pair(K::Relative, K::Ratio): return ops_compare_rel_of(a) == ops_compare_rel_of(b);
    default: break;
    }
    // Past this point both sides share a kind, so the accessor chosen from a's kind also suits b.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case K::None:
    case K::Auto: return true;
    case K::Bool: return a.as_bool() == b.as_bool();
    case K::Int: return a.as_int() == b.as_int();
    case K::Float:
    case K::Angle:
    case K::Ratio:
    case K::Fraction: return a.as_scalar() == b.as_scalar();
    case K::Length:
    case K::Relative: return a.as_rel() == b.as_rel();
    case K::Str: return a.as_str() == b.as_str();
    case K::Symbol: return a.as_symbol() == b.as_symbol();
    case K::Version: return a.as_version() == b.as_version();
    case K::Dyn: return a.as_dyn() == b.as_dyn();
    case K::Bytes: return a.as_bytes() == b.as_bytes();
    case K::Datetime: return a.as_datetime() == b.as_datetime();
    case K::Decimal: return a.as_decimal() == b.as_decimal();
    case K::Duration: return a.as_duration() == b.as_duration();
    case K::Array:
    case K::Dictionary: return detail::nested_equal(a, b);
    case K::Function: return a.as_func() == b.as_func();
    case K::Arguments: return a.as_args() == b.as_args();
    case K::Type: return a.as_type() == b.as_type();
    case K::Label: return a.as_label() == b.as_label();
    case K::Module: return a.as_module() == b.as_module();
    case K::Content: return content_equal(a.as_content(), b.as_content());
    case K::Styles: return a.as_styles() == b.as_styles();
    case K::Color: return visualize::color_eq(a.as_color(), b.as_color());
    case K::Gradient:
    case K::Tiling: return a.as_paint_record() == b.as_paint_record();
    // A kind without a case above is unequal even to itself, so a new kind needs its own case
    // here.
    default: return false;
    }
}

// Turns NaN into an error, so the order returned is never unordered.
diag::StrResult<std::partial_ordering> ops_compare_checked(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return not_ordered(Value(a), Value(b));
    return a <=> b;
}

diag::StrResult<std::partial_ordering> ops_compare_checked(Length a, Length b)
{
    if (auto order = length_order(a, b))
        return *order;
    return not_ordered(Value(a), Value(b));
}

// Orders two relatives only when one part is zero on both sides. 0% + 1pt against 0% + 2pt goes by
// length, and 30% + 0pt against 50% + 0pt goes by ratio. 10% + 1pt against 10% + 2pt fails,
// although the ratios agree.
diag::StrResult<std::partial_ordering> ops_compare_checked(Rel a, Rel b)
{
    if (a.rel.value == 0 && b.rel.value == 0)
        return ops_compare_checked(a.abs, b.abs);
    if (ops_compare_has_no_length(a) && ops_compare_has_no_length(b))
        return a.rel.value <=> b.rel.value;
    return not_ordered(Value(a), Value(b));
}

// Returns an order or a message, never a successful unordered result for a number pair. Unlike
// ops_equal, a pair of kinds without a case here is an error.
diag::StrResult<std::partial_ordering> ops_compare(const Value& a, const Value& b)
{
    // Only the two Int and Float cases store into this and break; the others return directly.
    std::partial_ordering order = std::partial_ordering::unordered;
    switch (ops_compare_pair(a.kind(), b.kind())) {
    case ops_compare_pair(K::Bool, K::Bool): return a.as_bool() <=> b.as_bool();
    case ops_compare_pair(K::Int, K::Int): return a.as_int() <=> b.as_int();
    case ops_compare_pair(K::Int, K::Float): order = compare_int_float(a.as_int(), b.as_float()); break;
    // The helper wants the integer first, so the operands are swapped and `0 <=>` flips the answer
    // back. For a = 2.5 and b = 2 the helper says less, which becomes greater.
    case ops_compare_pair(K::Float, K::Int): order = 0 <=> compare_int_float(b.as_int(), a.as_float()); break;
    case ops_compare_pair(K::Float, K::Float): return ops_compare_checked(a.as_float(), b.as_float());
    case ops_compare_pair(K::Int, K::Decimal):
    case ops_compare_pair(K::Decimal, K::Int):
    case ops_compare_pair(K::Decimal, K::Decimal): return ops_compare_to_decimal(a) <=> ops_compare_to_decimal(b);
    case ops_compare_pair(K::Length, K::Length): return ops_compare_checked(a.as_length(), b.as_length());
    case ops_compare_pair(K::Length, K::Relative):
    case ops_compare_pair(K::Relative, K::Length):
        // A ratio part on either side rules out an order with a plain length. 1pt against 0% + 2pt
        // is still ordered, by the lengths, but those can fail in turn when the units differ.
        if (a.as_rel().rel.value != 0 || b.as_rel().rel.value != 0)
            return not_comparable(a, b);
        return ops_compare_checked(a.as_rel().abs, b.as_rel().abs);
    case ops_compare_pair(K::Ratio, K::Relative):
    case ops_compare_pair(K::Relative, K::Ratio):
        // The mirror case: the relative must have no length part, after which the two ratios
        // decide.
        if (!ops_compare_has_no_length(ops_compare_rel_of(a)) || !ops_compare_has_no_length(ops_compare_rel_of(b)))
            return not_comparable(a, b);
        return ops_compare_rel_of(a).rel.value <=> ops_compare_rel_of(b).rel.value;
    case ops_compare_pair(K::Relative, K::Relative): return ops_compare_checked(a.as_rel(), b.as_rel());
    case ops_compare_pair(K::Angle, K::Angle):
    case ops_compare_pair(K::Ratio, K::Ratio):
    case ops_compare_pair(K::Fraction, K::Fraction): return a.as_scalar() <=> b.as_scalar();
    case ops_compare_pair(K::Version, K::Version): return a.as_version() <=> b.as_version();
    // Strings order by their bytes, not by language rules, so "Z" comes before "a".
    case ops_compare_pair(K::Str, K::Str): return a.as_str().view() <=> b.as_str().view();
    case ops_compare_pair(K::Datetime, K::Datetime): return datetime_compare(a.as_datetime(), b.as_datetime());
    case ops_compare_pair(K::Duration, K::Duration): return a.as_duration() <=> b.as_duration();
    case ops_compare_pair(K::Array, K::Array): return array_compare(a.as_array(), b.as_array());
    default: return not_comparable(a, b);
    }
    // Reached only from the Int and Float cases, where unordered means that the float was NaN.
    if (order == std::partial_ordering::unordered)
        return not_ordered(a, b);
    return order;
}

// An empty optional means that the pair has no notion of membership, which callers must keep apart
// from a plain false.
std::optional<bool> ops_contains(const Value& needle, const Value& container)
{
    switch (ops_compare_pair(needle.kind(), container.kind())) {
    // An empty needle is found at position 0, so it is contained in every string.
    case ops_compare_pair(K::Str, K::Str): return container.as_str().view().find(needle.as_str().view()) != std::string_view::npos;
    case ops_compare_pair(K::Str, K::Dictionary): return container.as_dict().contains(needle.as_str().view());
    case ops_compare_pair(K::Str, K::Module): return container.as_module().scope().get(needle.as_str().view()) != nullptr;
    case ops_compare_pair(K::Dyn, K::Str):
        // Other dynamic values are not searchable patterns, so they end in nullopt rather than
        // false.
        if (const Regex* regex = value_regex(needle))
            return regex->find_at(container.as_str().view(), 0).has_value();
        return std::nullopt;
    default: break;
    }
    if (container.is(K::Array)) {
        auto items = container.as_array().items();
        // Uses ops_equal, so the integer 1 is found in an array holding 1.0. Any kind of needle is
        // accepted, and an empty array gives false.
        return std::any_of(items.begin(), items.end(), [&](const Value& item) { return ops_equal(item, needle); });
    }
    return std::nullopt;
}

// --- the operators as values ---

diag::StrResult<Value> ops_not(Value a)
{
    if (!a.is(K::Bool))
        return std::unexpected(Str("cannot apply 'not' to " + std::string(a.type().long_name)));
    return Value(!a.as_bool());
}

diag::StrResult<Value> ops_and(Value a, Value b)
{
    // Both operands arrive evaluated and both are checked, so a false left side does not excuse a
    // right side that is not a boolean.
    if (!a.is(K::Bool) || !b.is(K::Bool))
        return ops_compare_mismatch("cannot apply 'and' to ", a, " and ", b);
    return Value(a.as_bool() && b.as_bool());
}

diag::StrResult<Value> ops_or(Value a, Value b)
{
    if (!a.is(K::Bool) || !b.is(K::Bool))
        return ops_compare_mismatch("cannot apply 'or' to ", a, " and ", b);
    return Value(a.as_bool() || b.as_bool());
}

diag::StrResult<Value> ops_eq(Value a, Value b) { return Value(ops_equal(a, b)); }
diag::StrResult<Value> ops_neq(Value a, Value b) { return Value(!ops_equal(a, b)); }

namespace {

// Shared by the four order operators. An error from ops_compare returns before the test runs, so
// ordering 1pt against 1em is an error and not false.
template <typename Test>
diag::StrResult<Value> order_is(const Value& a, const Value& b, Test test)
{
    std::partial_ordering order = TESSARY_TRY(ops_compare(a, b));
    return Value(test(order));
}

} // namespace

diag::StrResult<Value> ops_lt(Value a, Value b) { return order_is(a, b, [](auto o) { return o < 0; }); }
diag::StrResult<Value> ops_leq(Value a, Value b) { return order_is(a, b, [](auto o) { return o <= 0; }); }
diag::StrResult<Value> ops_gt(Value a, Value b) { return order_is(a, b, [](auto o) { return o > 0; }); }
diag::StrResult<Value> ops_geq(Value a, Value b) { return order_is(a, b, [](auto o) { return o >= 0; }); }

diag::StrResult<Value> ops_in(Value a, Value b)
{
    // Tests whether there is an answer at all; the answer itself is read by the dereference.
    if (auto contained = ops_contains(a, b))
        return Value(*contained);
    return ops_compare_mismatch("cannot apply 'in' to ", a, " and ", b);
}

diag::StrResult<Value> ops_not_in(Value a, Value b)
{
    if (auto contained = ops_contains(a, b))
        return Value(!*contained);
    return ops_compare_mismatch("cannot apply 'not in' to ", a, " and ", b);
}

} // namespace tessary::foundations
