// float.cpp - the float type: conversion, constructor and methods.
#include "tessary/foundations/values/float.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tessary::foundations {

namespace {

// Only `a` is lowered, so `b` must already be in lower case. The cast to unsigned char is needed
// because std::tolower is undefined for negative values other than EOF.
bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal grammar: digits with an optional point (at least one digit in
// all), then an optional exponent with at least one digit. Gives the decimal exponent of
// the leading significant digit, used when the value lies outside the double range.
std::optional<long> check_number(std::string_view s)
{
    std::size_t i = 0;
    std::size_t int_digits = 0, frac_digits = 0;
    // Counted as if the number were written 0.d times a power of ten: "12" gives 2, "0.5" gives 0
    // and "0.05" gives -1. A result above zero therefore means a value of at least 1.
    long first_significant = 0;  // exponent of the first non-zero digit, before the e-part
    bool seen_nonzero = false;
    while (i < s.size() && is_digit(s[i])) {
        if (s[i] != '0' && !seen_nonzero) {
            seen_nonzero = true;
            first_significant = 0;
        }
        // Counts the integer digits from the first non-zero one on, so the leading zeros of "0012"
        // do not raise the result above 2.
        if (seen_nonzero)
            ++first_significant;
        ++int_digits;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        long position = 0;
        while (i < s.size() && is_digit(s[i])) {
            // Zeros right after the point lower the position until a significant digit fixes it;
            // later digits change nothing. If the integer part already had such a digit, the
            // fraction has no effect.
            --position;
            if (s[i] != '0' && !seen_nonzero) {
                seen_nonzero = true;
                first_significant = position + 1;
            }
            ++frac_digits;
            ++i;
        }
    }
    // Refuses an empty text and a lone point, while "5." and ".5" pass.
    if (int_digits + frac_digits == 0)
        return std::nullopt;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        std::size_t start = i;
        while (i < s.size() && is_digit(s[i])) {
            // Growth stops at six digits, at most 999,999, so a very long exponent cannot
            // overflow. Its remaining digits are still consumed, which keeps the check for
            // trailing text correct.
            if (exponent < 100000)  // far beyond the double range either way
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        // An "e" with no digit behind it, as in "1e" or "1e+", is malformed.
        if (i == start)
            return std::nullopt;
        if (negative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;
    // A number made of zeros yields the smallest long, so the caller's test for a positive
    // magnitude chooses 0.0 whatever the exponent says.
    return seen_nonzero ? first_significant + exponent : std::numeric_limits<long>::min();
}

} // namespace

diag::StrResult<double> parse_float_text(std::string_view text)
{
    auto invalid = [&] { return std::unexpected(Str("invalid float: " + std::string(text))); };
    std::string normalized;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The Unicode minus sign takes three bytes in UTF-8: two are skipped here and the third by
        // the loop's own step. It is replaced throughout the text, so an exponent may use it too.
        if (text.substr(i).starts_with("\u2212")) {
            normalized += '-';
            i += 2;
            continue;
        }
        normalized += text[i];
    }
    std::string_view s = normalized;
    bool negative = false;
    // One sign is taken off by hand because std::from_chars does not accept a leading plus. A
    // second sign stays in the text and is refused by check_number.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    double value;
    if (iequals(s, "inf") || iequals(s, "infinity")) {
        value = std::numeric_limits<double>::infinity();
    } else if (iequals(s, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        // Runs ahead of std::from_chars, which would also take words such as "nan(x)", and
        // supplies the magnitude needed below.
        auto magnitude = check_number(s);
        if (!magnitude)
            return invalid();
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // On this error std::from_chars leaves `value` unset, and the same code covers overflow
        // and underflow. The magnitude decides: "1e400" gives 401 and becomes infinity, "1e-400"
        // gives -399 and becomes 0.0.
        if (ec == std::errc::result_out_of_range)
            value = *magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        else if (ec != std::errc() || ptr != s.data() + s.size())
            return invalid();
    }
    // The sign is applied last, so "-inf" works and "-0" keeps its negative zero.
    return negative ? -value : value;
}

bool Cast<ToFloat>::is(const Value& v) noexcept
{
    // Has to name the same kinds as describe, and every kind that cast handles; the default branch
    // of cast reads whatever remains as a string.
    return v.is(ValueKind::Float) || v.is(ValueKind::Bool) || v.is(ValueKind::Int) || v.is(ValueKind::Ratio) ||
           v.is(ValueKind::Str) || v.is(ValueKind::Decimal);
}

diag::HintedResult<ToFloat> Cast<ToFloat>::cast(Value v)
{
    switch (v.kind()) {
    case ValueKind::Float: return ToFloat{v.as_float()};
    case ValueKind::Bool: return ToFloat{v.as_bool() ? 1.0 : 0.0};
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case ValueKind::Int: return ToFloat{static_cast<double>(v.as_int())};
    case ValueKind::Ratio: return ToFloat{v.as_ratio().value};
    case ValueKind::Decimal: return ToFloat{v.as_decimal().to_double()};
    // Strings are what remains of the kinds that the `is` test admits. The parser's message is
    // passed on as the cast error.
    default: {
        auto parsed = parse_float_text(v.as_str().view());
        if (!parsed)
            return std::unexpected(diag::HintedString(std::move(parsed).error()));
        return ToFloat{*parsed};
    }
    }
}

CastSpec Cast<ToFloat>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Float), CastSpec::of_kind(ValueKind::Bool),
                            CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Decimal),
                            CastSpec::of_kind(ValueKind::Ratio), CastSpec::of_kind(ValueKind::Str)});
}

