// transform_elems.hpp - move, rotate, skew, scale and hide: elements that act on one
// body without changing it. The transforms turn it about an origin that folds per axis;
// with `reflow` the layout sees the transformed bounds.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/geometry/angle.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/ratio.hpp"
#include "tessary/geometry/rel.hpp"

#include <variant>

namespace tessary::layout {

// How much scale takes on one axis: a factor, the extent the body should take, or auto
// (the other axis's factor).
struct ScaleAmount {
    // The order of the alternatives matters. With monostate first, a default-made ScaleAmount is
    // auto, which the cast relies on, and the positions 0, 1 and 2 for auto, factor and extent go
    // into the hash.
    std::variant<std::monostate, Ratio, Length> amount;  // monostate: auto

    // Variants compare the held alternative before its value, so a factor never equals a length,
    // and two autos are equal.
    friend bool operator==(const ScaleAmount&, const ScaleAmount&) = default;
};

// The fields that rotate, skew and scale end with: the origin, reflow and the body.
template <typename F>
[[nodiscard]] consteval auto transform_tail(std::string_view body_docs)
{
    // F must have members named origin, reflow and body. Callers append this tuple to their own
    // fields, so its positions depend on what comes before: origin is field 1 in rotate, 2 in skew
    // and 3 in scale. The default origin names both axes, which gives an origin that sets just one
    // axis something to fold with.
    return std::tuple{
        foundations::settable<&F::origin, "origin",
                              [] { return Alignment::both(HAlignment::Center, VAlignment::Horizon); }>(
            "The origin of the transformation."),
        foundations::settable<&F::reflow, "reflow", []() -> bool { return false; }>(
            "Whether the transformation affects the layout."),
        foundations::field<&F::body, "body">(body_docs,
                                             foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
}

// Unlike the elements below, move has no origin and no reflow, so it lists its fields itself
// instead of using transform_tail.
struct MoveElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<Rel> dx;
        foundations::Settable<Rel> dy;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::dx, "dx", []() -> Rel { return Rel{}; }>(
                "The horizontal displacement of the content."),
            foundations::settable<&Fields::dy, "dy", []() -> Rel { return Rel{}; }>(
                "The vertical displacement of the content."),
            foundations::field<&Fields::body, "body">(
                "The content to move.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "MoveElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct RotateElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // Marked positional like the body, and listed before it in `members`. Left out, it is the
        // default Angle{}.
        foundations::Settable<Angle> angle;
        foundations::Settable<Alignment> origin;
        foundations::Settable<bool> reflow;
        foundations::Content body;
        static constexpr auto members = std::tuple_cat(
            std::tuple{
                foundations::settable<&Fields::angle, "angle", [] { return Angle{}; }>(
                    "The amount of rotation.", foundations::FieldFlag::Positional),
            },
            transform_tail<Fields>("The content to rotate."));
    };
    static constexpr std::string_view debug_name = "RotateElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Neither angle is positional, so both are given by name and the body is the one positional field.
// Each has its own default, so one axis can be skewed alone.
struct SkewElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<Angle> ax;
        foundations::Settable<Angle> ay;
        foundations::Settable<Alignment> origin;
        foundations::Settable<bool> reflow;
        foundations::Content body;
        static constexpr auto members = std::tuple_cat(
            std::tuple{
                foundations::settable<&Fields::ax, "ax", [] { return Angle{}; }>("The horizontal skewing angle."),
                foundations::settable<&Fields::ay, "ay", [] { return Angle{}; }>("The vertical skewing angle."),
            },
            transform_tail<Fields>("The content to skew."));
    };
    static constexpr std::string_view debug_name = "SkewElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct ScaleElem {
    // The positional factor fills whichever axis is not named.
    static diag::SourceResult<void> expand_shorthands(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // When not given, this is the factor 1.0, not auto. An axis therefore follows the other
        // one only if auto is asked for.
        foundations::Settable<ScaleAmount> x;
        foundations::Settable<ScaleAmount> y;
        foundations::Settable<Alignment> origin;
        foundations::Settable<bool> reflow;
        foundations::Content body;
        // `factor` is a parameter without a member in Fields: expand_shorthands turns it into x
        // and y. It still takes position 0 in this tuple, which puts x at 1 and y at 2.
        static constexpr auto members = std::tuple_cat(
            std::tuple{
                foundations::parameter<ScaleAmount, "factor", [] { return ScaleAmount{Ratio{1.0}}; }>(
                    "The scaling factor for both axes, as a positional argument.", foundations::FieldFlag::Positional),
                foundations::settable<&Fields::x, "x", [] { return ScaleAmount{Ratio{1.0}}; }>(
                    "The horizontal scaling factor."),
                foundations::settable<&Fields::y, "y", [] { return ScaleAmount{Ratio{1.0}}; }>(
                    "The vertical scaling factor."),
            },
            transform_tail<Fields>("The content to scale."));
    };
    static constexpr std::string_view debug_name = "ScaleElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct HideElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        // The order is tied to hidden_field below: body is 0 and the flag is 1. Putting a field
        // before the flag means changing that constant too. The flag has no member in Fields
        // because it is a style property and not part of the element's own data.
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The content to hide.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::hidden<bool, "#hidden", []() -> bool { return false; }>(
                "Whether the content it styles is hidden: what the hide rule gives its body.")};
    };
    static constexpr std::string_view debug_name = "HideElem";
    // The style-only flag that hides the content it styles.
    static constexpr std::uint8_t hidden_field = 1;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct FieldTraits<layout::ScaleAmount> {
    // The reverse of the cast below: a factor reads back as a ratio, an extent as a length, and
    // what is left as auto. A new alternative in the variant would also fall through to auto
    // unless it gets a branch here.
    [[nodiscard]] static Value to_value(const layout::ScaleAmount& s)
    {
        if (const auto* ratio = std::get_if<layout::Ratio>(&s.amount))
            return Value(*ratio);
        if (const auto* length = std::get_if<layout::Length>(&s.amount))
            return Value(*length);
        return Value::auto_();
    }
    [[nodiscard]] static bool equal(const layout::ScaleAmount& a, const layout::ScaleAmount& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::ScaleAmount& s)
    {
        // The position goes in first so that a factor and a length with the same number feed
        // different data to the hash. For auto it is the whole contribution, as monostate carries
        // no value.
        h.write_u8(static_cast<std::uint8_t>(s.amount.index()));
        if (const auto* ratio = std::get_if<layout::Ratio>(&s.amount))
            FieldTraits<layout::Ratio>::hash(h, *ratio);
        else if (const auto* length = std::get_if<layout::Length>(&s.amount))
            FieldTraits<layout::Length>::hash(h, *length);
    }
    // Writes the alternative's name around the text of its value, in the form Ratio(..) or
    // Length(..), with the inner text left to the traits of that type.
    static void debug(std::string& out, const layout::ScaleAmount& s)
    {
        if (const auto* ratio = std::get_if<layout::Ratio>(&s.amount)) {
            out += "Ratio(";
            FieldTraits<layout::Ratio>::debug(out, *ratio);
        } else if (const auto* length = std::get_if<layout::Length>(&s.amount)) {
            out += "Length(";
            FieldTraits<layout::Length>::debug(out, *length);
        } else {
            out += "Auto";
            // Auto has no opening parenthesis, so it must leave before the shared closing one is
            // added.
            return;
        }
        out += ')';
    }
    [[nodiscard]] static CastSpec describe()
    {
        // The same three kinds that the cast's `is` accepts; the two lists have to change
        // together.
        return cast_info_union({CastSpec::of_kind(ValueKind::Ratio), CastSpec::of_kind(ValueKind::Length),
                                CastSpec::of_kind(ValueKind::Auto)});
    }
};

// A relative length with both parts is no scale amount.
template <>
struct Cast<layout::ScaleAmount> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Ratio) || v.is(ValueKind::Length) || v.is(ValueKind::Auto);
    }
    // Expects a value that `is` has accepted. It has no failure path: any kind other than ratio or
    // length comes out as auto, so a caller that skips the check gets auto instead of an error.
    [[nodiscard]] static diag::HintedResult<layout::ScaleAmount> cast(Value v)
    {
        if (v.is(ValueKind::Ratio))
            return layout::ScaleAmount{v.as_ratio()};
        if (v.is(ValueKind::Length))
            return layout::ScaleAmount{v.as_length()};
        // The empty braces pick the variant's first alternative, monostate, which stands for auto.
        return layout::ScaleAmount{};
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::ScaleAmount>::describe(); }
};

} // namespace tessary::foundations
