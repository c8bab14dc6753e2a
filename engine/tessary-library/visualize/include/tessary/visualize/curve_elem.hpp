// curve_elem.hpp - curve: a vector shape drawn by pen commands, each an element of its
// own in the curve's scope (move, line, quad, cubic, close).
//
// A move starts a new component at its point; a line, quadratic or cubic segment draws
// from the pen to its end point; a close draws back to the component's start. With
// `relative` set, a command's points count from the point where the previous one ended.
#pragma once

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/visualize/shape_fields.hpp"

#include <cstdint>
#include <vector>

namespace tessary::visualize {

// How `curve.close` closes: smoothly, through the control point opposite the start point,
// or with a straight line.
enum class CloseMode : std::uint8_t { Smooth, Straight };

// One pen command of a curve: the content of one of the five command elements, with the
// kind that tells which.
struct CurveComponent {
    // The hash of a component feeds the numeric value of its kind, so reordering these enumerators
    // changes hashes even though no curve has changed.
    enum class Kind : std::uint8_t { Move, Line, Quad, Cubic, Close };

    // Must agree with the element held in `content`. Equality and hashing read both members, while
    // conversion to a value and the debug text read only `content`, so a wrong kind would make two
    // components differ that print alike.
    Kind kind = Kind::Move;
    foundations::Content content;
};

inline constexpr const char* curve_component_message = "expecting a curve element";

// The curve itself holds only paint settings and the list of commands; the geometry sits in the
// five command elements below, each of which has its own field table and element table.
struct CurveElem {
    struct Fields {
        // With this attribute an empty marker type need not take storage of its own, so it does
        // not have to enlarge the record. As the first member of an aggregate it also takes the
        // first place in a brace initializer.
        [[no_unique_address]] foundations::ByName by_name{};
        // An empty optional means no fill and is also the default, so a curve is filled only when
        // a paint is given.
        foundations::Settable<std::optional<Paint>> fill;
        // Matters when components overlap. Under the default, NonZero, an inner loop drawn in the
        // same direction as the outer one has a winding number of 2 and is filled; drawn in the
        // opposite direction it has 0 and leaves a hole.
        foundations::Settable<FillRule> fill_rule;
        // An `auto` stroke cannot be resolved from this field alone: it becomes 1pt black only if
        // `fill` is empty, so code that reads the stroke has to look at the fill too.
        foundations::Settable<ShapeStroke> stroke;
        // The order is the drawing order. A command may depend on the one before it, for the pen
        // position, a relative point or a mirrored control point, so removing or reordering an
        // entry can move those after it.
        std::vector<CurveComponent> components;
        // Ties each member to its script name, default and documentation; the script name may
        // differ from the C++ one, as `fill-rule` does for `fill_rule`. The tuple has to stand
        // after the members, because its initializer can name only what is already declared.
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::fill, "fill", [] { return std::optional<Paint>{}; }>(
                "How to fill the curve.\n\nWhen setting a fill, the default stroke disappears. To create a curve "
                "with both fill and stroke, you have to configure both."),
            foundations::settable<&Fields::fill_rule, "fill-rule", [] { return FillRule::NonZero; }>(
                "The drawing rule used to fill the curve."),
            foundations::settable<&Fields::stroke, "stroke", [] { return ShapeStroke{}; }>(
                "How to [stroke] the curve.\n\nCan be set to `{none}` to disable the stroke or to `{auto}` for a "
                "stroke of `{1pt}` black if and only if no fill is given."),
            foundations::field<&Fields::components, "components">(
                "The components of the curve, in the form of moves, line and Bézier segment, and closes.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required | foundations::FieldFlag::Variadic)};
    };
    static constexpr std::string_view debug_name = "CurveElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// With `relative` set and the previous command ending at (10pt, 20pt), a `start` of (5pt, 0pt)
// begins the component at (15pt, 20pt); without it, the component begins at (5pt, 0pt).
struct CurveMove {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        layout::RelPoint start;
        foundations::Settable<bool> relative;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::start, "start">("The starting point for the new component.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::relative, "relative", []() -> bool { return false; }>(
                "Whether the coordinates are relative to the previous point.")};
    };
    static constexpr std::string_view debug_name = "CurveMove";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct CurveLine {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        layout::RelPoint end;
        foundations::Settable<bool> relative;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::end, "end">("The point at which the line shall end.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::relative, "relative", []() -> bool { return false; }>(
                "Whether the coordinates are relative to the previous point.")};
    };
    static constexpr std::string_view debug_name = "CurveLine";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// `control`: auto mirrors the previous quadratic segment's control point; none puts it
// at the end point (a straight segment).
struct CurveQuad {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // Three states in one field: auto, none inside the Smart, or a point inside both. The
        // field is required, so a script has to write `auto` or `none` rather than leave the
        // control point out.
        foundations::Smart<std::optional<layout::RelPoint>> control;
        layout::RelPoint end;
        foundations::Settable<bool> relative;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::control, "control">(
                "The control point of the quadratic Bézier curve.\n\n- If `{auto}` and this segment follows "
                "another quadratic Bézier curve, the previous control point will be mirrored.\n- If `{none}`, the "
                "control point defaults to `end`, and the curve will be a straight line.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::end, "end">("The point at which the segment shall end.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::relative, "relative", []() -> bool { return false; }>(
                "Whether the coordinates are relative to the previous point.")};
    };
    static constexpr std::string_view debug_name = "CurveQuad";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// `control_start`: none for no first control point, auto to mirror the previous cubic
// segment's last one; `control_end`: none for no end control point.
struct CurveCubic {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // The nesting is the reverse of that in `CurveQuad::control`: here none is the empty outer
        // optional, and auto is a state of the Smart within it. Test the optional before reading
        // the Smart.
        std::optional<foundations::Smart<layout::RelPoint>> control_start;
        // Has no auto state, unlike `control_start`: only the start side can continue from a
        // previous segment.
        std::optional<layout::RelPoint> control_end;
        layout::RelPoint end;
        foundations::Settable<bool> relative;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::control_start, "control-start">(
                "The control point going out from the start of the curve segment.\n\n- If `{auto}` and this "
                "element follows another `curve.cubic` element, the last control point will be mirrored.\n- If "
                "`{none}`, defaults to the curve's starting point.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::control_end, "control-end">(
                "The control point going into the end point of the curve segment.\n\nIf set to `{none}`, defaults "
                "to the segment's end point.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::end, "end">("The point at which the curve segment shall end.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::relative, "relative", []() -> bool { return false; }>(
                "Whether the coordinates are relative to the previous point.")};
    };
    static constexpr std::string_view debug_name = "CurveCubic";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The only command without a point or a `relative` flag, since its target is already fixed by
// where the component began.
struct CurveClose {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<CloseMode> mode;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::mode, "mode", [] { return CloseMode::Smooth; }>("How to close the curve.")};
    };
    static constexpr std::string_view debug_name = "CurveClose";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The component that `content` is: its kind by the identity of its element; none for
