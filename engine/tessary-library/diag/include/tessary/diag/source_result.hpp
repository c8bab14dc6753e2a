// source_result.hpp - the result types of fallible engine code and the TRY macro.
//
// SourceResult fails with located diagnostics; StrResult and HintedResult are the
// results of library code that does not know the span, converted by result_at. None of
// them can be dropped: a call whose result is left unread does not compile.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/diag/hinted_string.hpp"

#include <expected>

namespace tessary::diag {

// A std::expected that the compiler will not let a caller ignore: g++ says nothing when
// a std::expected is discarded, but does when a [[nodiscard]] class is, and every unit
// that sees these results makes that an error. It is a std::expected in every other way,
// to and from.
#pragma GCC diagnostic error "-Wunused-result"

template <typename T, typename E>
class [[nodiscard]] Fallible : public std::expected<T, E> {
    using Base = std::expected<T, E>;

public:
    using Base::Base;
    using Base::operator=;
    Fallible() = default;
    Fallible(const Base& other) : Base(other) {}
    Fallible(Base&& other) : Base(std::move(other)) {}
};

template <typename T>
using SourceResult = Fallible<T, Diagnostics>;

template <typename T>
using StrResult = Fallible<T, utils::SharedText>;

template <typename T>
using HintedResult = Fallible<T, HintedString>;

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
