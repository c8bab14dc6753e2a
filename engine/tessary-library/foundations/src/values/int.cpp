// int.cpp - the integer type: conversion, constructor and methods.
#include "tessary/foundations/values/int.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/limits.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include <charconv>
#include <cmath>

namespace tessary::foundations {

namespace {

constexpr std::string_view int_minus_sign = "\u2212";

// Gives nothing for empty input, a lone sign, a stray character or a value outside 64 bits.
std::optional<std::int64_t> parse_signed_decimal(std::string_view text)
{
    // An optional sign, then one or more ASCII digits and nothing else.
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        // Both overflow checks run for each digit, so an overlong number stops at the digit that
        // no longer fits instead of wrapping.
        if (__builtin_mul_overflow(value, 10, &value))
            return std::nullopt;
        int d = c - '0';
        // A negative number is built downwards from zero: "-12" goes 0, -1, -10, -12. Its range
        // reaches one further than the positive side, so building upwards and negating at the end
        // would lose the smallest integer.
        if (negative ? __builtin_sub_overflow(value, d, &value) : __builtin_add_overflow(value, d, &value))
            return std::nullopt;
    }
    return value;
}

} // namespace

// Accepts an ASCII hyphen or U+2212 as the minus. The minus is stripped here, the digits are
// parsed as a magnitude, and the result is negated at the end. A leading "+" is left for
// parse_signed_decimal, so "+5" gives 5.
diag::StrResult<std::int64_t> parse_int_text(std::string_view text)
{
    // Quotes the whole input, sign included, not the part left in `rest`.
    auto invalid = [&] { return std::unexpected(Str("invalid integer: " + std::string(text))); };
    std::string_view rest = text;
    bool negate = false;
    if (rest.starts_with("-")) {
        rest.remove_prefix(1);
        negate = true;
    } else if (rest.starts_with(int_minus_sign)) {
        rest.remove_prefix(int_minus_sign.size());
        negate = true;
    }
    // This magnitude is one above the largest integer, so parse_signed_decimal would report
    // overflow on its last digit. The smallest integer therefore has to be recognised before the
    // general path.
    if (negate && rest == "9223372036854775808")
        return std::numeric_limits<std::int64_t>::min();
    // One sign only: "--5" or "-+5" would otherwise parse as a second sign after the first.
    if (negate && (rest.starts_with("-") || rest.starts_with("+")))
        return invalid();
    auto parsed = parse_signed_decimal(rest);
    if (!parsed)
        return invalid();
    if (!negate)
        return *parsed;
    // "--9223372036854775808" would negate the smallest integer: refused, not wrapped.
    std::int64_t negated;
    if (__builtin_sub_overflow(std::int64_t{0}, *parsed, &negated))
        return invalid();
    return negated;
}

// These five kinds must stay in step with the cases in cast() and the list in describe(). The
// default case in cast() reads the value as a string, so a kind added only here would end up
// there.
bool Cast<ToInt>::is(const Value& v) noexcept
{
    return v.is(ValueKind::Bool) || v.is(ValueKind::Int) || v.is(ValueKind::Float) || v.is(ValueKind::Str) ||
           v.is(ValueKind::Decimal);
}

diag::HintedResult<ToInt> Cast<ToInt>::cast(Value v)
{
    switch (v.kind()) {
    case ValueKind::Bool: return ToInt{v.as_bool() ? 1 : 0};
    case ValueKind::Int: return ToInt{v.as_int()};
    case ValueKind::Float: {
        double f = v.as_float();
        // Has to come before the range check: every comparison with NaN is false, so NaN would
        // pass it and reach the integer conversion.
        if (std::isnan(f))
            return ToInt{0};
        // Rounds toward zero, so 3.9 gives 3 and -3.9 gives -3. The range check below also catches
        // both infinities, and must precede the cast because converting an out-of-range double to
        // an integer is undefined.
        double t = std::trunc(f);
        // |t| >= 2^63 does not fit (the smallest integer itself included, as the rule says).
        if (std::fabs(t) >= 9223372036854775808.0)
            return std::unexpected(diag::HintedString("number too large"));
        return ToInt{static_cast<std::int64_t>(t)};
    }
    case ValueKind::Decimal: {
        auto whole = v.as_decimal().trunc_int();
        // An empty result means the whole part does not fit in 64 bits; the fraction is dropped as
        // it is for floats.
        if (!whole)
            return std::unexpected(diag::HintedString("number too large"));
        return ToInt{*whole};
    }
    // Str is the one kind accepted by is() that is still left here. The parser's plain message
    // becomes the hinted error.
    default: {
        auto parsed = parse_int_text(v.as_str().view());
        if (!parsed)
            return std::unexpected(diag::HintedString(std::move(parsed).error()));
        return ToInt{*parsed};
    }
    }
}

