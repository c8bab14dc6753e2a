// stroke.hpp - Paint (what fills or strokes) and Stroke (how a line is drawn).
//
// A paint is a colour, a gradient or a tiling, held as the value it came from, so a
// gradient or tiling record is shared and never copied. A stroke has six parts, each of
// which may be unset ("auto"): unset parts are filled in from outer set rules (folding)
// and finally from the defaults when the stroke is resolved for drawing.
//
// `Stroke<L>` is generic over the length type: `Stroke<layout::Length>` is the stroke as
// markup gives it (thickness and dash lengths may hold em parts). Resolving it against the
// text size into a drawable stroke is the text module's work.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/dash_pattern.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/color.hpp"

#include <optional>
#include <string>

namespace tessary::visualize {

class Paint {
public:
    enum class Kind : std::uint8_t { Solid, Gradient, Tiling };

    // --- construction ---
    explicit Paint(Color color) noexcept : m_value(color) {}
    // The paint of a colour, gradient or tiling value; none for any other value.
    [[nodiscard]] static std::optional<Paint> from_value(foundations::Value value);

    // --- simple operations ---
    [[nodiscard]] Kind kind() const noexcept;
    [[nodiscard]] const foundations::Value& value() const noexcept { return m_value; }
    // The colour of a solid paint; none for a gradient or tiling.
    [[nodiscard]] std::optional<Color> color() const noexcept;
    // The paint laid over the parent's box: a gradient or tiling with its placement set
    // to the parent (a new record; the others keep theirs), a colour as it is. Rules and
    // glyphs drawn with the text's paint take it this way.
    [[nodiscard]] Paint relative_to_parent() const;

    // The same as paint_eq.
    friend bool operator==(const Paint& a, const Paint& b);

private:
    explicit Paint(foundations::Value value) noexcept : m_value(std::move(value)) {}
    foundations::Value m_value;  // a colour, a gradient or a tiling
};

// Equal paints are of the same kind and: colours in the same space with equal components;
// gradients on one record, or of one kind with equal stops, equal geometry of that kind
// (the angle of a linear one; centre, radius, focal centre and focal radius of a radial
// one; angle and centre of a conic one), space, anti-aliasing and placement; tilings on
// one record, or with equal frame hashes, size, spacing and placement. Fields a kind does
// not use are not compared. Strokes and the paint fields of elements compare by it.
[[nodiscard]] bool paint_eq(const Paint& a, const Paint& b);

// The paint as a text decoration line draws with it: a gradient or tiling laid over the
// parent's box is laid over the line itself; other paints as they are.
[[nodiscard]] Paint paint_for_decoration(const Paint& paint);

[[nodiscard]] std::string repr_paint(const Paint& paint);
void hash_paint(const Paint& paint, platform::memo::SipHasher& hasher);

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

[[nodiscard]] std::string_view line_cap_name(LineCap cap) noexcept;    // "butt", "round", "square"
[[nodiscard]] std::string_view line_join_name(LineJoin join) noexcept;  // "miter", "round", "bevel"

template <typename L>
struct Stroke {
    std::optional<Paint> paint;
    std::optional<L> thickness;
    std::optional<LineCap> cap;
    std::optional<LineJoin> join;
    // Unset; set to none (no dashing); or set to a pattern.
    std::optional<std::optional<foundations::DashPattern<L>>> dash;
    std::optional<double> miter_limit;  // never NaN (a NaN given is stored as 0)

    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// The stroke as markup gives it, before resolution.
using StrokeValue = Stroke<layout::Length>;

// Each part from the inner stroke when it sets it, else from the outer one.
template <typename L>
[[nodiscard]] Stroke<L> stroke_fold(Stroke<L> inner, Stroke<L> outer)
{
    if (!inner.paint)
        inner.paint = std::move(outer.paint);
    if (!inner.thickness)
        inner.thickness = std::move(outer.thickness);
    if (!inner.cap)
        inner.cap = outer.cap;
    if (!inner.join)
        inner.join = outer.join;
    if (!inner.dash)
        inner.dash = std::move(outer.dash);
    if (!inner.miter_limit)
        inner.miter_limit = outer.miter_limit;
    return inner;
}

// A field holding none or a stroke, or auto or a stroke: two strokes fold part by part;
// an inner none or auto is kept as it is.
[[nodiscard]] std::optional<StrokeValue> stroke_fold_optional(std::optional<StrokeValue> inner,
                                                              std::optional<StrokeValue> outer);
[[nodiscard]] foundations::Smart<StrokeValue> stroke_fold_smart(foundations::Smart<StrokeValue> inner,
                                                                foundations::Smart<StrokeValue> outer);

// The code form: "1pt + black", "2pt", "2pt + rgb(..)", or "(paint: .., cap: "round")".
[[nodiscard]] std::string repr_stroke(const StrokeValue& stroke);
[[nodiscard]] std::string debug_stroke(const StrokeValue& stroke);
void hash_stroke(const StrokeValue& stroke, platform::memo::SipHasher& hasher);

[[nodiscard]] foundations::Value stroke_into_value(StrokeValue stroke);
// The stroke of a stroke value; none for any other value.
[[nodiscard]] const StrokeValue* value_stroke(const foundations::Value& value) noexcept;
// A part read as a field: unset parts read as auto.
[[nodiscard]] diag::StrResult<foundations::Value> stroke_field(const StrokeValue& stroke, std::string_view field);

[[nodiscard]] const foundations::TypeTable& stroke_type() noexcept;
extern const foundations::FuncTable stroke_fn;

// Makes the sum of a length and a paint a stroke (operators of the value library).
void install_stroke_sum();

[[nodiscard]] foundations::CastSpec dash_pattern_input_info();
[[nodiscard]] bool dash_pattern_castable(const foundations::Value& value) noexcept;

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct DynTraits<visualize::StrokeValue> {
    static const TypeTable& type() noexcept { return visualize::stroke_type(); }
    static void repr(const visualize::StrokeValue& s, std::string& out) { out += visualize::repr_stroke(s); }
    static void debug(const visualize::StrokeValue& s, std::string& out) { out += visualize::debug_stroke(s); }
    static bool equal(const visualize::StrokeValue& a, const visualize::StrokeValue& b) noexcept { return a == b; }
    static void hash(const visualize::StrokeValue& s, platform::memo::SipHasher& h) { visualize::hash_stroke(s, h); }
    static diag::StrResult<Value> field(const visualize::StrokeValue& s, std::string_view name)
    {
        return visualize::stroke_field(s, name);
    }
};

template <>
struct Cast<visualize::Paint> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Color) || v.is(ValueKind::Gradient) || v.is(ValueKind::Tiling);
    }
    [[nodiscard]] static diag::HintedResult<visualize::Paint> cast(Value v) { return *visualize::Paint::from_value(std::move(v)); }
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<visualize::LineCap> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<visualize::LineCap> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<visualize::LineJoin> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<visualize::LineJoin> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// A length, a paint, a dictionary of the parts, or a stroke.
template <>
struct Cast<visualize::StrokeValue> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<visualize::StrokeValue> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
