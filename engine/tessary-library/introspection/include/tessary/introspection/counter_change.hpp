// counter_change.hpp - CounterChange: one change of a counter's numbers.
//
// Set replaces the numbers, Step counts one up at a level (deeper levels drop), Func
// hands the numbers to a script function and takes what it returns.
#pragma once

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/introspection/counter_state.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary::introspection {

class CounterChange {
public:
    enum class Kind : std::uint8_t { Set, Step, Func };

    [[nodiscard]] static CounterChange set(CounterState numbers);
    // `level` is at least 1 (the callers' positive-count cast sees to it).
    [[nodiscard]] static CounterChange step(std::size_t level);
    [[nodiscard]] static CounterChange func(foundations::Func func);

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] const CounterState& numbers() const noexcept { return m_numbers; }
    [[nodiscard]] std::size_t level() const noexcept { return m_level; }
    [[nodiscard]] const foundations::Func& function() const noexcept { return *m_func; }

    // "Set(..)", "Step(2)", "Func(..)".
    [[nodiscard]] std::string debug() const;

    friend bool operator==(const CounterChange& a, const CounterChange& b) noexcept;

private:
    explicit CounterChange(Kind kind) noexcept : m_kind(kind) {}

    Kind m_kind;
    CounterState m_numbers;              // Set
    std::size_t m_level = 1;             // Step
    std::optional<foundations::Func> m_func;  // Func
};

// Applies a change to `numbers`. A function change calls the function with the numbers
// as integer arguments (at the function's span) and casts its result; on an error of the
// call or the cast the numbers keep their old value and the error is returned.
[[nodiscard]] diag::SourceResult<void> counter_state_apply(CounterState& numbers, foundations::EngineContext& engine,
                                                           const CounterChange& change);

// Integer or array: Set; function, type or symbol: Func; else the cast message naming
// integer, array and function.
[[nodiscard]] diag::HintedResult<CounterChange> counter_change_from_value(foundations::Value value);

} // namespace tessary::introspection
