// error_at.hpp - turning span-less errors into diagnostics at the caller's span.
#pragma once

#include "tessary/diag/source_result.hpp"

#include <string_view>
#include <type_traits>
#include <utility>

namespace tessary::diag {

// Whether a file or string error is about a read refused outside the project root.
[[nodiscard]] bool contains_access_denied(std::string_view message) noexcept;

// One error at the span; a refused read gets the two hints on the project root.
[[nodiscard]] Diagnostics error_at(Span span, utils::SharedText message);

// One error whose message is the first string and whose hints are the others.
[[nodiscard]] Diagnostics hinted_error_at(Span span, HintedString error);

// Appends the hints of `error` (everything after its message) to `hints`.
void hints_collect(utils::EcoVec<utils::SharedText>& hints, const HintedString& error);

// Converts a span-less result; a success passes through untouched.
template <typename T>
[[nodiscard]] SourceResult<T> result_at(StrResult<T> result, Span span)
{
    if (result.has_value()) {
        if constexpr (std::is_void_v<T>)
            return {};
        else
            return std::move(result).value();
    }
    return std::unexpected(error_at(span, std::move(result).error()));
}

template <typename T>
[[nodiscard]] SourceResult<T> result_at(HintedResult<T> result, Span span)
{
    if (result.has_value()) {
        if constexpr (std::is_void_v<T>)
            return {};
        else
            return std::move(result).value();
    }
    return std::unexpected(hinted_error_at(span, std::move(result).error()));
}

} // namespace tessary::diag