diag::HintedResult<PositiveFloat> Cast<PositiveFloat>::cast(Value v)
{
    double f = v.is(ValueKind::Int) ? static_cast<double>(v.as_int()) : v.as_float();
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // numbers. Infinity passes.
    if (!(f > 0.0))
        return std::unexpected(diag::HintedString("number must be positive"));
    return PositiveFloat{f};
}

diag::StrResult<double> float_from_bytes(const Bytes& bytes, ByteOrder order)
{
    auto data = bytes.view();
    if (data.size() != 4 && data.size() != 8)
        return std::unexpected(Str("bytes must have a length of 4 or 8"));
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < data.size(); ++k) {
        // Tells how many bytes up from the lowest this one belongs. The little-endian bytes 00 00
        // 80 3f gather to 0x3f800000, which is 1.0 as a 4-byte float.
        std::size_t significance = order == ByteOrder::Little ? k : data.size() - 1 - k;
        // The byte is widened to 64 bits before the shift, because a shift by up to 56 would
        // exceed the width of int.
        bits |= std::uint64_t{data[k]} << (8 * significance);
    }
    if (data.size() == 8)
        return std::bit_cast<double>(bits);
    // Four bytes are first read as a float and then widened, which keeps the numeric value
    // exactly.
    return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
}

diag::StrResult<Bytes> float_to_bytes(double value, ByteOrder order, std::uint32_t size)
{
    std::uint64_t bits;
    // At size 4 the value is rounded to the nearest float representation, so 0.1 does not come
    // back unchanged from a round trip, whereas size 8 keeps every bit.
    if (size == 8)
        bits = std::bit_cast<std::uint64_t>(value);
    else if (size == 4)
        bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    else
        return std::unexpected(Str("size must be either 4 or 8"));
    std::vector<std::uint8_t> out(size);
    for (std::size_t k = 0; k < size; ++k) {
        // Mirrors the byte order of float_from_bytes. The narrowing cast on the next line keeps
        // the lowest eight bits of the shifted value.
        std::size_t significance = order == ByteOrder::Little ? k : size - 1 - k;
        out[k] = static_cast<std::uint8_t>(bits >> (8 * significance));
    }
    return Bytes::from_vector(std::move(out));
}

