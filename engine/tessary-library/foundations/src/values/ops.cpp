// ops.cpp - the arithmetic operators, repetition and joining.
//
// Every operator is one switch over the (left, right) kind pair. Rows that only compute
// go through the small helpers below, so the switches read as the table of what each
// pair gives; whatever falls through a switch fails with the operator's message.
#include "tessary/foundations/values/ops.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/array_type.hpp"
#include "tessary/foundations/content/content_add.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/decimal.hpp"
#include "tessary/foundations/values/duration.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/limits.hpp"
#include "tessary/geometry/alignment_add.hpp"
#include "tessary/utils/scalar.hpp"

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace tessary::foundations {

namespace {

using K = ValueKind;
using layout::Angle;
using layout::AbsLength;
using layout::Em;
using layout::Fr;
using layout::Length;
using layout::Ratio;
using layout::Rel;

// The (left, right) pair as one switch label.
constexpr unsigned pair(K a, K b) noexcept { return static_cast<unsigned>(a) << 8 | static_cast<unsigned>(b); }
// The left kind sits above the low eight bits, so (Int, Float) and (Float, Int) are different
// labels and an operator that takes both orders needs a row for each.
unsigned pair_of(const Value& a, const Value& b) noexcept { return pair(a.kind(), b.kind()); }

// The result converts to any StrResult, so the same helper serves functions that return values and
// those that return integers.
std::unexpected<Str> fail(std::string_view message) { return std::unexpected(Str(message)); }

// "cannot add {} and {}" and its kin: the two kind names around a joint.
std::unexpected<Str> mismatch(std::string_view head, const Value& first, std::string_view joint, const Value& second)
{
    std::string text(head);
    text += first.type().long_name;
    text += joint;
    text += second.type().long_name;
    return std::unexpected(Str(text));
}

std::unexpected<Str> ops_too_large() { return fail("value is too large"); }

// Wraps a successful result as a Value and passes an error on with its message unchanged.
template <typename T>
diag::StrResult<Value> lift(diag::StrResult<T> result)
{
    if (!result)
        return std::unexpected(std::move(result).error());
    return Value(std::move(*result));
}

// --- numbers ---

double to_double(const Value& v) noexcept { return v.is(K::Int) ? static_cast<double>(v.as_int()) : v.as_float(); }
// An integer beside a decimal is turned into a decimal directly, without a detour through float
// that could lose digits. The value must be one of these two kinds.
Decimal to_decimal(const Value& v) noexcept { return v.is(K::Int) ? Decimal::from_int(v.as_int()) : v.as_decimal(); }

// The operation is a template argument, so int_add, int_sub and int_mul share this unwrapping and
// their overflow error. Both operands must be integers.
template <auto IntOp>
diag::StrResult<Value> checked_int(const Value& a, const Value& b)
{
    std::int64_t r = TESSARY_TRY(IntOp(a.as_int(), b.as_int()));
    return Value(r);
}

// --- lengths, angles, ratios, relative lengths and fractions ---

// The never-NaN form of a computed part.
double scalar(double x) noexcept { return utils::Scalar(x).get(); }

// These are the kinds map_parts can handle. Its default row takes whatever is not listed there as
// a relative length, so a kind added here needs its own row there.
bool is_geometric(K k) noexcept
{
    return k == K::Length || k == K::Angle || k == K::Ratio || k == K::Relative || k == K::Fraction;
}

// The value with f applied to each of its parts; every part is kept NaN-free.
template <typename F>
Value map_parts(const Value& v, F f)
{
    auto length = [&](Length l) { return Length{AbsLength::raw(f(l.abs.to_raw())), Em(f(l.em.get()))}; };
    switch (v.kind()) {
    case K::Length: return Value(length(v.as_length()));
    case K::Angle: return Value(Angle{scalar(f(v.as_angle().radians))});
    case K::Ratio: return Value(Ratio{scalar(f(v.as_ratio().value))});
    case K::Fraction: return Value(Fr{scalar(f(v.as_fraction().value))});
    default: {
        Rel r = v.as_rel();
        return Value(Rel{Ratio{scalar(f(r.rel.value))}, length(r.abs)});
    }
    }
}

Value negated(const Value& v) { return map_parts(v, [](double x) { return -x; }); }
Value scaled(const Value& v, double k) { return map_parts(v, [k](double x) { return x * k; }); }
Value divided(const Value& v, double k) { return map_parts(v, [k](double x) { return x / k; }); }

// A factor or divisor of a geometric value: a number made NaN-free, or a ratio's value.
double factor_of(const Value& v) noexcept { return v.is(K::Ratio) ? v.as_ratio().value : scalar(to_double(v)); }

// A length or ratio as the relative length it stands for.
Rel rel_of(const Value& v) noexcept
{
    // Only the ratio is built by hand, with an empty length part; lengths and relative lengths
    // both go through as_rel.
    if (v.is(K::Ratio))
        return Rel{v.as_ratio(), {}};
    return v.as_rel();
}

// Ratio parts and length parts are added separately: 50% plus 10% + 2pt gives 60% + 2pt.
Rel rel_sum(Rel a, Rel b) noexcept { return Rel{Ratio{scalar(a.rel.value + b.rel.value)}, a.abs + b.abs}; }

// The sum of two geometric values of the rows that `+` and `-` define.
Value geometric_sum(const Value& a, const Value& b)
{
    // Callers must have checked geometric_pair first. Equal kinds keep their kind, so two lengths
    // give a length; the default row takes the mixed pairs and two relative lengths, and gives a
    // relative length.
    switch (pair_of(a, b)) {
    case pair(K::Length, K::Length): return Value(a.as_length() + b.as_length());
    case pair(K::Ratio, K::Ratio): return Value(Ratio{scalar(a.as_ratio().value + b.as_ratio().value)});
    case pair(K::Angle, K::Angle): return Value(Angle{scalar(a.as_angle().radians + b.as_angle().radians)});
    case pair(K::Fraction, K::Fraction): return Value(Fr{scalar(a.as_fraction().value + b.as_fraction().value)});
    default: return Value(rel_sum(rel_of(a), rel_of(b)));
    }
}

// Whether `+` and `-` combine the two: equal kinds, or any two of length, ratio and
// relative length.
bool geometric_pair(const Value& a, const Value& b) noexcept
{
    // Length, ratio and relative length mix freely because each can be written as a relative
    // length. Angles and fractions combine only with their own kind.
    auto rel_family = [](K k) { return k == K::Length || k == K::Ratio || k == K::Relative; };
    if (!is_geometric(a.kind()) || !is_geometric(b.kind()))
        return false;
    return a.kind() == b.kind() || (rel_family(a.kind()) && rel_family(b.kind()));
}

// The quotient of two lengths in one unit: both in em only, or both in points only.
std::optional<double> length_quotient(Length a, Length b) noexcept
{
    // 6em by 2em gives 3, and 6pt by 2pt does too, while 6pt by 2em has no answer without a text
    // size. ops_div has already refused a zero divisor, so the part divided by here is not zero.
    if (a.abs.to_raw() == 0 && b.abs.to_raw() == 0)
        return a.em.get() / b.em.get();
    if (a.em.get() == 0 && b.em.get() == 0)
        return a.abs.to_raw() / b.abs.to_raw();
    return std::nullopt;
}

bool has_no_length(Rel r) noexcept { return r.abs.abs.to_raw() == 0 && r.abs.em.get() == 0; }

diag::StrResult<Value> quotient_or(std::optional<double> q, std::string_view message)
{
    if (!q)
        return fail(message);
    return Value(*q);
}

// --- durations ---

// The duration in seconds, as a float, through f and back to a duration.
template <typename F>
diag::StrResult<Value> duration_through(const Duration& d, F f)
{
    // The way back to a duration can fail, for example when the scaled time cannot be represented,
    // and lift passes that error on.
    return lift(duration_from_seconds(f(duration_seconds(d))));
}

// --- strings and content ---

// A symbol's current text as a string.
Str symbol_text(const Value& v) { return Str(v.as_symbol().get()); }

// The content of a string, a symbol or a content operand.
Content content_of(Value& v)
{
    // Strings and content are moved out of the operand, so it must not be read afterwards. The
    // default row expects content.
    switch (v.kind()) {
    case K::Str: return content_text(std::move(v.as_str_mut()));
    case K::Symbol: return content_symbol(symbol_text(v));
    default: return std::move(v.as_content_mut());
    }
}

// The rows that `+` and joining share: strings, symbols, content, bytes, arrays,
// dictionaries and arguments. The left operand's storage is extended when nobody else holds it. None
// for the other pairs.
std::optional<Value> concat(Value& a, Value& b)
{
    switch (pair_of(a, b)) {
    case pair(K::Str, K::Str):
        // The left string grows in place and is then moved out as the result. The rows below that
        // start with a symbol build a new string, since a symbol has no string storage to extend.
        a.as_str_mut().append(b.as_str().view());
        return std::move(a);
    case pair(K::Str, K::Symbol):
        a.as_str_mut().append(b.as_symbol().get());
        return std::move(a);
    case pair(K::Symbol, K::Str):
    case pair(K::Symbol, K::Symbol): {
        Str text = symbol_text(a);
        text.append(b.is(K::Str) ? b.as_str().view() : b.as_symbol().get());
        return Value(std::move(text));
    }
    case pair(K::Str, K::Content):
    case pair(K::Symbol, K::Content):
    case pair(K::Content, K::Content):
    case pair(K::Content, K::Str):
    case pair(K::Content, K::Symbol): {
        // Converting the left side in its own statement fixes the order; as two arguments of one
        // call, the conversions could run in either order.
        Content left = content_of(a);
        return Value(content_add(std::move(left), content_of(b)));
    }
    case pair(K::Bytes, K::Bytes):
        bytes_add_assign(a.as_bytes_mut(), std::move(b.as_bytes_mut()));
        return std::move(a);
    case pair(K::Array, K::Array): return Value(array_concat(std::move(a.as_array_mut()), std::move(b.as_array_mut())));
    case pair(K::Arguments, K::Arguments): return Value(args_join(a.as_args(), b.as_args()));
    case pair(K::Dictionary, K::Dictionary): {
        const Dictionary& right = b.as_dict();
        Dictionary& left = a.as_dict_mut();
        // The right dictionary is only read, so other holders of it see no change, and its entries
        // go in by their stored order.
        for (std::size_t i = 0; i < right.size(); ++i)
            left.insert(right.key_at(i), right.value_at(i));
        return std::move(a);
    }
    // An empty result lets each operator word its own error: ops_add says `cannot add` and
    // ops_join says `cannot join`. No operand has been moved from on this path, so both can still
    // be named in that message.
    default: return std::nullopt;
    }
}

// --- repetition ---

std::unexpected<Str> cannot_repeat(std::string_view what, std::uint64_t count)
{
    return fail("cannot repeat this " + std::string(what) + " " + std::to_string(count) + " times");
}

// Whether `size` pieces repeated `count` times stay within `cap`.
bool fits(std::uint64_t size, std::uint64_t count, std::uint64_t cap) noexcept
{
    // Dividing the cap avoids a product that could overflow. With a cap of 10 and a size of 3 the
    // quotient is 3, so 3 copies pass and 4 are refused. The test for size 0 keeps the division
    // defined.
    return size == 0 || count <= cap / size;
}

// The operand repeated `count_value` times; the size is checked before anything is made.
diag::StrResult<Value> repeat(Value& v, const Value& count_value)
{
    // The sign must be checked before the cast below, which would turn -1 into the largest
    // unsigned count.
    if (count_value.as_int() < 0)
        return fail("number must be at least zero");
    const auto count = static_cast<std::uint64_t>(count_value.as_int());
    switch (v.kind()) {
    case K::Str: {
        std::string_view text = v.as_str().view();
        if (!fits(text.size(), count, max_bytes_size))
            return cannot_repeat("string", count);
        return Value(Str::repeated(text, count));
    }
    case K::Array: {
        const Array& items = v.as_array();
        if (!fits(items.size(), count, max_array_len))
            return cannot_repeat("array", count);
        // An empty array passes the size check with any count, so returning it here also keeps the
        // loop below from running a huge number of empty rounds. A count of 1 hands the array back
        // without copying.
        if (items.empty() || count == 1)
            return std::move(v);
        std::vector<Value> out;
        if (items.size() == 1) {
            out.assign(count, items.items()[0]);  // the common `(0,) * n`, as one fill
        } else {
            // The product cannot overflow, since the size check has bounded it. With a count of 0
            // the loop does not run and the result is an empty array.
            out.reserve(items.size() * count);
            for (std::uint64_t i = 0; i < count; ++i)
                out.insert(out.end(), items.items().begin(), items.items().end());
        }
        return Value(Array(utils::EcoVec<Value>(std::move(out))));
    }
    default: {
        // Each copy takes one entry in a vector, so the count is held to the array limit whatever
        // the content's own size.
        if (count > max_array_len)
            return cannot_repeat("content", count);
        if (count == 0)
            return Value(content_empty());
        if (count == 1)
            return std::move(v);
        std::vector<Content> copies(count, v.as_content());
        return Value(content_sequence(std::move(copies)));
    }
    }
}

} // namespace

// --- checked integers ---

namespace {

// Shared end of the integer operations: the flag decides, and the number is ignored when it is
// set.
diag::StrResult<std::int64_t> checked(bool overflowed, std::int64_t result)
{
    if (overflowed)
        return ops_too_large();
    return result;
}

} // namespace

// The builtin reports overflow without the undefined behavior of a plain signed addition. It
// stores the wrapped result even then, so `r` is always set when it is read.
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

// Written as 0 - a so that the smallest integer, whose positive counterpart does not fit, gives
// the overflow error.
diag::StrResult<std::int64_t> int_neg(std::int64_t a) { return int_sub(0, a); }

// --- unary operators ---

diag::StrResult<Value> ops_pos(Value a)
{
    // Values that accept a plus come back unchanged; the rest of the switch only chooses between
    // two wordings of the error.
    switch (a.kind()) {
    case K::Int:
    case K::Float:
    case K::Decimal:
    case K::Length:
    case K::Angle:
    case K::Ratio:
    case K::Relative:
    case K::Fraction: return a;
    case K::Symbol:
    case K::Str:
    case K::Bytes:
    case K::Datetime:
    case K::Content:
    case K::Array:
    case K::Dictionary: break;
    default:
        // Alignments are dynamic values and have no kind of their own to list above. They leave
        // the switch and get the `unary` wording, as the kinds listed before do.
        if (!value_alignment(a))
            return fail("cannot apply '+' to " + std::string(a.type().long_name));
    }
    return fail("cannot apply unary '+' to " + std::string(a.type().long_name));
}

diag::StrResult<Value> ops_neg(Value a)
{
    switch (a.kind()) {
    case K::Int: {
        std::int64_t r = TESSARY_TRY(int_neg(a.as_int()));
        return Value(r);
    }
    case K::Float: return Value(-a.as_float());
    case K::Decimal: return Value(decimal_neg(a.as_decimal()));
    case K::Length:
    case K::Angle:
    case K::Ratio:
    case K::Relative:
    case K::Fraction: return negated(a);
    case K::Duration: return lift(duration_neg(a.as_duration()));
    case K::Datetime: return fail("cannot apply unary '-' to datetime");
    default: return fail("cannot apply '-' to " + std::string(a.type().long_name));
    }
}

namespace {

// Makes the sum of a length and a paint. The pointer is null until ops_set_stroke_sum is called,
// and such a sum then ends as an ordinary mismatch.
std::atomic<Value (*)(layout::Length, const Value&)> stroke_sum{nullptr};

bool is_paint(const Value& v) noexcept
{
    return v.is(K::Color) || v.is(K::Gradient) || v.is(K::Tiling);
}

} // namespace

void ops_set_stroke_sum(Value (*make)(layout::Length thickness, const Value& paint)) noexcept
{
    // The release pairs with the acquire in ops_add, so a thread that sees the pointer also sees
    // what was written before it was set.
    stroke_sum.store(make, std::memory_order_release);
}

// --- binary arithmetic ---

diag::StrResult<Value> ops_add(Value a, Value b)
{
    // None is neutral on both sides, and none plus none gives none through this first test.
    if (b.is(K::None))
        return a;
    if (a.is(K::None))
        return b;
    switch (pair_of(a, b)) {
    case pair(K::Int, K::Int): return checked_int<int_add>(a, b);
    case pair(K::Int, K::Float):
    case pair(K::Float, K::Int):
    case pair(K::Float, K::Float): return Value(to_double(a) + to_double(b));
    case pair(K::Int, K::Decimal):
    case pair(K::Decimal, K::Int):
    case pair(K::Decimal, K::Decimal): return lift(decimal_add(to_decimal(a), to_decimal(b)));
    case pair(K::Datetime, K::Duration): return lift(datetime_add_duration(a.as_datetime(), b.as_duration()));
    // The operands change places because the helper expects the datetime first.
    case pair(K::Duration, K::Datetime): return lift(datetime_add_duration(b.as_datetime(), a.as_duration()));
    case pair(K::Duration, K::Duration): return lift(duration_add(a.as_duration(), b.as_duration()));
    case pair(K::Dyn, K::Dyn): {
        // Two dynamic values add only if both are alignments; any other pair leaves the switch for
        // the mismatch message.
        auto x = value_alignment(a);
        auto y = value_alignment(b);
        if (!x || !y)
            break;
        auto sum = layout::alignment_add(*x, *y);
        if (!sum)
            return fail(sum.error());
        return alignment_value(*sum);
    }
    default:
        // Loaded once, so the test and the call use the same function. Both orders of the operands
        // pass the length first, which makes 2pt + red and red + 2pt the same call.
        if (auto make = stroke_sum.load(std::memory_order_acquire)) {
            if (a.is(K::Length) && is_paint(b))
                return make(a.as_length(), b);
            if (is_paint(a) && b.is(K::Length))
                return make(b.as_length(), a);
        }
        if (geometric_pair(a, b))
            return geometric_sum(a, b);
        // Tried last: concat may take over the storage of its operands, but only for a pair it
        // accepts, so the mismatch below still has both values intact.
        if (auto joined = concat(a, b))
            return std::move(*joined);
    }
    return mismatch("cannot add ", a, " and ", b);
}

diag::StrResult<Value> ops_sub(Value a, Value b)
{
    switch (pair_of(a, b)) {
    case pair(K::Int, K::Int): return checked_int<int_sub>(a, b);
    case pair(K::Int, K::Float):
    case pair(K::Float, K::Int):
    case pair(K::Float, K::Float): return Value(to_double(a) - to_double(b));
    case pair(K::Int, K::Decimal):
    case pair(K::Decimal, K::Int):
    case pair(K::Decimal, K::Decimal): return lift(decimal_sub(to_decimal(a), to_decimal(b)));
    case pair(K::Datetime, K::Duration): return lift(datetime_sub_duration(a.as_datetime(), b.as_duration()));
    // Two datetimes subtract although they do not add. A duration minus a datetime has no row and
    // fails.
    case pair(K::Datetime, K::Datetime): return lift(datetime_difference(a.as_datetime(), b.as_datetime()));
    case pair(K::Duration, K::Duration): return lift(duration_sub(a.as_duration(), b.as_duration()));
    default:
        // Subtraction is the sum with the right side negated part by part: 100% - 2pt becomes 100%
        // + -2pt, a relative length.
        if (geometric_pair(a, b))
            return geometric_sum(a, negated(b));
    }
    // The operands are swapped to fit the wording, which names the right one first.
    return mismatch("cannot subtract ", b, " from ", a);
}

diag::StrResult<Value> ops_mul(Value a, Value b)
{
    const K left = a.kind();
    const K right = b.kind();
    const bool left_number = left == K::Int || left == K::Float;
    const bool right_number = right == K::Int || right == K::Float;
    switch (pair(left, right)) {
    case pair(K::Int, K::Int): return checked_int<int_mul>(a, b);
    case pair(K::Int, K::Float):
    case pair(K::Float, K::Int):
    case pair(K::Float, K::Float): return Value(to_double(a) * to_double(b));
    case pair(K::Int, K::Decimal):
    case pair(K::Decimal, K::Int):
    case pair(K::Decimal, K::Decimal): return lift(decimal_mul(to_decimal(a), to_decimal(b)));
    case pair(K::Str, K::Int):
    case pair(K::Array, K::Int):
    case pair(K::Content, K::Int): return repeat(a, b);
    // The count may stand on either side; repeat takes the thing to repeat first, so these rows
    // swap the operands.
    case pair(K::Int, K::Str):
    case pair(K::Int, K::Array):
    case pair(K::Int, K::Content): return repeat(b, a);
    default:
        // The factor is converted once and captured by value, and the seconds are passed through
        // the lambda.
        if (left == K::Duration && right_number)
            return duration_through(a.as_duration(), [k = to_double(b)](double s) { return s * k; });
        if (left_number && right == K::Duration)
            return duration_through(b.as_duration(), [k = to_double(a)](double s) { return k * s; });
        // A number or a ratio scales the other side: any geometric value by a number,
        // any geometric value by a ratio.
        if ((left_number || left == K::Ratio) && is_geometric(right))
            return scaled(b, factor_of(a));
        // Reached with a ratio on the left when the right side is a plain number: 50% * 2 gives
        // 100%. Two ratios were handled by the test above, so 50% * 50% gives 25%. Two lengths
        // satisfy neither and are a mismatch.
        if (is_geometric(left) && (right_number || right == K::Ratio))
            return scaled(a, factor_of(b));
    }
    return mismatch("cannot multiply ", a, " with ", b);
}

namespace {

// Tells whether ops_div must refuse the divisor. Kinds that cannot be zero in this sense give
// false and are left to the rows of the division.
bool is_zero(const Value& v) noexcept
{
    switch (v.kind()) {
    case K::Int: return v.as_int() == 0;
    case K::Float: return v.as_float() == 0.0;  // either sign; NaN is not zero
    case K::Length:
    case K::Relative: {
        // A length is read as a relative length with no ratio part, so one test covers both kinds.
        // All parts must be zero: 0pt + 1em is not zero.
        Rel r = v.as_rel();
        return r.rel.value == 0 && has_no_length(r);
    }
    case K::Angle:
    case K::Ratio:
    case K::Fraction: return v.as_scalar() == 0.0;
    case K::Decimal: return v.as_decimal().is_zero();
    case K::Duration: return v.as_duration() == Duration{};
    default: return false;
    }
}

} // namespace

diag::StrResult<Value> ops_div(Value a, Value b)
{
    // Checked before the pair is looked at, so the rows below can divide without a test of their
    // own. It also means that a string divided by 0 reports the zero and not the mismatch.
    if (is_zero(b))
        return fail("cannot divide by zero");
    const K left = a.kind();
    const K right = b.kind();
    const bool right_number = right == K::Int || right == K::Float;
    switch (pair(left, right)) {
    // Two integers are divided as floats as well: 7 / 2 gives 3.5, and 6 / 2 gives the float 3.0.
    case pair(K::Int, K::Int):
    case pair(K::Int, K::Float):
    case pair(K::Float, K::Int):
    case pair(K::Float, K::Float): return Value(to_double(a) / to_double(b));
    case pair(K::Int, K::Decimal):
    case pair(K::Decimal, K::Int):
    case pair(K::Decimal, K::Decimal): return lift(decimal_div(to_decimal(a), to_decimal(b)));
    case pair(K::Length, K::Length):
        return quotient_or(length_quotient(a.as_length(), b.as_length()), "cannot divide these two lengths");
    case pair(K::Length, K::Relative):
    case pair(K::Relative, K::Length): {
        Rel x = a.as_rel();
        Rel y = b.as_rel();
        // A relative length counts as a plain length only if its ratio part is zero: 4pt by 0% +
        // 2pt gives 2. Otherwise the pair is a mismatch.
        if (x.rel.value != 0 || y.rel.value != 0)
            break;
        return quotient_or(length_quotient(x.abs, y.abs), "cannot divide these two lengths");
    }
    case pair(K::Ratio, K::Relative):
    case pair(K::Relative, K::Ratio): {
        Rel x = rel_of(a);
        Rel y = rel_of(b);
        // The reverse case: the relative length must have no length part to be divided with a
        // ratio. As the divisor is known not to be zero, its ratio part is then not zero either.
        if (!has_no_length(x) || !has_no_length(y))
            break;
        return Value(x.rel.value / y.rel.value);
    }
    case pair(K::Relative, K::Relative): {
        constexpr std::string_view message = "cannot divide these two relative lengths";
        Rel x = a.as_rel();
        Rel y = b.as_rel();
        // Both sides must be pure lengths or both pure ratios. 10% + 2pt by 5% + 1pt is refused
        // even though each part alone would give 2.
        if (x.rel.value == 0 && y.rel.value == 0)
            return quotient_or(length_quotient(x.abs, y.abs), message);
        if (has_no_length(x) && has_no_length(y))
            return Value(x.rel.value / y.rel.value);
        return fail(message);
    }
    case pair(K::Angle, K::Angle):
    case pair(K::Ratio, K::Ratio):
    case pair(K::Fraction, K::Fraction): return Value(a.as_scalar() / b.as_scalar());
    case pair(K::Duration, K::Duration): return Value(duration_seconds(a.as_duration()) / duration_seconds(b.as_duration()));
    default:
        if (left == K::Duration && right_number)
            return duration_through(a.as_duration(), [k = to_double(b)](double s) { return s / k; });
        // Only a number divides a geometric value of another kind, so 10pt / 2 gives 5pt while
        // 10pt / 50% is a mismatch.
        if (is_geometric(left) && right_number)
            return divided(a, factor_of(b));
    }
    return mismatch("cannot divide ", a, " by ", b);
}

diag::StrResult<Value> ops_join(Value a, Value b)
{
    if (b.is(K::None))
        return a;
    if (a.is(K::None))
        return b;
    // Joining shares just the concatenating rows with `+`. Numbers and lengths are not among them,
    // so joining 1 with 2 is an error where adding them gives 3.
    if (auto joined = concat(a, b))
        return std::move(*joined);
    return mismatch("cannot join ", a, " with ", b);
}

} // namespace tessary::foundations
