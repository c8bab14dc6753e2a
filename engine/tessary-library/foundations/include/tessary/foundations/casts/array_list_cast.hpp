// array_list_cast.hpp - collections converted item by item: parameters that take an array
// of items of one type, or either one item or an array of them, and library steps that
// turn a list into results that may fail.
//
// All convert item by item in order; the first item that does not convert ends the
// conversion with its own error alone, and the rest are released.
#pragma once

#include "tessary/foundations/casts/cast.hpp"

#include <concepts>
#include <expected>
#include <optional>
#include <ranges>
#include <type_traits>
#include <vector>

namespace tessary::foundations {

// The results of a step applied to each item of a collection in order, or the error of
// the first item whose step fails, unchanged. No item after the failing one is
// converted, so the step's side effects stop there too.
//
// An array is taken over: when it holds the only reference to its buffer, its items are
// moved out; otherwise each is copied when it is visited, and the other holders keep
// the array as it was.
template <typename Step>
[[nodiscard]] auto collect_cast(Array source, Step&& step)
    -> std::expected<std::vector<typename std::invoke_result_t<Step&, Value>::value_type>,
                     typename std::invoke_result_t<Step&, Value>::error_type>
{
    using Outcome = std::invoke_result_t<Step&, Value>;
    std::vector<typename Outcome::value_type> out;
    if (source.empty())
        return out;
    auto visit = [&](Value item) -> std::optional<typename Outcome::error_type> {
        auto result = step(std::move(item));
        if (!result)
            return std::move(result).error();
        if (out.empty())
            out.reserve(source.size());
        out.push_back(std::move(*result));
        return std::nullopt;
    };
    if (source.vec().is_unique()) {
        for (Value& item : source.vec_mut().make_mut())
            if (auto error = visit(std::move(item)))
                return std::unexpected(std::move(*error));
    } else {
        for (const Value& item : source.items())
            if (auto error = visit(item))
                return std::unexpected(std::move(*error));
    }
    return out;
}

// The same over a list the caller lends: each item is read, not taken.
template <std::ranges::input_range Items, typename Step>
    requires(!std::same_as<std::remove_cvref_t<Items>, Array>)
[[nodiscard]] auto collect_cast(const Items& items, Step&& step)
    -> std::expected<std::vector<typename std::invoke_result_t<Step&, std::ranges::range_reference_t<const Items>>::value_type>,
                     typename std::invoke_result_t<Step&, std::ranges::range_reference_t<const Items>>::error_type>
{
    std::vector<typename std::invoke_result_t<Step&, std::ranges::range_reference_t<const Items>>::value_type> out;
    for (const auto& item : items) {
        auto result = step(item);
        if (!result)
            return std::unexpected(std::move(result).error());
        out.push_back(std::move(*result));
    }
    return out;
}

// A parameter whose value must be an array of T: its items cast in order, or the
// failure of the first item that is not a T; any other value fails naming array.
template <typename T>
[[nodiscard]] diag::HintedResult<std::vector<T>> cast_list(Value value)
{
    if (!value.is(ValueKind::Array))
        return std::unexpected(cast_info_error(CastSpec::of_kind(ValueKind::Array), value));
    return collect_cast(std::move(value.as_array_mut()), [](Value item) { return cast_value<T>(std::move(item)); });
}

// An array parameter whose items are all of one type.
template <typename T>
struct Cast<std::vector<T>> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Array); }
    [[nodiscard]] static diag::HintedResult<std::vector<T>> cast(Value v)
    {
        return cast_list<T>(std::move(v));
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Array); }
};

// One item or an array of items, always as a list.
template <typename T>
struct OneOrMultiple {
    std::vector<T> items;
};

template <typename T>
struct Cast<OneOrMultiple<T>> {
    [[nodiscard]] static bool is(const Value& v) { return Cast<T>::is(v) || v.is(ValueKind::Array); }
    [[nodiscard]] static diag::HintedResult<OneOrMultiple<T>> cast(Value v)
    {
        // An array that is also a T on its own (none is so far) would stay one item.
        if (Cast<T>::is(v)) {
            OneOrMultiple<T> one;
            one.items.push_back(TESSARY_TRY(Cast<T>::cast(std::move(v))));
            return one;
        }
        auto items = TESSARY_TRY(cast_list<T>(std::move(v)));
        return OneOrMultiple<T>{std::move(items)};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<T>::describe(), CastSpec::of_kind(ValueKind::Array));
    }
};

} // namespace tessary::foundations
