// source_result.hpp - the result types of fallible engine code and the TRY macro.
//
// SourceResult fails with located diagnostics; StrResult and HintedResult are the
// results of library code that does not know the span, converted by result_at.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/diag/hinted_string.hpp"

#include <expected>

namespace tessary::diag {

template <typename T>
using SourceResult = std::expected<T, Diagnostics>;

template <typename T>
using StrResult = std::expected<T, utils::SharedText>;

template <typename T>
using HintedResult = std::expected<T, HintedString>;

} // namespace tessary::diag

// Evaluates a std::expected; on failure returns its error from the enclosing function,
// otherwise yields the value (nothing for expected<void>). Both sides must share the
// error type; convert first with result_at where they differ.
#define TESSARY_TRY(...)                                                         \
    ({                                                                           \
        auto tessary_try_result_ = (__VA_ARGS__);                                \
        if (!tessary_try_result_.has_value())                                    \
            return std::unexpected(std::move(tessary_try_result_).error());      \
        std::move(tessary_try_result_).value();                                  \
    })
