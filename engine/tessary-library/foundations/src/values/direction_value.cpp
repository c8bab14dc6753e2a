// direction_value.cpp - the direction type: its values, its record and its methods.
#include "tessary/foundations/values/direction_value.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

using layout::Direction;
using layout::Side;

namespace {

// Makes the four layout directions usable in scripts, as named values with methods. Methods that
// start from a direction share one helper, which reads `self` and passes it to a small lambda;
// `from` and `to` start from a side and share one template instead. The results go back as
// directions, alignments, strings or integers. The type table leads to the scope that holds the
// direction names and the methods, and value_direction unpacks a direction from a dynamic value
// again.
template <typename F>
diag::SourceResult<Value> on_self(Arguments& args, F f)
{
    Direction self = TESSARY_TRY(args.expect<Direction>("self"));
    return f(self);
}

// The result is an alignment, not a direction: `ltr` starts at `left` and ends at `right`.
diag::SourceResult<Value> start_impl(EngineContext&, Arguments& args)
{
    return on_self(args, [](Direction d) { return alignment_value(direction_start(d)); });
}

diag::SourceResult<Value> end_impl(EngineContext&, Arguments& args)
{
    return on_self(args, [](Direction d) { return alignment_value(direction_end(d)); });
}

// Stays within the type, so calls can be chained: `ltr.inv()` is `rtl`, and inverting that gives
// `ltr` again.
diag::SourceResult<Value> inv_impl(EngineContext&, Arguments& args)
{
    return on_self(args, [](Direction d) { return direction_value(direction_inv(d)); });
}

diag::SourceResult<Value> axis_impl(EngineContext&, Arguments& args)
{
    return on_self(args, [](Direction d) { return Value(Str(axis_name(direction_axis(d)))); });
}

diag::SourceResult<Value> sign_impl(EngineContext&, Arguments& args)
{
    // The braces spell out a 64-bit integer, so the script receives an integer and not a boolean
    // or a float.
    return on_self(args, [](Direction d) { return Value(std::int64_t{direction_is_positive(d) ? 1 : -1}); });
}

// The layout function is a template argument because FuncTable stores a plain function pointer,
// which cannot carry extra data. Each instance therefore has its own address: with direction_from,
// `left` gives `ltr`; with direction_to, it gives `rtl`.
template <Direction (*Of)(Side)>
diag::SourceResult<Value> side_impl(EngineContext&, Arguments& args)
{
    Side side = TESSARY_TRY(args.expect<Side>("side"));
    return direction_value(Of(side));
}

CastSpec direction_spec() { return CastSpec::of_type(direction_type()); }
CastSpec direction_value_alignment_spec() { return CastSpec::of_type(alignment_type()); }
CastSpec direction_value_int_spec() { return CastSpec::of_kind(ValueKind::Int); }
// The two strings must stay equal to what axis_name yields, since they describe the possible
// results of axis().
CastSpec direction_value_axis_spec()
{
    return cast_info_union(CastSpec::one_value(Value(Str("horizontal")), ""),
                           CastSpec::one_value(Value(Str("vertical")), ""));
}

constexpr ParamSpec direction_value_self_param[] = {{"self", "", &direction_spec, nullptr, true, false, false, true, false}};
constexpr ParamSpec side_param[] = {{"side", "", &direction_value_alignment_spec, nullptr, true, false, false, true, false}};

// The docs' examples: a method called on each direction, or with each side.
#define TESSARY_ON_EACH_DIRECTION(m) \
    "\n\n```example\n#ltr." m "() \\\n#rtl." m "() \\\n#ttb." m "() \\\n#btt." m "()\n```"
// A macro and not a function, because its text is joined to the neighbouring string literals at
// compile time. `m` must therefore be a string literal itself.
#define TESSARY_ON_EACH_SIDE(m)                                                                         \
    "\n\n```example\n#direction." m "(left) \\\n#direction." m "(right) \\\n#direction." m "(top) \\\n" \
    "#direction." m "(bottom)\n```"

// No comma stands between the description and the macro: the two form a single string, and a comma
// would shift every later field of the table.
const FuncTable from_fn{"from", "From", "Returns a direction from a starting point." TESSARY_ON_EACH_SIDE("from"),
                        {}, side_param, &direction_spec, &side_impl<&layout::direction_from>};
const FuncTable to_fn{"to", "To", "Returns a direction from an end point." TESSARY_ON_EACH_SIDE("to"),
                      {}, side_param, &direction_spec, &side_impl<&layout::direction_to>};
const FuncTable direction_value_axis_fn{"axis", "Axis",
                        "The axis this direction belongs to, either `{\"horizontal\"}` or `{\"vertical\"}`."
                        "\n\n```example\n#ltr.axis() \\\n#ttb.axis()\n```",
                        {}, direction_value_self_param, &direction_value_axis_spec, &axis_impl};
const FuncTable sign_fn{"sign", "Sign",
                        "The corresponding sign, for use in calculations." TESSARY_ON_EACH_DIRECTION("sign"),
                        {}, direction_value_self_param, &direction_value_int_spec, &sign_impl};
const FuncTable start_fn{"start", "Start",
                         "The start point of this direction, as an alignment." TESSARY_ON_EACH_DIRECTION("start"),
                         {}, direction_value_self_param, &direction_value_alignment_spec, &start_impl};
const FuncTable end_fn{"end", "End",
                       "The end point of this direction, as an alignment." TESSARY_ON_EACH_DIRECTION("end"),
                       {}, direction_value_self_param, &direction_value_alignment_spec, &end_impl};
const FuncTable direction_value_inv_fn{"inv", "Inverse", "The inverse direction." TESSARY_ON_EACH_DIRECTION("inv"),
                       {}, direction_value_self_param, &direction_spec, &inv_impl};

#undef TESSARY_ON_EACH_DIRECTION
#undef TESSARY_ON_EACH_SIDE

} // namespace

// The table holds the address of direction_scope, not the scope itself. Creating the table thus
// does not build the scope, whose entries are themselves directions.
const TypeTable& direction_type() noexcept
{
    static const TypeTable table{
        "direction", "direction", "Direction",
        "The four directions into which content can be laid out.\n\nPossible values are:\n- `{ltr}`: Left to right."
        "\n- `{rtl}`: Right to left.\n- `{ttb}`: Top to bottom.\n- `{btt}`: Bottom to top.",
        nullptr, &direction_scope};
    return table;
}

// Built once, on first use, and shared by all callers through the returned reference.
const Scope& direction_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        // Each direction is defined under its own name, which is what makes `direction.ltr`
        // resolve.
        for (Direction d : {Direction::Ltr, Direction::Rtl, Direction::Ttb, Direction::Btt})
            s.define(Str(direction_name(d)), direction_value(d));
        // Every method table has to appear in this list to be reachable from a direction value.
        for (const FuncTable* f : {&from_fn, &to_fn, &direction_value_axis_fn, &sign_fn, &start_fn, &end_fn, &direction_value_inv_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

// Gives an empty optional both for values that are not dynamic and for dynamic values of another
// type, so callers need no test beforehand. The kind is checked first because as_dyn is meant for
// dynamic values only.
std::optional<Direction> value_direction(const Value& value) noexcept
{
    if (!value.is(ValueKind::Dyn))
        return std::nullopt;
    const auto* direction = value.as_dyn().get<Direction>();
    return direction != nullptr ? std::optional(*direction) : std::nullopt;
}

void DynTraits<Direction>::hash(Direction d, platform::memo::SipHasher& hasher)
{
    // One byte is enough for the four enumerators. The hash follows their numeric values, so
    // renumbering them changes it.
    hasher.write_u8(static_cast<std::uint8_t>(d));
}

} // namespace tessary::foundations