namespace {

// These defaults are repeated as value_or(8) and value_or(ByteOrder::Little) in the functions
// below, and each pair must agree.
Value float_eight_default() { return Value(8); }
Value float_little_default() { return Value("little"); }

diag::SourceResult<Value> float_construct(EngineContext&, Arguments& args)
{
    // The conversion happens while the argument is fetched, through Cast<ToFloat>, so nothing is
    // left to do but unwrap the result.
    ToFloat v = TESSARY_TRY(args.expect<ToFloat>("value"));
    return Value(v.value);
}

diag::SourceResult<Value> is_nan(EngineContext&, Arguments& args)
{
    double self = TESSARY_TRY(args.expect<double>("self"));
    return Value(std::isnan(self));
}

diag::SourceResult<Value> is_infinite(EngineContext&, Arguments& args)
{
    double self = TESSARY_TRY(args.expect<double>("self"));
    return Value(std::isinf(self));
}

diag::SourceResult<Value> float_signum(EngineContext&, Arguments& args)
{
    double self = TESSARY_TRY(args.expect<double>("self"));
    // NaN is returned as it is. For the rest the sign bit decides, so 0.0 gives 1.0 and -0.0 gives
    // -1.0.
    if (std::isnan(self))
        return Value(self);
    return Value(std::signbit(self) ? -1.0 : 1.0);
}

// Shares its name with the conversion function above. The argument types tell the two apart, so
// the call below reaches the conversion and not this wrapper.
diag::SourceResult<Value> float_from_bytes(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Bytes bytes = TESSARY_TRY(args.expect<Bytes>("bytes"));
    ByteOrder endian = TESSARY_TRY(args.named<ByteOrder>("endian")).value_or(ByteOrder::Little);
    double value = TESSARY_TRY(diag::result_at(float_from_bytes(bytes, endian), span));
    return Value(value);
}

diag::SourceResult<Value> float_to_bytes(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    double self = TESSARY_TRY(args.expect<double>("self"));
    ByteOrder endian = TESSARY_TRY(args.named<ByteOrder>("endian")).value_or(ByteOrder::Little);
    // Any size is let through at this point; float_to_bytes refuses everything but 4 and 8, and
    // result_at attaches the call's span to that error.
    std::uint32_t size = TESSARY_TRY(args.named<std::uint32_t>("size")).value_or(8);
    Bytes bytes = TESSARY_TRY(diag::result_at(float_to_bytes(self, endian, size), span));
    return Value(std::move(bytes));
}

CastSpec float_spec() { return describe_of<double>(); }
CastSpec bool_spec() { return describe_of<bool>(); }
CastSpec float_bytes_spec() { return describe_of<Bytes>(); }

// Shared by the tables of the methods that act on a float. from-bytes goes without it, because it
// takes bytes and produces the float.
constexpr ParamSpec float_self_param{"self", "", &float_spec, nullptr, true, false, false, true, false};
constexpr ParamSpec float_self_only[] = {float_self_param};
constexpr ParamSpec float_construct_params[] = {{"value", "The value that should be converted to a float.",
                                           &describe_of<ToFloat>, nullptr, true, false, false, true, false}};
constexpr ParamSpec float_from_bytes_params[] = {
    {"bytes", "The bytes that should be converted to a float.\n\nMust have a length of either 4 or 8.",
     &describe_of<Bytes>, nullptr, true, false, false, true, false},
    {"endian", "The endianness of the conversion.", &describe_of<ByteOrder>, &float_little_default, false, true, false, false,
     false}};
constexpr ParamSpec float_to_bytes_params[] = {
    float_self_param,
    {"endian", "The endianness of the conversion.", &describe_of<ByteOrder>, &float_little_default, false, true, false, false,
     false},
    {"size", "The size of the resulting bytes.\n\nThis must be either 4 or 8.", &describe_of<std::int64_t>,
     &float_eight_default, false, true, false, false, false}};

const FuncTable is_nan_fn{"is-nan", "Is Nan", "Checks if a float is not a number.", {}, float_self_only, &bool_spec, &is_nan};
const FuncTable is_infinite_fn{"is-infinite", "Is Infinite", "Checks if a float is infinite.", {}, float_self_only,
                               &bool_spec, &is_infinite};
const FuncTable float_signum_fn{"signum", "Signum", "Calculates the sign of a floating point number.", {}, float_self_only,
                          &float_spec, &float_signum};
const FuncTable float_from_bytes_fn{"from-bytes", "From Bytes", "Interprets bytes as a float.", {}, float_from_bytes_params,
                              &float_spec, &float_from_bytes};
const FuncTable float_to_bytes_fn{"to-bytes", "To Bytes", "Converts a float to bytes.", {}, float_to_bytes_params, &float_bytes_spec,
                            &float_to_bytes};

} // namespace

const FuncTable float_constructor{"float", "Construct", "Converts a value to a float.", {}, float_construct_params,
                                  &float_spec, &float_construct};

const Scope& float_scope()
{
    // Initialized once, on the first call, then returned by reference. Besides the methods it
    // holds the constants "inf" and "nan".
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        s.define("inf", Value(std::numeric_limits<double>::infinity()));
        // The positive quiet NaN: exponent bits all set, only the top fraction bit.
        s.define("nan", Value(std::bit_cast<double>(std::uint64_t{0x7ff8000000000000})));
        for (const FuncTable* f : {&is_nan_fn, &is_infinite_fn, &float_signum_fn, &float_from_bytes_fn, &float_to_bytes_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations
