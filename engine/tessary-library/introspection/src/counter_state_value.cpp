// counter_state_value.cpp - a counter's numbers to and from script values.
#include "tessary/introspection/counter_state_value.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

namespace {

// Converts a counter's numbers to script values and back. Going out, the result is an array even
// for a single number, and numbers from this bound up, which a signed 64-bit integer cannot hold,
// become floats. Coming in, a single integer or an array of integers is taken, each checked by
// number_from_value().
constexpr std::uint64_t first_unrepresentable = std::uint64_t{1} << 63;

diag::HintedResult<std::uint64_t> number_from_value(const fnd::Value& value)
{
    if (!value.is(fnd::ValueKind::Int))
        return std::unexpected(fnd::cast_mismatch<std::int64_t>(value));
    // Must come before the cast, which would turn -1 into the largest unsigned number.
    if (value.as_int() < 0)
        return std::unexpected(diag::HintedString("number must be at least zero"));
    return static_cast<std::uint64_t>(value.as_int());
}

} // namespace

fnd::Value counter_state_to_value(const CounterState& state)
{
    std::vector<fnd::Value> items;
    items.reserve(state.size());
    for (std::uint64_t n : state.numbers()) {
        if (n < first_unrepresentable)
            items.emplace_back(static_cast<std::int64_t>(n));
        else
            items.emplace_back(static_cast<double>(n));
    }
    return fnd::Value(fnd::Array(utils::EcoVec<fnd::Value>(std::move(items))));
}

// An integer gives one level and an array one level per item, so 3 becomes {3} and (3, 1) becomes
// {3, 1}. An empty array gives a state without numbers, and one bad item fails the whole
// conversion.
diag::HintedResult<CounterState> counter_state_from_value(fnd::Value value)
{
    if (value.is(fnd::ValueKind::Int)) {
        std::uint64_t n = TESSARY_TRY(number_from_value(value));
        return CounterState{n};
    }
    if (!value.is(fnd::ValueKind::Array))
        return std::unexpected(fnd::cast_mismatch<CounterState>(value));
    CounterState state;
    for (const fnd::Value& item : value.as_array().items()) {
        std::uint64_t n = TESSARY_TRY(number_from_value(item));
        state.push_back(n);
    }
    return state;
}

} // namespace tessary::introspection
