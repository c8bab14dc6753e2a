// counter_state_value.hpp - how a counter's numbers travel as script values.
//
// Out: an array of one integer a number (a float from 2^63 on, where an integer cannot
// hold it). In: a non-negative integer, or an array of them.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/introspection/counter_state.hpp"

namespace tessary::introspection {

[[nodiscard]] foundations::Value counter_state_to_value(const CounterState& state);

// "number must be at least zero" for a negative number (the first one of an array);
// anything but an integer or an array fails with the cast message naming both.
[[nodiscard]] diag::HintedResult<CounterState> counter_state_from_value(foundations::Value value);

} // namespace tessary::introspection

namespace tessary::foundations {

template <>
struct Cast<introspection::CounterState> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int) || v.is(ValueKind::Array); }
    [[nodiscard]] static diag::HintedResult<introspection::CounterState> cast(Value v)
    {
        return introspection::counter_state_from_value(std::move(v));
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Array));
    }
};

} // namespace tessary::foundations