CastSpec Cast<ToInt>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Bool), CastSpec::of_kind(ValueKind::Int),
                            CastSpec::of_kind(ValueKind::Float), CastSpec::of_kind(ValueKind::Decimal),
                            CastSpec::of_kind(ValueKind::Str)});
}

// Writes the two's complement bytes of the value into exactly `size` bytes. 258 (0x0102) in two
// bytes is 02 01 in little order and 01 02 in big order; in one byte it is 02 in either order,
// since the low bytes are the ones kept. Size zero gives empty bytes.
Bytes int_to_bytes(std::int64_t value, ByteOrder order, std::size_t size)
{
    std::uint8_t le[8];
    for (int i = 0; i < 8; ++i)
        le[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    std::vector<std::uint8_t> out(size, 0);
    // At most eight bytes carry data. Further positions keep the zero they were filled with: at
    // the end in little order, at the front in big order.
    std::size_t n = std::min<std::size_t>(size, 8);
    if (order == ByteOrder::Little) {
        std::copy(le, le + n, out.begin());
    } else {
        // Big order: the n lowest bytes, highest first, at the end of the buffer.
        for (std::size_t k = 0; k < n; ++k)
            out[size - 1 - k] = le[k];
    }
    return Bytes::from_vector(std::move(out));
}

// Inverse of int_to_bytes for sizes up to eight, as long as the value fits the size and the
// signedness matches. The single byte 0xff reads as -1 when signed and 255 when unsigned.
diag::StrResult<std::int64_t> int_from_bytes(const Bytes& bytes, ByteOrder order, bool is_signed)
{
    auto data = bytes.view();
    std::size_t n = data.size();
    // Empty input is zero, not an error. The early return also keeps le[n - 1] below from indexing
    // before the array.
    if (n == 0)
        return 0;
    if (n > 8)
        return std::unexpected(Str("too many bytes to convert to a 64 bit number"));
    // Little-endian working copy: byte k is the k-th least significant.
    std::uint8_t le[8] = {};
    for (std::size_t k = 0; k < n; ++k)
        le[k] = order == ByteOrder::Little ? data[k] : data[n - 1 - k];
    // Sign extension: le[n - 1] is the most significant byte given, whatever the input order, so
    // its top bit decides whether the unused high bytes become 0xff. With eight bytes there is
    // nothing to fill, and is_signed makes no difference.
    if (is_signed && (le[n - 1] & 0x80))
        for (std::size_t k = n; k < 8; ++k)
            le[k] = 0xff;
    std::uint64_t bits = 0;
    // Runs from the highest byte down, so that le[7] ends up in the top eight bits and le[0] in
    // the lowest.
    for (int k = 7; k >= 0; --k)
        bits = (bits << 8) | le[k];
    return static_cast<std::int64_t>(bits);
}

namespace {

// These defaults are what the parameter tables below refer to. The functions repeat them in their
// own value_or calls, so change both together.
Value eight_default() { return Value(8); }
Value little_default() { return Value("little"); }
Value true_default() { return Value(true); }
Value false_default() { return Value(false); }

// Asks for a ToInt rather than a plain integer, which brings in the wider conversions of
// Cast<ToInt>.
diag::SourceResult<Value> int_construct(EngineContext&, Arguments& args)
{
    ToInt v = TESSARY_TRY(args.expect<ToInt>("value"));
    return Value(v.value);
}

diag::SourceResult<Value> signum(EngineContext&, Arguments& args)
{
    std::int64_t self = TESSARY_TRY(args.expect<std::int64_t>("self"));
    // Each comparison is 0 or 1, so -7 gives 0 - 1 = -1, zero gives 0 and 7 gives 1.
    return Value(std::int64_t{(self > 0) - (self < 0)});
}

diag::SourceResult<Value> bit_not(EngineContext&, Arguments& args)
{
    std::int64_t self = TESSARY_TRY(args.expect<std::int64_t>("self"));
    // In two's complement this is -self - 1, so 5 gives -6.
    return Value(~self);
}

// The operation is a template argument, not a runtime one, so each instantiation is an ordinary
// function whose address can go in a FuncTable.
template <std::int64_t (*Op)(std::int64_t, std::int64_t)>
diag::SourceResult<Value> bitwise(EngineContext&, Arguments& args)
{
    std::int64_t self = TESSARY_TRY(args.expect<std::int64_t>("self"));
    std::int64_t rhs = TESSARY_TRY(args.expect<std::int64_t>("rhs"));
    return Value(Op(self, rhs));
}
std::int64_t and_op(std::int64_t a, std::int64_t b) { return a & b; }
std::int64_t or_op(std::int64_t a, std::int64_t b) { return a | b; }
std::int64_t xor_op(std::int64_t a, std::int64_t b) { return a ^ b; }

diag::SourceResult<Value> lshift(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    std::int64_t self = TESSARY_TRY(args.expect<std::int64_t>("self"));
    // Read as unsigned, so only the upper bound needs a check below.
    std::uint32_t shift = TESSARY_TRY(args.expect<std::uint32_t>("shift"));
    // Shifting a 64-bit value by 64 or more is undefined in C++, so this has to be refused before
    // the shift. Unlike here, rshift accepts such amounts.
    if (shift >= 64)
        return std::unexpected(diag::error_at(span, "the result is too large"));
    // Bits shifted out are lost by design; the shift is done unsigned to stay defined.
    return Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(self) << shift));
}

