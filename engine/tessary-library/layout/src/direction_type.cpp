// direction_type.cpp - the direction type: its values, its record and its methods.
#include "tessary/layout/direction_value.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/scope.hpp"
#include "tessary/layout/alignment_value.hpp"

#include <memory>

namespace tessary::layout {

namespace fnd = tessary::foundations;

namespace {

// Makes directions available to scripts as dynamic values with a type, named constants and
// methods. A direction is wrapped in an immutable payload, and the reverse function unwraps it or
// reports that the value is something else. The methods take their arguments by name, compute with
// the plain direction helpers and wrap the result again. The type table leads to the scope, which
// is built once and holds both the four constants and the method records.
class DirectionPayload final : public fnd::DynPayload {
public:
    explicit DirectionPayload(Direction direction) noexcept : m_direction(direction) {}
    [[nodiscard]] Direction direction() const noexcept { return m_direction; }
    [[nodiscard]] const fnd::TypeTable& type() const noexcept override { return direction_type(); }
    [[nodiscard]] std::string repr() const override { return std::string(direction_name(m_direction)); }
    [[nodiscard]] std::optional<std::string> debug() const override
    {
        // The debug name comes from a function of its own and is separate from the name that
        // scripts see in the repr.
        return std::string(direction_debug_name(m_direction));
    }
    [[nodiscard]] bool equal(const DynPayload& other) const noexcept override
    {
        // The other payload may be of any dynamic type, so the cast can give null, which counts as
        // unequal and is no error.
        const auto* o = dynamic_cast<const DirectionPayload*>(&other);
        return o != nullptr && o->m_direction == m_direction;
    }
    void hash(platform::memo::SipHasher& hasher) const override
    {
        // One byte of the enumerator is enough, as equality looks at nothing else.
        hasher.write_u8(static_cast<std::uint8_t>(m_direction));
    }

private:
    Direction m_direction;
};

// Shared front of the methods that work on a direction: it takes `self` out of the arguments,
// returns the error if that fails, and otherwise hands the plain direction to the callback.
template <typename F>
diag::SourceResult<fnd::Value> on_self(fnd::Arguments& args, F f)
{
    Direction self = TESSARY_TRY(args.expect<Direction>("self"));
    return f(self);
}

diag::SourceResult<fnd::Value> start_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    // The result is an alignment value and not a direction, which is why the record of this method
    // names the alignment spec as its return type.
    return on_self(args, [](Direction d) { return alignment_value(direction_start(d)); });
}

diag::SourceResult<fnd::Value> end_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    return on_self(args, [](Direction d) { return alignment_value(direction_end(d)); });
}

diag::SourceResult<fnd::Value> inv_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    return on_self(args, [](Direction d) { return direction_value(direction_inv(d)); });
}

diag::SourceResult<fnd::Value> axis_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    // Gives the axis as a string. The names must stay the two that the axis spec lists as possible
    // results.
    return on_self(args, [](Direction d) { return fnd::Value(fnd::Str(axis_name(direction_axis(d)))); });
}

diag::SourceResult<fnd::Value> sign_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    // The result is 1 or -1 and never 0, so a script can multiply a length by it.
    return on_self(args, [](Direction d) { return fnd::Value(std::int64_t{direction_is_positive(d) ? 1 : -1}); });
}

// The mapping from side to direction is a template argument, so `from` and `to` share this body
// while each still gets a plain function pointer for its record.
template <Direction (*Of)(Side)>
diag::SourceResult<fnd::Value> side_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    // Reading the argument as a side does the checking: a value that does not cast to one ends
    // here with the error.
    Side side = TESSARY_TRY(args.expect<Side>("side"));
    return direction_value(Of(side));
}

// These specs are functions so that the parameter records can be constant: a record stores only
// the address, and the type table is fetched when the spec is asked for.
fnd::CastSpec direction_spec() { return fnd::CastSpec::of_type(direction_type()); }
fnd::CastSpec alignment_spec() { return fnd::CastSpec::of_type(alignment_type()); }
fnd::CastSpec int_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Int); }
fnd::CastSpec axis_spec()
{
    // The union of two single string values describes the result more closely than the string type
    // would.
    return fnd::cast_info_union(fnd::CastSpec::one_value(fnd::Value(fnd::Str("horizontal")), ""),
                                fnd::CastSpec::one_value(fnd::Value(fnd::Str("vertical")), ""));
}

// The name is the one that the shared helper asks the arguments for, so the two must change
// together.
constexpr fnd::ParamSpec self_param[] = {{"self", "", &direction_spec, nullptr, true, false, false, true, false}};
// Described as an alignment, since that is what a script passes; the method body then narrows it
// to a side.
constexpr fnd::ParamSpec side_param[] = {{"side", "", &alignment_spec, nullptr, true, false, false, true, false}};

// The docs' examples: a method called on each direction, or with each side.
#define TESSARY_ON_EACH_DIRECTION(m) \
    "\n\n```example\n#ltr." m "() \\\n#rtl." m "() \\\n#ttb." m "() \\\n#btt." m "()\n```"
// The macro takes a string literal, which is joined with its neighbours at compile time, so a
// variable cannot be passed.
#define TESSARY_ON_EACH_SIDE(m)                                                                         \
    "\n\n```example\n#direction." m "(left) \\\n#direction." m "(right) \\\n#direction." m "(top) \\\n" \
    "#direction." m "(bottom)\n```"

// Takes only the side and no `self`, so it is called on the type, as in `direction.from(left)`.
const fnd::FuncTable from_fn{"from", "From", "Returns a direction from a starting point." TESSARY_ON_EACH_SIDE("from"),
                             {}, side_param, &direction_spec, &side_impl<&direction_from>};
const fnd::FuncTable to_fn{"to", "To", "Returns a direction from an end point." TESSARY_ON_EACH_SIDE("to"),
                           {}, side_param, &direction_spec, &side_impl<&direction_to>};
const fnd::FuncTable axis_fn{"axis", "Axis",
                             "The axis this direction belongs to, either `{\"horizontal\"}` or `{\"vertical\"}`."
                             "\n\n```example\n#ltr.axis() \\\n#ttb.axis()\n```",
                             {}, self_param, &axis_spec, &axis_impl};
const fnd::FuncTable sign_fn{"sign", "Sign",
                             "The corresponding sign, for use in calculations." TESSARY_ON_EACH_DIRECTION("sign"),
                             {}, self_param, &int_spec, &sign_impl};
const fnd::FuncTable start_fn{"start", "Start",
                              "The start point of this direction, as an alignment." TESSARY_ON_EACH_DIRECTION("start"),
                              {}, self_param, &alignment_spec, &start_impl};
const fnd::FuncTable end_fn{"end", "End",
                            "The end point of this direction, as an alignment." TESSARY_ON_EACH_DIRECTION("end"),
                            {}, self_param, &alignment_spec, &end_impl};
const fnd::FuncTable inv_fn{"inv", "Inverse", "The inverse direction." TESSARY_ON_EACH_DIRECTION("inv"),
                            {}, self_param, &direction_spec, &inv_impl};

#undef TESSARY_ON_EACH_DIRECTION
#undef TESSARY_ON_EACH_SIDE

} // namespace

const fnd::TypeTable& direction_type() noexcept
{
    // Holds the address of the scope function and not a scope, so making the table does not build
    // the scope. Callers get a reference to the same table each time.
    static const fnd::TypeTable table{
        "direction", "direction", "Direction",
        "The four directions into which content can be laid out.\n\nPossible values are:\n- `{ltr}`: Left to right."
        "\n- `{rtl}`: Right to left.\n- `{ttb}`: Top to bottom.\n- `{btt}`: Bottom to top.",
        nullptr, &direction_scope};
    return table;
}

const fnd::Scope& direction_scope()
{
    // Built on the first call and constant afterwards; the language makes this initialization run
    // once even when threads race for it.
    static const fnd::Scope scope = [] {
        fnd::Scope s;
        // Each constant is bound under the name that its repr prints, so printed text such as
        // `ltr` can be read back as the same direction.
        for (Direction d : {Direction::Ltr, Direction::Rtl, Direction::Ttb, Direction::Btt})
            s.define(fnd::Str(direction_name(d)), direction_value(d));
        // A method record that is missing from this list cannot be found through the scope, even
        // if it is defined above.
        for (const fnd::FuncTable* f : {&from_fn, &to_fn, &axis_fn, &sign_fn, &start_fn, &end_fn, &inv_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

fnd::Value direction_value(Direction direction)
{
    // The payload is const and held by a shared pointer, so copies of the value can share it
    // without one changing another.
    return fnd::Value(fnd::DynValue(std::make_shared<const DirectionPayload>(direction)));
}

std::optional<Direction> value_direction(const fnd::Value& value) noexcept
{
    // The kind is tested first because only a dynamic value has a payload to look at.
    if (!value.is(fnd::ValueKind::Dyn))
        return std::nullopt;
    // Other types are dynamic values too; for those the downcast gives null and the caller gets
    // nullopt.
    const auto* payload = value.as_dyn().downcast<DirectionPayload>();
    return payload != nullptr ? std::optional(payload->direction()) : std::nullopt;
}

} // namespace tessary::layout
