// args_access.hpp - the typed reading of parameters from Arguments.
//
// Each lookup removes what it takes, casts it with Cast<T> and locates a failure at the
// argument's value. The wrapper of a native function reads `self` first, then its
// parameters in declared order; the first failure ends the call. A lookup scans before it
// writes, so a shared list is copied only when something is taken.
#pragma once

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/value.hpp"

#include <cstdint>

namespace tessary::foundations {

namespace detail {

// How a read turns a taken argument into its target: T's cast, and for Spanned<T> the
// same cast with the span of the value kept beside it.
template <typename T>
struct ArgCast {
    [[nodiscard]] static bool is(const Value& v) { return Cast<T>::is(v); }
    [[nodiscard]] static diag::HintedResult<T> cast(Value v, syntax::Span) { return cast_value<T>(std::move(v)); }
    [[nodiscard]] static CastSpec describe() { return Cast<T>::describe(); }
};

template <typename T>
struct ArgCast<Spanned<T>> {
    [[nodiscard]] static bool is(const Value& v) { return Cast<T>::is(v); }
    [[nodiscard]] static diag::HintedResult<Spanned<T>> cast(Value v, syntax::Span span)
    {
        T inner = TESSARY_TRY(cast_value<T>(std::move(v)));
        return Spanned<T>{std::move(inner), span};
    }
    [[nodiscard]] static CastSpec describe() { return Cast<T>::describe(); }
};

template <typename T>
[[nodiscard]] diag::SourceResult<T> cast_arg(Arg arg)
{
    return diag::result_at(ArgCast<T>::cast(std::move(arg.value), arg.value_span), arg.value_span);
}

} // namespace detail

template <typename T>
diag::SourceResult<T> Arguments::expect(std::string_view name)
{
    std::optional<Arg> arg = take_positional();
    if (!arg)
        return std::unexpected(missing_argument(name));
    return detail::cast_arg<T>(std::move(*arg));
}

template <typename T>
diag::SourceResult<std::pair<T, syntax::Span>> Arguments::expect_spanned(std::string_view name)
{
    Spanned<T> read = TESSARY_TRY(expect<Spanned<T>>(name));
    return std::pair<T, syntax::Span>(std::move(read.value), read.span);
}

template <typename T>
diag::SourceResult<std::optional<T>> Arguments::eat()
{
    std::optional<Arg> arg = take_positional();
    if (!arg)
        return std::optional<T>();
    T value = TESSARY_TRY(detail::cast_arg<T>(std::move(*arg)));
    return std::optional<T>(std::move(value));
}

template <typename T>
diag::SourceResult<std::optional<T>> Arguments::find()
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Arg& arg = m_items[i];
        if (arg.name || !detail::ArgCast<T>::is(arg.value))
            continue;
        T value = TESSARY_TRY(detail::cast_arg<T>(remove_at(i)));
        return std::optional<T>(std::move(value));
    }
    return std::optional<T>();
}

template <typename T>
diag::SourceResult<std::optional<T>> Arguments::named(std::string_view name)
{
    std::optional<T> found;
    for (std::size_t i = 0; i < m_items.size();) {
        const Arg& arg = m_items[i];
        if (!arg.name || arg.name->view() != name) {
            ++i;
            continue;
        }
        // The next item now stands at i; a failure leaves later ones of the name in place.
        found = TESSARY_TRY(detail::cast_arg<T>(remove_at(i)));
    }
    return found;
}

template <typename T>
diag::SourceResult<std::optional<T>> Arguments::named_or_find(std::string_view name)
{
    std::optional<T> given = TESSARY_TRY(named<T>(name));
    if (given)
        return given;
    return find<T>();
}

// Casts every positional argument, reporting every failure at its own argument; named
// arguments stay, in their order, for the function's other parameters.
template <typename T>
diag::SourceResult<std::vector<T>> Arguments::all()
{
    std::vector<T> results;
    diag::Diagnostics errors;
    if (!has_positional())
        return results;
    auto& items = m_items.make_mut();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name) {
            if (kept != i)
                items[kept] = std::move(items[i]);
            ++kept;
            continue;
        }
        auto cast = detail::ArgCast<T>::cast(std::move(items[i].value), items[i].value_span);
        if (cast)
            results.push_back(std::move(*cast));
        else
            diag::diagnostics_append(errors, diag::hinted_error_at(items[i].value_span, std::move(cast).error()));
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    if (!errors.empty())
        return std::unexpected(std::move(errors));
    return results;
}

// The key of `arguments.at`: an index or a name.
struct AtKey {
    std::optional<std::int64_t> index;
    Str name;
};

// An integer, or a string (a symbol gives its current text).
[[nodiscard]] diag::HintedResult<AtKey> cast_int_or_str(Value value);

template <>
struct Cast<AtKey> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Int) || v.is(ValueKind::Str) || v.is(ValueKind::Symbol);
    }
    [[nodiscard]] static diag::HintedResult<AtKey> cast(Value v) { return cast_int_or_str(std::move(v)); }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Str));
    }
};

// The description of a parameter type, for ParamSpec::input and FuncTable::returns.
template <typename T>
[[nodiscard]] CastSpec describe_of()
{
    return detail::ArgCast<T>::describe();
}

} // namespace tessary::foundations