// content of any other element.
[[nodiscard]] std::optional<CurveComponent> curve_component_from_content(foundations::Content content);

} // namespace tessary::visualize

namespace tessary::foundations {

// These lowercase strings are the names scripts use; the debug text below spells the modes with a
// capital instead.
template <>
struct ChoiceTable<visualize::CloseMode> {
    // The array size is written out, so a new mode needs both a row here and a larger count.
    static constexpr std::array<Choice<visualize::CloseMode>, 2> choices{{
        {"smooth", "Closes the curve with a smooth segment that takes into account the\ncontrol point opposite the "
                   "start point.",
         visualize::CloseMode::Smooth},
        {"straight", "Closes the curve with a straight line.", visualize::CloseMode::Straight},
    }};
};

template <>
struct FieldTraits<visualize::CloseMode> {
    // Goes through the choice name, so `CloseMode::Smooth` becomes the string "smooth" and not a
    // number.
    [[nodiscard]] static Value to_value(visualize::CloseMode m) { return Value(Str(choice_name(m))); }
    [[nodiscard]] static bool equal(visualize::CloseMode a, visualize::CloseMode b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, visualize::CloseMode m) { h.write_u8(static_cast<std::uint8_t>(m)); }
    static void debug(std::string& out, visualize::CloseMode m)
    {
        // Anything other than Smooth prints as "Straight", so a third mode would need a case of
        // its own here.
        out += m == visualize::CloseMode::Smooth ? "Smooth" : "Straight";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::CloseMode>::describe(); }
};

// Any value that casts to content; content of another element fails.
template <>
struct Cast<visualize::CurveComponent> {
    // Weaker than `cast`: it accepts whatever casts to content without looking at which element it
    // is, so a true result here does not mean that `cast` will succeed.
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<visualize::CurveComponent> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

template <>
struct FieldTraits<visualize::CurveComponent> {
    // The kind is dropped without loss, because `curve_component_from_content` can find it again
    // from the element.
    [[nodiscard]] static Value to_value(const visualize::CurveComponent& c) { return Value(c.content); }
    [[nodiscard]] static bool equal(const visualize::CurveComponent& a, const visualize::CurveComponent& b)
    {
        // Comparing the kinds first settles most mismatches without the deeper comparison of the
        // contents.
        return a.kind == b.kind && content_equal(a.content, b.content);
    }
    static void hash(platform::memo::SipHasher& h, const visualize::CurveComponent& c)
    {
        // Feeds the same two parts that `equal` compares; the two functions have to change
        // together, or equal components could hash differently.
        h.write_u8(static_cast<std::uint8_t>(c.kind));
        content_hash(h, c.content);
    }
    static void debug(std::string& out, const visualize::CurveComponent& c) { out += element_debug_text(c.content); }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::CurveComponent>::describe(); }
};

template <>
struct FieldTraits<std::vector<visualize::CurveComponent>> : ListFieldTraits<visualize::CurveComponent> {};

} // namespace tessary::foundations
