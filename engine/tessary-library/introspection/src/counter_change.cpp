// counter_change.cpp - the three changes of a counter and how they are applied.
#include "tessary/introspection/counter_change.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/introspection/counter_state_value.hpp"

#include <fmt/format.h>

namespace tessary::introspection {

namespace fnd = tessary::foundations;

CounterChange CounterChange::set(CounterState numbers)
{
    CounterChange change(Kind::Set);
    change.m_numbers = std::move(numbers);
    return change;
}

CounterChange CounterChange::step(std::size_t level)
{
    CounterChange change(Kind::Step);
    change.m_level = level;
    return change;
}

// Each factory fills only the member of its own kind. m_func is set here alone among the three,
// and debug and the comparison dereference it after checking for Kind::Func.
CounterChange CounterChange::func(fnd::Func func)
{
    CounterChange change(Kind::Func);
    change.m_func = std::move(func);
    return change;
}

std::string CounterChange::debug() const
{
    switch (m_kind) {
    case Kind::Set: return "Set(" + fnd::value_debug(counter_state_to_value(m_numbers)) + ")";
    case Kind::Step: return fmt::format("Step({})", m_level);
    case Kind::Func: return "Func(" + fnd::value_debug(fnd::Value(*m_func)) + ")";
    }
    return {};
}

// Only the member that belongs to the shared kind is compared, so the kinds have to match first.
bool operator==(const CounterChange& a, const CounterChange& b) noexcept
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case CounterChange::Kind::Set: return a.m_numbers == b.m_numbers;
    case CounterChange::Kind::Step: return a.m_level == b.m_level;
    case CounterChange::Kind::Func: return *a.m_func == *b.m_func;
    }
    return false;
}

// Set replaces the numbers, Step advances them in place by 1 at the given level, and Func replaces
// them with what the function returns. If the call or the conversion of its result fails, numbers
// keeps its old value, because it is assigned last.
diag::SourceResult<void> counter_state_apply(CounterState& numbers, fnd::EngineContext& engine,
                                             const CounterChange& change)
{
    switch (change.kind()) {
    case CounterChange::Kind::Set: numbers = change.numbers(); return {};
    case CounterChange::Kind::Step: numbers.step(change.level(), 1); return {};
    case CounterChange::Kind::Func: break;
    }
    const fnd::Func& func = change.function();
    fnd::Arguments args(func.span());
    fnd::Value values = counter_state_to_value(numbers);
    // Each number becomes an argument of its own: with the numbers 2, 3 the function is called as
    // f(2, 3), not with one array.
    for (const fnd::Value& n : values.as_array().items())
        args.push_positional(n, func.span());
    fnd::Value result = TESSARY_TRY(fnd::func_call(func, engine, std::move(args)));
    // The result must itself convert to a counter state. If it does not, the error is reported at
    // the function's span.
    CounterState next = TESSARY_TRY(diag::result_at(counter_state_from_value(std::move(result)), func.span()));
    numbers = std::move(next);
    return {};
}

// Functions are tried first, then anything that casts to a counter state, which becomes a Set. No
// value becomes a Step here; steps come from CounterChange::step.
diag::HintedResult<CounterChange> counter_change_from_value(fnd::Value value)
{
    // A function, or a type or symbol standing for one.
    if (fnd::is_func_like(value))
        return CounterChange::func(TESSARY_TRY(fnd::func_from_value(std::move(value))));
    if (fnd::Cast<CounterState>::is(value)) {
        CounterState numbers = TESSARY_TRY(counter_state_from_value(std::move(value)));
        return CounterChange::set(std::move(numbers));
    }
    // The value is neither, so the error lists the accepted kinds. func_from_value has not
    // consumed it on this path, and it can still be described.
    fnd::CastSpec expected = fnd::cast_info_union(
        {fnd::CastSpec::of_kind(fnd::ValueKind::Int), fnd::CastSpec::of_kind(fnd::ValueKind::Array),
         fnd::CastSpec::of_kind(fnd::ValueKind::Function)});
    return std::unexpected(fnd::cast_info_error(expected, value));
}

} // namespace tessary::introspection
