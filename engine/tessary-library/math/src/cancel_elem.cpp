// cancel_elem.cpp - the cancel element's table, the cast of its angle, and its settings.
#include "tessary/math/cancel_elem.hpp"

#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/values/repr.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

// Supplies the cancel element: its default stroke, its tables, a getter for its resolved settings,
// and the conversion of its angle from and to a Value. A CancelAngle holds either a fixed angle or
// a function, and the cast fills exactly one of the two. The field traits rely on that when they
// turn the setting back into a Value, which is also the form they hash and print.
visualize::StrokeValue cancel_stroke_default()
{
    visualize::StrokeValue stroke;
    stroke.thickness = layout::Length::from_pt(0.5);
    return stroke;
}

constexpr fnd::FieldTableOf<CancelElem::Fields> CancelElem::fields = fnd::field_table<CancelElem>();

namespace {

constexpr fnd::ElementTable cancel_make_table()
{
    fnd::ElementTable t =
        fnd::declared_element_table<CancelElem>("cancel", "Cancel", "Displays a diagonal line over a part of an equation.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::MathOnly>;
    return t;
}

} // namespace

constinit const fnd::ElementTable CancelElem::table = cancel_make_table();

// Resolves all five settings against the element and the style chain in one go. The initialiser is
// positional, so its order is that of the members of CancelSettings.
CancelSettings get_cancel_settings(const fnd::Content& cancel, const fnd::StyleChain& styles)
{
    return CancelSettings{fnd::get_field<CancelElem, "length">(cancel, styles),
                          fnd::get_field<CancelElem, "inverted">(cancel, styles),
                          fnd::get_field<CancelElem, "cross">(cancel, styles),
                          fnd::get_field<CancelElem, "angle">(cancel, styles),
                          fnd::get_field<CancelElem, "stroke">(cancel, styles)};
}

} // namespace tessary::math

namespace tessary::foundations {

bool Cast<math::CancelAngle>::is(const Value& v) noexcept
{
    return v.is(ValueKind::Angle) || v.is(ValueKind::Function) || v.is(ValueKind::Type) || v.is(ValueKind::Symbol);
}

// An angle, or what makes a function (a function, a type or a symbol).
diag::HintedResult<math::CancelAngle> Cast<math::CancelAngle>::cast(Value v)
{
    if (v.is(ValueKind::Angle))
        return math::CancelAngle{v.as_angle(), std::nullopt};
    // Angles have already returned above, so only functions, types and symbols get here. The
    // conversion to a function can still fail, and its error is then passed on.
    if (is(v))
        return math::CancelAngle{std::nullopt, TESSARY_TRY(func_from_value(std::move(v)))};
    return std::unexpected(cast_info_error(Cast<Smart<math::CancelAngle>>::describe(), v));
}

// Types and symbols are accepted but not listed, since the cast turns them into functions.
CastSpec Cast<math::CancelAngle>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Angle), CastSpec::of_kind(ValueKind::Function));
}

// The function wins when present; otherwise the angle must be set, as it is dereferenced without a
// test.
Value FieldTraits<math::CancelAngle>::to_value(const math::CancelAngle& a)
{
    return a.func ? Value(*a.func) : Value(*a.angle);
}

void FieldTraits<math::CancelAngle>::hash(platform::memo::SipHasher& h, const math::CancelAngle& a)
{
    value_hash(h, to_value(a));
}

void FieldTraits<math::CancelAngle>::debug(std::string& out, const math::CancelAngle& a)
{
    out += value_debug(to_value(a));
}

} // namespace tessary::foundations