diag::SourceResult<Value> rshift(EngineContext&, Arguments& args)
{
    std::int64_t self = TESSARY_TRY(args.expect<std::int64_t>("self"));
    std::uint32_t shift = TESSARY_TRY(args.expect<std::uint32_t>("shift"));
    bool logical = TESSARY_TRY(args.named<bool>("logical")).value_or(false);
    // Zeros come in from the left, so -1 shifted by 60 gives 15. From 64 on no bit remains, and
    // the result is written out as 0 because the shift itself would be undefined.
    if (logical)
        return Value(shift < 64 ? static_cast<std::int64_t>(static_cast<std::uint64_t>(self) >> shift) : 0);
    // Copies of the sign bit come in from the left, so -8 shifted by 1 gives -4. Capping the
    // amount at 63 keeps the shift defined and gives the limit value: -1 for negative numbers, 0
    // for the rest.
    return Value(self >> std::min<std::uint32_t>(shift, 63));
}

diag::SourceResult<Value> from_bytes(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Bytes bytes = TESSARY_TRY(args.expect<Bytes>("bytes"));
    ByteOrder endian = TESSARY_TRY(args.named<ByteOrder>("endian")).value_or(ByteOrder::Little);
    bool is_signed = TESSARY_TRY(args.named<bool>("signed")).value_or(true);
    // int_from_bytes knows nothing of source positions; its plain message gets the span of the
    // call here.
    std::int64_t value = TESSARY_TRY(diag::result_at(int_from_bytes(bytes, endian, is_signed), span));
    return Value(value);
}

diag::SourceResult<Value> to_bytes(EngineContext&, Arguments& args)
{
    std::int64_t self = TESSARY_TRY(args.expect<std::int64_t>("self"));
    ByteOrder endian = TESSARY_TRY(args.named<ByteOrder>("endian")).value_or(ByteOrder::Little);
    // A too-large size is reported at its own value.
    auto size = TESSARY_TRY(args.named<Spanned<std::uint64_t>>("size")).value_or(Spanned<std::uint64_t>{8});
    // Must run before int_to_bytes, which allocates a buffer of the requested size. The error
    // points at the size argument, not at the whole call.
    if (size.value > max_bytes_size)
        return std::unexpected(diag::error_at(size.span, "number too large"));
    return Value(int_to_bytes(self, endian, static_cast<std::size_t>(size.value)));
}

CastSpec int_spec() { return describe_of<std::int64_t>(); }

// Shared first entry of the parameter lists for functions that work on an integer. In all these
// tables, entries with a default function are read through args.named, and those with nullptr
// through args.expect.
constexpr ParamSpec self_param{"self", "", &int_spec, nullptr, true, false, false, true, false};

constexpr ParamSpec int_construct_params[] = {
    {"value", "The value that should be converted to an integer.", &describe_of<ToInt>, nullptr, true, false, false, true,
     false}};
constexpr ParamSpec self_only[] = {self_param};
constexpr ParamSpec rhs_and[] = {self_param, {"rhs", "The right-hand operand of the bitwise AND.", &int_spec, nullptr,
                                              true, false, false, true, false}};
constexpr ParamSpec rhs_or[] = {self_param, {"rhs", "The right-hand operand of the bitwise OR.", &int_spec, nullptr,
                                             true, false, false, true, false}};
constexpr ParamSpec rhs_xor[] = {self_param, {"rhs", "The right-hand operand of the bitwise XOR.", &int_spec, nullptr,
                                              true, false, false, true, false}};
constexpr ParamSpec shift_params[] = {
    self_param,
    {"shift", "The amount of bits to shift. Must not be negative.", &int_spec, nullptr, true, false, false, true, false}};
