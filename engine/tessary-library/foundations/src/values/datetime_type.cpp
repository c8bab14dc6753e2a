// datetime_type.cpp - the datetime constructor, today's date, display and the accessors.
#include "tessary/foundations/values/datetime_type.hpp"
#include "tessary/foundations/values/datetime_today.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/display_pattern.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/calls/scope.hpp"

namespace tessary::foundations {

// Binds datetime values to the function tables through which scripts construct, read and display
// them. A call arrives as Arguments, is cast to typed parts and goes to helpers such as
// build_datetime or format_datetime; the result returns wrapped in a Value, and a helper's error
// is given the span of the call. Each FuncTable pairs one such function with its parameter and
// return specs, so reads in the function and entries in the table have to agree. datetime_scope
// gathers the tables, except the constructor's, which stands on its own.
diag::HintedResult<MonthArg> Cast<MonthArg>::cast(Value v)
{
    std::uint8_t month = TESSARY_TRY(Cast<std::uint8_t>::cast(std::move(v)));
    // The byte cast lets through anything from 0 to 255, so this narrows it further: 0 and 13 fit
    // a byte but are rejected here, while 1 and 12 pass.
    if (month < 1 || month > 12)
        return std::unexpected(diag::HintedString("month is invalid"));
    return MonthArg{month};
}

namespace {

diag::SourceResult<Value> datetime_construct(EngineContext&, Arguments& args)
{
    // The parts are cast in this order; the first failure ends the call.
    DatetimeParts parts;
    parts.year = TESSARY_TRY(args.named<std::int32_t>("year"));
    // Month goes through MonthArg to get its range check, so the optional has to be unwrapped by
    // hand; an omitted month leaves the part as it was initialised.
    auto month = TESSARY_TRY(args.named<MonthArg>("month"));
    if (month)
        parts.month = month->value;
    parts.day = TESSARY_TRY(args.named<std::uint8_t>("day"));
    parts.hour = TESSARY_TRY(args.named<std::uint8_t>("hour"));
    parts.minute = TESSARY_TRY(args.named<std::uint8_t>("minute"));
    parts.second = TESSARY_TRY(args.named<std::uint8_t>("second"));
    // Whether the given parts form a valid combination is decided by build_datetime, whose error
    // carries no position until result_at adds the span of the whole call.
    Datetime built = TESSARY_TRY(diag::result_at(build_datetime(parts), args.span()));
    return Value(built);
}

diag::SourceResult<Value> today(EngineContext& engine, Arguments& args)
{
    auto offset = TESSARY_TRY(args.named<Smart<std::int64_t>>("offset")).value_or(Smart<std::int64_t>());
    // With a world attached, the date derives from its compilation instant rather than the moment
    // of this call; the system clock serves only when the pointer is null.
    auto instant = engine.world ? engine.world->compilation_instant() : std::chrono::system_clock::now();
    // An empty optional stands for auto, so an explicit offset of 0 stays distinct: it is passed
    // on as a value of 0.
    auto date = host_today(instant, offset.is_auto() ? std::nullopt : std::optional(offset.custom()));
    if (!date)
        return std::unexpected(diag::error_at(args.span(), "unable to get the current date"));
    return Value(*date);
}

diag::SourceResult<Value> display(EngineContext&, Arguments& args)
{
    // Self has to be taken before the pattern, because both are positional and eat would otherwise
    // meet the datetime first.
    Datetime self = TESSARY_TRY(args.expect<Datetime>("self"));
    auto pattern = TESSARY_TRY(args.eat<Smart<DisplayPattern>>()).value_or(Smart<DisplayPattern>());
    Str text = TESSARY_TRY(diag::result_at(format_datetime(self, pattern), args.span()));
    return Value(text);
}

// An accessor: the part, or none when the form does not hold it.
template <bool NeedsDate, std::int64_t (*Part)(const Datetime&)>
diag::SourceResult<Value> accessor(EngineContext&, Arguments& args)
{
    Datetime self = TESSARY_TRY(args.expect<Datetime>("self"));
    if (NeedsDate ? !self.has_date() : !self.has_time())
        return Value::none();
    // Part reads date() or time() without checking, so it relies on the test above. For a time
    // with no date, accessor<true, year_of> has already returned none and year_of does not run.
    return Value(Part(self));
}

// This and the other date readers require has_date(), so they belong with accessor<true, ...>.
// Year and ordinal are stored in the date; month, weekday and day are computed from it.
std::int64_t year_of(const Datetime& d) { return d.date().year; }
std::int64_t month_of(const Datetime& d) { return date_month(d.date()); }
std::int64_t weekday_of(const Datetime& d) { return date_weekday(d.date()); }
std::int64_t day_of(const Datetime& d) { return date_day(d.date()); }
std::int64_t ordinal_of(const Datetime& d) { return d.date().ordinal; }
// The three time readers require has_time() and so pair with accessor<false, ...>.
std::int64_t hour_of(const Datetime& d) { return d.time().hour; }
std::int64_t minute_of(const Datetime& d) { return d.time().minute; }
std::int64_t second_of(const Datetime& d) { return d.time().second; }

CastSpec datetime_int_spec() { return CastSpec::of_kind(ValueKind::Int); }
CastSpec datetime_spec() { return CastSpec::of_kind(ValueKind::Datetime); }
// Return spec shared by the accessors, which yield none instead of failing when the part is
// absent.
CastSpec int_or_none() { return cast_info_union(datetime_int_spec(), CastSpec::of_kind(ValueKind::None)); }
CastSpec str_spec() { return CastSpec::of_kind(ValueKind::Str); }
Value auto_default() { return Value::auto_(); }

constexpr ParamSpec named_int(std::string_view name, std::string_view docs)
{
    // The flags are matched by position: the first is set for parameters read with expect or eat,
    // the second for those read with args.named. The null pointer means no default is declared.
    return {name, docs, &datetime_int_spec, nullptr, false, true, false, false, false};
}

// Names must match the strings datetime_construct passes to args.named. The month's spec is a
// plain integer, so its 1 to 12 limit shows up only when the argument is cast.
constexpr ParamSpec datetime_construct_params[] = {
    named_int("year", "The year of the datetime."),     named_int("month", "The month of the datetime."),
    named_int("day", "The day of the datetime."),       named_int("hour", "The hour of the datetime."),
    named_int("minute", "The minute of the datetime."), named_int("second", "The second of the datetime."),
};
constexpr ParamSpec datetime_self_param{"self", "", &datetime_spec, nullptr, true, false, false, true, false};
constexpr ParamSpec datetime_self_only[] = {datetime_self_param};
// The declared default corresponds to the value_or fallback in today(); change the two together.
constexpr ParamSpec today_params[] = {
    {"offset", "An offset to apply to the current UTC date. If set to `{auto}`, the offset will be the local offset.",
     &describe_of<Smart<std::int64_t>>, &auto_default, false, true, false, false, false}};
// Listed in the order display() consumes them.
constexpr ParamSpec display_params[] = {
    datetime_self_param,
    {"pattern", "The format used to display the datetime.", &describe_of<Smart<DisplayPattern>>, &auto_default, true,
     false, false, false, false}};

const FuncTable today_fn{"today", "Today", "Returns the current date.", {}, today_params, &datetime_spec, &today};
const FuncTable display_fn{"display", "Display", "Displays the datetime in a specified format.", {}, display_params,
                           &str_spec, &display};
// Each accessor instantiation is a separate function with the common signature, so the table can
// hold a plain pointer to it.
const FuncTable year_fn{"year", "Year", "The year if it was specified, or `{none}` for times without a date.", {},
                        datetime_self_only, &int_or_none, &accessor<true, year_of>};
const FuncTable month_fn{"month", "Month", "The month if it was specified, or `{none}` for times without a date.",
                         {}, datetime_self_only, &int_or_none, &accessor<true, month_of>};
const FuncTable weekday_fn{"weekday", "Weekday",
                           "The weekday (counting Monday as 1) or `{none}` for times without a date.", {}, datetime_self_only,
                           &int_or_none, &accessor<true, weekday_of>};
const FuncTable day_fn{"day", "Day", "The day if it was specified, or `{none}` for times without a date.", {},
                       datetime_self_only, &int_or_none, &accessor<true, day_of>};
const FuncTable hour_fn{"hour", "Hour", "The hour if it was specified, or `{none}` for dates without a time.", {},
                        datetime_self_only, &int_or_none, &accessor<false, hour_of>};
const FuncTable minute_fn{"minute", "Minute", "The minute if it was specified, or `{none}` for dates without a time.",
                          {}, datetime_self_only, &int_or_none, &accessor<false, minute_of>};
const FuncTable second_fn{"second", "Second", "The second if it was specified, or `{none}` for dates without a time.",
                          {}, datetime_self_only, &int_or_none, &accessor<false, second_of>};
const FuncTable ordinal_fn{"ordinal", "Ordinal",
                           "The ordinal (day of the year), or `{none}` for times without a date.", {}, datetime_self_only,
                           &int_or_none, &accessor<true, ordinal_of>};

} // namespace

const FuncTable datetime_constructor{"datetime", "Construct",
                                     "Creates a new datetime. You can specify the datetime using a year, month, "
                                     "day, hour, minute, and second.",
                                     {}, datetime_construct_params, &datetime_spec, &datetime_construct};

const Scope& datetime_scope()
{
    // Built on the first call and shared by later ones; initialisation of a local static runs once
    // even with concurrent callers.
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        // A new table becomes part of the scope only when added to this list.
        for (const FuncTable* f : {&today_fn, &display_fn, &year_fn, &month_fn, &weekday_fn, &day_fn, &hour_fn,
                                   &minute_fn, &second_fn, &ordinal_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations
