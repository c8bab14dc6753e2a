// alignment_value.cpp - the alignment type's record and the text forms and hash of its values.
#include "tessary/foundations/values/alignment_value.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/type_table.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

// Gives layout alignments their script side: a type record, the `axis` and `inv` methods, field
// access, checked narrowing to one axis, debug text and a hash. An alignment carries a horizontal
// part, a vertical part or both, and the code mostly branches on which of x() and y() is present.
// The script methods take `self` out of the arguments, work on the plain layout value and wrap the
// result as a Value again. The type record and the scope are function-local statics built on first
// use; the record holds only the address of alignment_scope().
const TypeTable& alignment_type() noexcept
{
    static const TypeTable table{
        "alignment", "alignment", "Alignment",
        "Where to align something along an axis. Horizontal alignments are `start`, `left`, `center`, `right` "
        "and `end`; vertical alignments are `top`, `horizon` and `bottom`.",
        nullptr, &alignment_scope};
    return table;
}

std::optional<layout::Alignment> value_alignment(const Value& value) noexcept
{
    if (!value.is(ValueKind::Dyn))
        return std::nullopt;
    const auto* alignment = value.as_dyn().get<layout::Alignment>();
    return alignment != nullptr ? std::optional(*alignment) : std::nullopt;
}

namespace {

CastSpec alignment_spec() { return CastSpec::of_type(alignment_type()); }
CastSpec axis_spec()
{
    // Lists the three results axis_call() can give, so the two must change together.
    return cast_info_union({CastSpec::one_value(Value("horizontal"), "The horizontal axis."),
                            CastSpec::one_value(Value("vertical"), "The vertical axis."),
                            CastSpec::of_kind(ValueKind::None)});
}

diag::SourceResult<Value> inv_call(EngineContext&, Arguments& args)
{
    return alignment_value(alignment_inv(TESSARY_TRY(args.expect<layout::Alignment>("self"))));
}

diag::SourceResult<Value> axis_call(EngineContext&, Arguments& args)
{
    layout::Alignment self = TESSARY_TRY(args.expect<layout::Alignment>("self"));
    // An alignment on both axes belongs to neither one, so the answer is none. This test has to
    // come first: the next return looks at x() alone and would call `left + top` horizontal.
    if (self.x() && self.y())
        return Value();
    return Value(self.x() ? "horizontal" : "vertical");
}

constexpr ParamSpec alignment_value_self_only[] = {{"self", "", &alignment_spec, nullptr, true, false, false, true, false}};

const FuncTable axis_fn{"axis", "Axis", "The axis this alignment belongs to: `horizontal`, `vertical`, or none for an "
                        "alignment on both axes.",
                        {}, alignment_value_self_only, &axis_spec, &axis_call};
const FuncTable inv_fn{"inv", "Inverse",
                       "The inverse alignment: `start` and `end`, `left` and `right`, `top` and `bottom` swap; "
                       "`center` and `horizon` stay.",
                       {}, alignment_value_self_only, &alignment_spec, &inv_call};

} // namespace

const Scope& alignment_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        s.define_func(axis_fn);
        s.define_func(inv_fn);
        return s;
    }();
    return scope;
}

layout::Alignment alignment_inv(layout::Alignment alignment) noexcept
{
    // Mirrors by subtracting from the highest enumerator, which works because the values are
    // numbered symmetrically around the middle: Left is 1 and becomes 3, Right, while Center is 2
    // and stays 2. A new or reordered enumerator would break this.
    auto h = [](layout::HAlignment x) { return static_cast<layout::HAlignment>(4 - static_cast<int>(x)); };
    // The same with three values: Top, 0, becomes 2, Bottom, and Horizon, 1, maps to itself.
    auto v = [](layout::VAlignment y) { return static_cast<layout::VAlignment>(2 - static_cast<int>(y)); };
    if (alignment.x() && alignment.y())
        return layout::Alignment::both(h(*alignment.x()), v(*alignment.y()));
    if (alignment.x())
        return layout::Alignment::horizontal(h(*alignment.x()));
    // Reached only without a horizontal part. y() is read unchecked here, which relies on an
    // alignment having at least one part.
    return layout::Alignment::vertical(v(*alignment.y()));
}

// A known field whose part is absent gives none, so `top.x` is none; only a name other than "x"
// and "y" is an error.
diag::StrResult<Value> alignment_field(layout::Alignment alignment, std::string_view name)
{
    if (name == "x")
        return alignment.x() ? alignment_value(layout::Alignment::horizontal(*alignment.x())) : Value();
    if (name == "y")
        return alignment.y() ? alignment_value(layout::Alignment::vertical(*alignment.y())) : Value();
    return std::unexpected(utils::SharedText("alignment does not contain field \"" + std::string(name) + "\""));
}

namespace {

diag::HintedString wrong_alignment(std::string_view expected, layout::Alignment found)
{
    return diag::HintedString(utils::SharedText("expected " + std::string(expected) + ", found " + found.repr()));
}

constexpr std::string_view any_horizontal = "`start`, `left`, `center`, `right`, or `end`";
constexpr std::string_view any_vertical = "`top`, `horizon`, or `bottom`";

} // namespace

// Accepts a purely horizontal alignment. One with both parts is refused rather than stripped of
// its vertical part, and the message quotes it in full.
diag::HintedResult<layout::HAlignment> alignment_to_horizontal(layout::Alignment alignment)
{
    if (alignment.x() && !alignment.y())
        return *alignment.x();
    return std::unexpected(wrong_alignment(any_horizontal, alignment));
}

diag::HintedResult<layout::VAlignment> alignment_to_vertical(layout::Alignment alignment)
{
    if (alignment.y() && !alignment.x())
        return *alignment.y();
    return std::unexpected(wrong_alignment(any_vertical, alignment));
}

diag::HintedResult<OuterHAlignment> alignment_to_outer_horizontal(layout::Alignment alignment)
{
    // The short-circuit order matters: x() is known to be present before it is dereferenced for
    // the Center test.
    if (alignment.x() && !alignment.y() && *alignment.x() != layout::HAlignment::Center)
        return OuterHAlignment{*alignment.x()};
    return std::unexpected(wrong_alignment("`start`, `left`, `right`, or `end`", alignment));
}

diag::HintedResult<OuterVAlignment> alignment_to_outer_vertical(layout::Alignment alignment)
{
    if (alignment.y() && !alignment.x() && *alignment.y() != layout::VAlignment::Horizon)
        return OuterVAlignment{*alignment.y()};
    return std::unexpected(wrong_alignment("`top` or `bottom`", alignment));
}

namespace {

// Indexed by the enumerator's integer value in debug(), so the order of the names must follow the
// enums.
constexpr std::string_view h_debug[] = {"Start", "Left", "Center", "Right", "End"};
constexpr std::string_view v_debug[] = {"Top", "Horizon", "Bottom"};

} // namespace

// "H(Center)", "V(Top)", "Both(Center, Horizon)".
void DynTraits<layout::Alignment>::debug(layout::Alignment alignment, std::string& out)
{
    const auto x = alignment.x();
    const auto y = alignment.y();
    out += x && y ? "Both(" : x ? "H(" : "V(";
    if (x)
        out += h_debug[static_cast<std::size_t>(*x)];
    if (x && y)
        out += ", ";
    if (y)
        out += v_debug[static_cast<std::size_t>(*y)];
    out += ')';
}

void DynTraits<layout::Alignment>::hash(layout::Alignment alignment, platform::memo::SipHasher& hasher)
{
    // An absent component is fed as a value no component has.
    hasher.write_u8(alignment.x() ? static_cast<std::uint8_t>(*alignment.x()) : 0xff);
    // Both bytes are written in every case and in this order. `start` alone feeds 0 then 0xff and
    // `top` alone 0xff then 0; skipping the absent part would give both the same single byte.
    hasher.write_u8(alignment.y() ? static_cast<std::uint8_t>(*alignment.y()) : 0xff);
}

} // namespace tessary::foundations
