// bytes_type.cpp - the bytes type: conversion, constructor and methods.
#include "tessary/foundations/values/bytes_type.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include <fmt/format.h>

namespace tessary::foundations {

// Looks only at the kind, so an array passes whatever its items are. Its items are examined in
// `cast`, which can therefore still fail for a value accepted here.
bool Cast<ToBytes>::is(const Value& v) noexcept
{
    return v.is(ValueKind::Str) || v.is(ValueKind::Symbol) || v.is(ValueKind::Array) || v.is(ValueKind::Bytes);
}

// Expects a value that `is` accepts: once strings, symbols and bytes are handled, whatever remains
// is read as an array without another test.
diag::HintedResult<ToBytes> Cast<ToBytes>::cast(Value v)
{
    if (v.is(ValueKind::Str))
        return ToBytes{Bytes::from_str(v.as_str())};
    // A symbol stands for its current text, as a string parameter takes it.
    if (v.is(ValueKind::Symbol))
        return ToBytes{Bytes::from_str(Str(v.as_symbol().get()))};
    if (v.is(ValueKind::Bytes))
        return ToBytes{v.as_bytes()};
    // Items are converted one by one. The first that is not a valid byte ends the cast with its
    // own error, and the partly filled vector is dropped.
    std::vector<std::uint8_t> out;
    out.reserve(v.as_array().size());
    for (const Value& item : v.as_array().items())
        out.push_back(TESSARY_TRY(byte_from_value(item)));
    return ToBytes{Bytes::from_vector(std::move(out))};
}

CastSpec Cast<ToBytes>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Array),
                            CastSpec::of_kind(ValueKind::Bytes)});
}

namespace {

// The index is printed as it is passed in, before negative positions are resolved, so a start of
// -9 on 4 bytes is reported as -9 and not as -5.
std::string out_of_bounds(std::int64_t index, std::size_t len)
{
    return fmt::format("byte index out of bounds (index: {}, len: {})", index, len);
}

// A position from 0 to len inclusive; negative counts from the end.
std::optional<std::size_t> resolve_bound(std::int64_t index, std::size_t len)
{
    // With len 5, an index of -2 resolves to 3, while -6 resolves to -1 and is refused by the
    // range test below.
    std::int64_t resolved = index;
    if (index < 0 && __builtin_add_overflow(static_cast<std::int64_t>(len), index, &resolved))
        return std::nullopt;
    // The comparison is `> len` and not `>= len` because a slice may start or stop just past the
    // last byte. The sign is tested first, so the unsigned cast only sees non-negative values.
    if (resolved < 0 || static_cast<std::uint64_t>(resolved) > len)
        return std::nullopt;
    return static_cast<std::size_t>(resolved);
}

} // namespace

// Gives none for a bad index instead of an error, which leaves `at` to choose between a fallback
// value and a failure. The subscript itself is unchecked and relies on the resolved index lying
// below the size.
std::optional<std::uint8_t> bytes_at(const Bytes& bytes, std::int64_t index) noexcept
{
    auto i = resolve_array_index(index, bytes.size());
    if (!i)
        return std::nullopt;
    return bytes.view()[*i];
}

diag::StrResult<Bytes> bytes_slice(const Bytes& bytes, std::int64_t start, std::optional<std::int64_t> end,
                                   std::optional<std::int64_t> count)
{
    std::size_t len = bytes.size();
    auto from = resolve_bound(start, len);
    if (!from)
        return std::unexpected(Str(out_of_bounds(start, len)));
    // Without an end or a count the slice runs to the last byte. `end` is looked at first, so a
    // count given beside it has no effect. A count is added to the resolved start: with len 10,
    // start -4 and count 3, `from` is 6 and the end is 9.
    std::int64_t chosen = static_cast<std::int64_t>(len);
    if (end) {
        chosen = *end;
    } else if (count) {
        // start + count beyond the range is out of bounds like any other end.
        if (__builtin_add_overflow(static_cast<std::int64_t>(*from), *count, &chosen))
            return std::unexpected(Str(out_of_bounds(std::numeric_limits<std::int64_t>::max(), len)));
    }
    auto to = resolve_bound(chosen, len);
    if (!to)
        return std::unexpected(Str(out_of_bounds(chosen, len)));
    // An end before the start gives an empty slice, not an error: from 5 to 2, stop becomes 5 and
    // the length 0. Without the maximum, the unsigned subtraction would wrap around.
    std::size_t stop = std::max(*from, *to);
    return Bytes::copy_of(bytes.view().subspan(*from, stop - *from));
}

namespace {

diag::SourceResult<Value> bytes_construct(EngineContext&, Arguments& args)
{
    ToBytes v = TESSARY_TRY(args.expect<ToBytes>("value"));
    return Value(std::move(v.value));
}

diag::SourceResult<Value> len(EngineContext&, Arguments& args)
{
    Bytes self = TESSARY_TRY(args.expect<Bytes>("self"));
    return Value(static_cast<std::int64_t>(self.size()));
}

diag::SourceResult<Value> at(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Bytes self = TESSARY_TRY(args.expect<Bytes>("self"));
    std::int64_t index = TESSARY_TRY(args.expect<std::int64_t>("index"));
    // The fallback is read before the lookup, so it is taken from the arguments even when the
    // index turns out to be valid.
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    if (auto byte = bytes_at(self, index))
        return Value(std::int64_t{*byte});
    // The fallback may be of any kind and is returned as given, so the result is not necessarily
    // an integer.
    if (fallback)
        return std::move(*fallback);
    return std::unexpected(
        diag::error_at(span, Str(out_of_bounds(index, self.size()) + " and no default value was specified")));
}

diag::SourceResult<Value> slice(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Bytes self = TESSARY_TRY(args.expect<Bytes>("self"));
    std::int64_t start = TESSARY_TRY(args.expect<std::int64_t>("start"));
    // An explicit none for `end` counts as absent.
    std::optional<std::optional<std::int64_t>> end = TESSARY_TRY(args.eat<std::optional<std::int64_t>>());
    std::optional<std::int64_t> count = TESSARY_TRY(args.named<std::int64_t>("count"));
    // The outer optional tells whether an argument was passed, the inner one whether it was none;
    // both cases collapse to "no end" here. `bytes_slice` reports plain text, to which the span of
    // the call is attached.
    Bytes out = TESSARY_TRY(diag::result_at(bytes_slice(self, start, end ? *end : std::nullopt, count), span));
    return Value(std::move(out));
}

// Parameter tables store pointers to functions like these, which lets the tables be constexpr
// while the specs are built on demand.
CastSpec bytes_int_spec() { return describe_of<std::int64_t>(); }
CastSpec optional_int_spec() { return describe_of<std::optional<std::int64_t>>(); }
// The declared default of `end` in `slice`, in line with an explicit none counting as absent
// there.
Value none_default() { return Value(); }

constexpr ParamSpec bytes_self_param{"self", "", &describe_of<Bytes>, nullptr, true, false, false, true, false};
constexpr ParamSpec bytes_self_only[] = {bytes_self_param};
constexpr ParamSpec bytes_construct_params[] = {{"value", "The value that should be converted to bytes.",
                                           &describe_of<ToBytes>, nullptr, true, false, false, true, false}};
constexpr ParamSpec at_params[] = {
    bytes_self_param,
    {"index", "The index at which to retrieve the byte.", &bytes_int_spec, nullptr, true, false, false, true, false},
    {"default", "A default value to return if the index is out of bounds.", &describe_of<Value>, nullptr, false, true,
     false, false, false}};
constexpr ParamSpec slice_params[] = {
    bytes_self_param,
    {"start", "The start index (inclusive).", &bytes_int_spec, nullptr, true, false, false, true, false},
    {"end", "The end index (exclusive). If omitted, the whole slice until the end is extracted.", &optional_int_spec,
     &none_default, true, false, false, false, false},
    {"count", "The number of items to extract. This is equivalent to passing `start + count` as the `end` position. "
              "Mutually exclusive with `end`.",
     &bytes_int_spec, nullptr, false, true, false, false, false}};

const FuncTable bytes_len_fn{"len", "Length", "The length in bytes.", {}, bytes_self_only, &bytes_int_spec, &len};
const FuncTable bytes_at_fn{"at", "At", "Returns the byte at the specified index. Returns the default value if the index "
                      "is out of bounds or fails with an error if no default value was specified.",
                      {}, at_params, &bytes_int_spec, &at};
const FuncTable bytes_slice_fn{"slice", "Slice", "Extracts a subslice of the bytes. Fails with an error if the start or end "
                         "index is out of bounds.",
                         {}, slice_params, &describe_of<Bytes>, &slice};

} // namespace

// The constructor is a function of its own and is not among the methods that `bytes_scope`
// registers.
const FuncTable bytes_constructor{"bytes", "Construct", "Converts a value to bytes.", {}, bytes_construct_params, &describe_of<Bytes>,
                                  &bytes_construct};

const Scope& bytes_scope()
{
    // Built on the first call and shared by all later ones; initialization of a local static is
    // thread-safe. A new method needs an entry in the list below to become part of the scope.
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        for (const FuncTable* f : {&bytes_len_fn, &bytes_at_fn, &bytes_slice_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations
