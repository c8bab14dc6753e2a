// cancel_elem.hpp - cancel: a diagonal line, or two crossing ones, over part of an
// equation, to show that a term is eliminated.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/geometry/angle.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/visualize/stroke_field.hpp"

namespace tessary::math {

// The angle of the line: a fixed angle, or a function given the default angle that
// returns the one to use.
struct CancelAngle {
    std::optional<layout::Angle> angle;  // set unless `func` is
    // A default-built value has both members empty, so code that makes one fills exactly one of
    // them. Equality compares both, so a fixed angle never equals a function, even one that would
    // return that same angle.
    std::optional<foundations::Func> func;
    friend bool operator==(const CancelAngle&, const CancelAngle&) = default;
};

// Thickness 0.5pt; every other part left to the stroke resolution.
[[nodiscard]] visualize::StrokeValue cancel_stroke_default();

// Only `body` is required. The other five are Settable, so the record can tell a value given on
// the element from one left to the styles; `get_cancel_settings` turns them into plain values.
struct CancelElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        // The default is 100% plus 3pt: over an element whose diagonal is 20pt, the line is 23pt
        // long.
        foundations::Settable<layout::Rel> length;
        foundations::Settable<bool> inverted;
        foundations::Settable<bool> cross;
        foundations::Settable<foundations::Smart<CancelAngle>> angle;
        foundations::Settable<visualize::StrokeValue> stroke;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The content over which the line should be placed.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::length, "length",
                                  [] { return layout::Rel{layout::Ratio{1.0}, layout::Length::from_pt(3.0)}; }>(
                "The length of the line, relative to the length of the diagonal spanning the whole element."),
            foundations::settable<&Fields::inverted, "inverted", [] { return false; }>(
                "Whether the cancel line should be inverted (flipped along the y-axis)."),
            foundations::settable<&Fields::cross, "cross", [] { return false; }>(
                "Whether two opposing cancel lines should be drawn, forming a cross over the element."),
            foundations::settable<&Fields::angle, "angle", [] { return foundations::Smart<CancelAngle>(); }>(
                "How much to rotate the cancel line."),
            foundations::settable<&Fields::stroke, "stroke", &cancel_stroke_default>(
                "How to stroke the cancel line.")};
    };
    static constexpr std::string_view debug_name = "CancelElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// No Settable is left here: each member already holds the value to use, so a reader need not
// consult the style chain again.
struct CancelSettings {
    layout::Rel length;
    bool inverted = false;
    bool cross = false;
    foundations::Smart<CancelAngle> angle;
    visualize::StrokeValue stroke;  // folded over the chain's and the default
};
// Because strokes fold, a cancel that sets only a paint keeps the thickness from the chain, or
// 0.5pt from `cancel_stroke_default` when no rule sets one.
[[nodiscard]] CancelSettings get_cancel_settings(const foundations::Content& cancel, const foundations::StyleChain& styles);

} // namespace tessary::math

namespace tessary::foundations {

// This specialization and the one below must be declared before anything instantiates the primary
// template for CancelAngle, which is why they stand in the same header as the type.
template <>
struct Cast<math::CancelAngle> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    // Takes the value over and reports a failure through the result, while `is` only looks at the
    // value and cannot throw.
    [[nodiscard]] static diag::HintedResult<math::CancelAngle> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<math::CancelAngle> {
    [[nodiscard]] static Value to_value(const math::CancelAngle& a);
    [[nodiscard]] static bool equal(const math::CancelAngle& a, const math::CancelAngle& b) { return a == b; }
    // Must agree with `equal`: two angles that compare equal have to feed the hasher the same
    // bytes, so a member added to CancelAngle has to be considered here too.
    static void hash(platform::memo::SipHasher& h, const math::CancelAngle& a);
    static void debug(std::string& out, const math::CancelAngle& a);
    [[nodiscard]] static CastSpec describe() { return Cast<math::CancelAngle>::describe(); }
};

} // namespace tessary::foundations