// Larger shifts saturate as described because of the cap in rshift; shift_params has no such note,
// as lshift reports an error instead.
constexpr ParamSpec rshift_params[] = {
    self_param,
    {"shift", "The amount of bits to shift. Must not be negative.\n\nShifts larger than 63 saturate.", &int_spec,
     nullptr, true, false, false, true, false},
    {"logical", "Toggles whether a logical (unsigned) right shift should be performed instead of arithmetic right "
                "shift.",
     &describe_of<bool>, &false_default, false, true, false, false, false}};
// The one list used by int_scope that has no self entry: from_bytes makes an integer instead of
// working on one.
constexpr ParamSpec from_bytes_params[] = {
    {"bytes", "The bytes that should be converted to an integer.", &describe_of<Bytes>, nullptr, true, false, false,
     true, false},
    {"endian", "The endianness of the conversion.", &describe_of<ByteOrder>, &little_default, false, true, false, false,
     false},
    {"signed", "Whether the bytes should be treated as a signed integer. If this is `{true}` and the most significant "
               "bit is set, the resulting number will negative.",
     &describe_of<bool>, &true_default, false, true, false, false, false}};
constexpr ParamSpec to_bytes_params[] = {
    self_param,
    {"endian", "The endianness of the conversion.", &describe_of<ByteOrder>, &little_default, false, true, false, false,
     false},
    {"size", "The size in bytes of the resulting bytes (must be at least zero). If the integer is too large to fit "
             "in the specified size, the conversion will truncate the remaining bytes based on the endianness. To "
             "keep the same resulting value, if the endianness is big-endian, the truncation will happen at the rightmost bytes. Otherwise, if the endianness is little-endian, the truncation will happen at the leftmost bytes.",
     &int_spec, &eight_default, false, true, false, false, false}};

CastSpec bytes_spec() { return describe_of<Bytes>(); }

// Each table ties the name seen by callers to its title, description, parameter list, result type
// and implementation. The parameter names must match the strings the implementation passes to
// args.named.
const FuncTable signum_fn{"signum", "Signum", "Calculates the sign of an integer.", {}, self_only, &int_spec, &signum};
const FuncTable bit_not_fn{"bit-not", "Bitwise NOT", "Calculates the bitwise NOT of an integer.", {}, self_only,
                           &int_spec, &bit_not};
const FuncTable bit_and_fn{"bit-and", "Bitwise AND", "Calculates the bitwise AND between two integers.", {}, rhs_and,
                           &int_spec, &bitwise<and_op>};
const FuncTable bit_or_fn{"bit-or", "Bitwise OR", "Calculates the bitwise OR between two integers.", {}, rhs_or,
                          &int_spec, &bitwise<or_op>};
const FuncTable bit_xor_fn{"bit-xor", "Bitwise XOR", "Calculates the bitwise XOR between two integers.", {}, rhs_xor,
                           &int_spec, &bitwise<xor_op>};
const FuncTable bit_lshift_fn{"bit-lshift", "Bitwise Left Shift", "Shifts the operand's bits to the left by the "
                              "specified amount.", {}, shift_params, &int_spec, &lshift};
const FuncTable bit_rshift_fn{"bit-rshift", "Bitwise Right Shift", "Shifts the operand's bits to the right by the "
                              "specified amount.", {}, rshift_params, &int_spec, &rshift};
const FuncTable from_bytes_fn{"from-bytes", "From Bytes", "Converts bytes to an integer.", {}, from_bytes_params,
                              &int_spec, &from_bytes};
const FuncTable to_bytes_fn{"to-bytes", "To Bytes", "Converts an integer to bytes.", {}, to_bytes_params,
                            &bytes_spec, &to_bytes};

} // namespace

// Kept out of the list in int_scope, which holds the named functions only.
const FuncTable int_constructor{"int", "Construct",
                                "Converts a value to an integer. Raises an error if there is an attempt to produce "
                                "an integer larger than the maximum 64-bit signed integer or smaller than the "
                                "minimum 64-bit signed integer.",
                                {}, int_construct_params, &int_spec, &int_construct};

// Built on the first call and shared from then on; the initialisation of a local static is
// thread-safe, and callers get a const reference that stays valid until program exit.
const Scope& int_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        // A new method needs its own FuncTable above and an entry here; without the entry it is
        // not defined in the scope.
        for (const FuncTable* f : {&signum_fn, &bit_not_fn, &bit_and_fn, &bit_or_fn, &bit_xor_fn, &bit_lshift_fn,
                                   &bit_rshift_fn, &from_bytes_fn, &to_bytes_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations
