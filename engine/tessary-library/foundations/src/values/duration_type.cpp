// duration_type.cpp - the duration constructor and the methods that read it in a unit.
#include "tessary/foundations/values/duration_type.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/scope.hpp"

namespace tessary::foundations {

namespace {

// Units may be mixed and are summed: one day and 12 hours make 129,600 seconds. The sum is formed
// and range-checked in duration_from_parts.
diag::SourceResult<Value> duration_construct(EngineContext&, Arguments& args)
{
    // An absent argument counts as zero. The same default stands in zero_default for the parameter
    // table, so the two have to be changed together.
    std::int64_t seconds = TESSARY_TRY(args.named<std::int64_t>("seconds")).value_or(0);
    std::int64_t minutes = TESSARY_TRY(args.named<std::int64_t>("minutes")).value_or(0);
    std::int64_t hours = TESSARY_TRY(args.named<std::int64_t>("hours")).value_or(0);
    std::int64_t days = TESSARY_TRY(args.named<std::int64_t>("days")).value_or(0);
    std::int64_t weeks = TESSARY_TRY(args.named<std::int64_t>("weeks")).value_or(0);
    // The plain string error gains the span of the call's arguments here, so that the message can
    // point into the source.
    Duration d = TESSARY_TRY(diag::result_at(duration_from_parts(seconds, minutes, hours, days, weeks), args.span()));
    return Value(d);
}

// The unit is a template argument so that each instance is an ordinary function whose address fits
// a FuncTable. A duration of 36 hours read with seconds_per_day gives 129,600 / 86,400 = 1.5.
template <std::int64_t Unit>
diag::SourceResult<Value> in_unit(EngineContext&, Arguments& args)
{
    Duration self = TESSARY_TRY(args.expect<Duration>("self"));
    return Value(duration_in_unit(self, Unit));
}

// These small functions exist to have an address: the constexpr parameter tables store pointers to
// them, and the CastSpec or Value is built when the pointer is called.
CastSpec duration_int_spec() { return CastSpec::of_kind(ValueKind::Int); }
CastSpec duration_float_spec() { return CastSpec::of_kind(ValueKind::Float); }
CastSpec duration_spec() { return CastSpec::of_kind(ValueKind::Duration); }
Value zero_default() { return Value(0); }

// Gives the five constructor parameters identical settings. The values are matched by position, so
// their order has to follow the members of ParamSpec.
constexpr ParamSpec named_count(std::string_view name, std::string_view docs)
{
    return {name, docs, &duration_int_spec, &zero_default, false, true, false, false, false};
}

constexpr ParamSpec duration_construct_params[] = {
    named_count("seconds", "The number of seconds."), named_count("minutes", "The number of minutes."),
    named_count("hours", "The number of hours."),     named_count("days", "The number of days."),
    named_count("weeks", "The number of weeks."),
};
constexpr ParamSpec duration_self_only[] = {{"self", "", &duration_spec, nullptr, true, false, false, true, false}};

// The docs of a unit method: the total in that unit, not one component.
#define TESSARY_UNIT_DOCS(unit)                                                                                      \
    "The duration in " unit "s. This returns the total duration, as a floating-point number, rather than the " unit \
    " component of the duration."

// The macro joins string literals and adds the plural "s" itself, so it takes the singular unit:
// "second" yields "The duration in seconds."
const FuncTable seconds_fn{"seconds", "Seconds", TESSARY_UNIT_DOCS("second"), {}, duration_self_only, &duration_float_spec, &in_unit<1>};
const FuncTable minutes_fn{"minutes", "Minutes", TESSARY_UNIT_DOCS("minute"), {}, duration_self_only, &duration_float_spec,
                           &in_unit<seconds_per_minute>};
const FuncTable hours_fn{"hours", "Hours", TESSARY_UNIT_DOCS("hour"), {}, duration_self_only, &duration_float_spec,
                         &in_unit<seconds_per_hour>};
const FuncTable days_fn{"days", "Days", TESSARY_UNIT_DOCS("day"), {}, duration_self_only, &duration_float_spec,
                        &in_unit<seconds_per_day>};
const FuncTable weeks_fn{"weeks", "Weeks", TESSARY_UNIT_DOCS("week"), {}, duration_self_only, &duration_float_spec,
                         &in_unit<seconds_per_week>};

#undef TESSARY_UNIT_DOCS

} // namespace

const FuncTable duration_constructor{"duration", "Construct",
                                     "Creates a new duration. You can specify the duration using weeks, days, "
                                     "hours, minutes and seconds.",
                                     {}, duration_construct_params, &duration_spec, &duration_construct};

const Scope& duration_scope()
{
    // Built on the first call and shared afterwards; the language makes this initialization
    // thread-safe. A new unit method becomes reachable through this scope once its table is added
    // to the list below.
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        for (const FuncTable* f : {&seconds_fn, &minutes_fn, &hours_fn, &days_fn, &weeks_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations
