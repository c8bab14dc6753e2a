// args_access.hpp - the typed reading of parameters from Arguments.
//
// Each lookup removes what it takes, casts it with Cast<T> and locates a failure at the
// argument's value. The wrapper of a native function reads `self` first, then its
// parameters in declared order; the first failure ends the call.
#pragma once

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/args.hpp"
#include "tessary/foundations/cast.hpp"
#include "tessary/foundations/value.hpp"

namespace tessary::foundations {

template <typename T>
diag::SourceResult<T> Arguments::expect(std::string_view name)
{
    std::optional<Arg> arg = take_positional();
    if (!arg)
        return std::unexpected(missing_argument(name));
    return diag::result_at(cast_value<T>(std::move(arg->value)), arg->value_span);
}

template <typename T>
diag::SourceResult<std::pair<T, syntax::Span>> Arguments::expect_spanned(std::string_view name)
{
    std::optional<Arg> arg = take_positional();
    if (!arg)
        return std::unexpected(missing_argument(name));
    T value = TESSARY_TRY(diag::result_at(cast_value<T>(std::move(arg->value)), arg->value_span));
    return std::pair<T, syntax::Span>(std::move(value), arg->value_span);
}

template <typename T>
diag::SourceResult<std::optional<T>> Arguments::eat()
{
    std::optional<Arg> arg = take_positional();
    if (!arg)
        return std::optional<T>();
    T value = TESSARY_TRY(diag::result_at(cast_value<T>(std::move(arg->value)), arg->value_span));
    return std::optional<T>(std::move(value));
}

template <typename T>
diag::SourceResult<std::optional<T>> Arguments::find()
{
    auto& items = m_items.make_mut();
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->name || !Cast<T>::is(it->value))
            continue;
        Arg arg = std::move(*it);
        items.erase(it);
        T value = TESSARY_TRY(diag::result_at(Cast<T>::cast(std::move(arg.value)), arg.value_span));
        return std::optional<T>(std::move(value));
    }
    return std::optional<T>();
}

template <typename T>
diag::SourceResult<std::optional<T>> Arguments::named(std::string_view name)
{
    std::optional<Arg> last;
    bool any = false;
    for (const Arg& arg : m_items)
        any = any || (arg.name && arg.name->view() == name);
    if (!any)
        return std::optional<T>();
    auto& items = m_items.make_mut();
    std::erase_if(items, [&](Arg& arg) {
        if (!arg.name || arg.name->view() != name)
            return false;
        last = std::move(arg);  // the last occurrence of a name wins
        return true;
    });
    T value = TESSARY_TRY(diag::result_at(cast_value<T>(std::move(last->value)), last->value_span));
    return std::optional<T>(std::move(value));
}

// Casts every positional argument, reporting every failure at its own argument; named
// arguments stay, in their order, for the function's other parameters.
template <typename T>
diag::SourceResult<std::vector<T>> Arguments::all()
{
    std::vector<T> results;
    diag::Diagnostics errors;
    if (m_items.empty())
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
        auto cast = cast_value<T>(std::move(items[i].value));
        if (cast)
            results.push_back(std::move(*cast));
        else
            diag::diagnostics_append(errors, diag::hinted_error_at(items[i].value_span, std::move(cast).error()));
    }
    items.resize(kept);
    if (!errors.empty())
        return std::unexpected(std::move(errors));
    return results;
}

// The description of a parameter type, for ParamSpec::input and FuncTable::returns.
template <typename T>
[[nodiscard]] CastSpec describe_of()
{
    return Cast<T>::describe();
}

} // namespace tessary::foundations
