// stroke.cpp - paints, strokes and their casts, the `stroke` constructor, the code form,
// hashing and folding of strokes.
#include "tessary/visualize/stroke.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/tiling.hpp"

#include <bit>
#include <cmath>

namespace tessary::visualize {

namespace F = foundations;
using F::CastSpec;
using F::Value;
using F::ValueKind;

// --- paints ---

std::optional<Paint> Paint::from_value(Value value)
{
    // A value that is no paint gives an empty result, not an error, so the stroke cast can go on
    // to try another form. Values that pass are kept as they are, wrapped in the Paint.
    if (!F::Cast<Paint>::is(value))
        return std::nullopt;
    return Paint(std::move(value));
}

Paint::Kind Paint::kind() const noexcept
{
    if (m_value.is(ValueKind::Gradient))
        return Kind::Gradient;
    if (m_value.is(ValueKind::Tiling))
        return Kind::Tiling;
    // Everything that is neither gradient nor tiling counts as solid, which relies on a Paint
    // holding only one of the accepted kinds.
    return Kind::Solid;
}

std::optional<Color> Paint::color() const noexcept
{
    // Tests the value itself, so gradients and tilings give an empty result.
    if (!m_value.is(ValueKind::Color))
        return std::nullopt;
    return m_value.as_color();
}

// Gradients and tilings come back as new paints whose relative setting is Parent. A solid color
// has no such setting and is copied unchanged.
Paint Paint::relative_to_parent() const
{
    switch (kind()) {
    case Kind::Gradient: return Paint(gradient_set_relative(m_value, RelativeTo::Parent));
    case Kind::Tiling: return Paint(tiling_set_relative(m_value, RelativeTo::Parent));
    case Kind::Solid: break;
    }
    return *this;
}

// Turns a paint that is relative to its parent into one relative to itself. A gradient or tiling
// with any other relative setting is returned unchanged, as is a solid color.
Paint paint_for_decoration(const Paint& paint)
{
    switch (paint.kind()) {
    case Paint::Kind::Gradient:
        if (value_gradient(paint.value())->relative == RelativeTo::Parent)
            return *Paint::from_value(gradient_set_relative(paint.value(), RelativeTo::Self_));
        break;
    case Paint::Kind::Tiling:
        if (value_tiling(paint.value())->relative == RelativeTo::Parent)
            return *Paint::from_value(tiling_set_relative(paint.value(), RelativeTo::Self_));
        break;
    case Paint::Kind::Solid: break;
    }
    return paint;
}

namespace {

// Looks only at the kind of the first argument, so the caller must have found both kinds equal.
// Only fields that matter to that kind count: two linear gradients with the same angle match
// whatever their centers are.
bool gradient_geometry_eq(const GradientData& a, const GradientData& b) noexcept
{
    switch (a.kind) {
    case GradientKind::Linear: return a.angle == b.angle;
    case GradientKind::Radial:
        return a.center == b.center && a.radius == b.radius && a.focal_center == b.focal_center &&
               a.focal_radius == b.focal_radius;
    case GradientKind::Conic: return a.angle == b.angle && a.center == b.center;
    }
    return false;
}

bool gradient_eq(const GradientData& a, const GradientData& b) noexcept
{
    // Two paints sharing the same gradient data are equal without walking the stops.
    if (&a == &b)
        return true;
    // The kind test has to stand before gradient_geometry_eq, which relies on it through
    // short-circuiting.
    return a.kind == b.kind && a.stops == b.stops && gradient_geometry_eq(a, b) && a.space == b.space &&
           a.anti_alias == b.anti_alias && a.relative == b.relative;
}

} // namespace

bool paint_eq(const Paint& a, const Paint& b)
{
    // Once the kinds match, the dereferences below are valid for both sides: a solid paint yields
    // a color, and the other two yield their gradient or tiling data.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Paint::Kind::Solid: return color_eq(*a.color(), *b.color());
    case Paint::Kind::Gradient: return gradient_eq(*value_gradient(a.value()), *value_gradient(b.value()));
    case Paint::Kind::Tiling: return tiling_equal(*value_tiling(a.value()), *value_tiling(b.value()));
    }
    return false;
}

bool operator==(const Paint& a, const Paint& b) { return paint_eq(a, b); }

std::string repr_paint(const Paint& paint) { return F::value_repr(paint.value()); }

void hash_paint(const Paint& paint, platform::memo::SipHasher& hasher)
{
    // The kind byte sets the three kinds of paint apart before the value adds its own data.
    hasher.write_u8(static_cast<std::uint8_t>(paint.kind()));
    F::value_hash(hasher, paint.value());
}

std::string_view line_cap_name(LineCap cap) noexcept
{
    // Indexed by the enumerator's number, so the order must match LineCap. The casts at the end
    // turn names back into numbers through cap_names, which must list the same order.
    constexpr std::string_view names[] = {"butt", "round", "square"};
    return names[static_cast<std::size_t>(cap)];
}

std::string_view line_join_name(LineJoin join) noexcept
{
    // Index 0 is "miter", 1 "round" and 2 "bevel"; join_names below must keep the same order, or a
    // join would not survive being printed and read back.
    constexpr std::string_view names[] = {"miter", "round", "bevel"};
    return names[static_cast<std::size_t>(join)];
}

namespace {

// --- the parts as script values ---

Value dash_length_value(const F::DashLength<layout::Length>& d)
{
    // An entry that stands for the line width has no length to dereference, so the test must come
    // first. It is written as the string "dot".
    return d.is_line_width() ? Value("dot") : Value(*d.length);
}

// No pattern becomes none. A pattern becomes a dictionary with the keys array and phase, one of
// the forms the dash parameter documents as input.
Value dash_value(const std::optional<F::DashPattern<layout::Length>>& dash)
{
    if (!dash)
        return Value::none();
    F::Array array;
    for (const auto& d : dash->array)
        array.push(dash_length_value(d));
    F::Dictionary dict;
    dict.insert(F::Str("array"), Value(std::move(array)));
    dict.insert(F::Str("phase"), Value(dash->phase));
    return Value(std::move(dict));
}

// The text counterpart of dash_value: a pattern of 10pt and a line-width entry with phase 5pt
// reads (array: (10pt, "dot"), phase: 5pt).
std::string repr_dash(const std::optional<F::DashPattern<layout::Length>>& dash)
{
    if (!dash)
        return "none";
    std::string out = "(array: (";
    for (std::size_t i = 0; i < dash->array.size(); ++i) {
        out += i == 0 ? "" : ", ";
        out += dash->array[i].is_line_width() ? F::repr_str("dot") : F::repr_length(*dash->array[i].length);
    }
    return out + "), phase: " + F::repr_length(dash->phase) + ")";
}

template <typename T>
diag::HintedResult<std::optional<T>> smart_part(F::Dictionary& dict, std::string_view key)
{
    // A missing key and an explicit auto both end as an empty optional, meaning inherited. With an
    // optional dash pattern as T there are two levels: empty outside means not set, while a set
    // outer optional with nothing inside means none, a solid line.
    auto taken = F::dict_extract(dict, key);
    if (!taken)
        return std::optional<T>();
    F::Smart<T> part = TESSARY_TRY(F::cast_value<F::Smart<T>>(std::move(*taken)));
    return part.is_auto() ? std::optional<T>() : std::optional<T>(part.custom());
}

// NaN is not equal even to itself, so a miter limit is brought to 0.0 before it is stored.
double no_nan(double x) { return std::isnan(x) ? 0.0 : x; }

// Takes the dictionary by value because each part is extracted from it. The parts are read in a
// fixed order, and the first that fails to cast decides the error.
diag::HintedResult<StrokeValue> stroke_from_dict(F::Dictionary dict)
{
    StrokeValue s;
    s.paint = TESSARY_TRY(smart_part<Paint>(dict, "paint"));
    s.thickness = TESSARY_TRY(smart_part<layout::Length>(dict, "thickness"));
    s.cap = TESSARY_TRY(smart_part<LineCap>(dict, "cap"));
    s.join = TESSARY_TRY(smart_part<LineJoin>(dict, "join"));
    s.dash = TESSARY_TRY(smart_part<std::optional<F::DashPattern<layout::Length>>>(dict, "dash"));
    s.miter_limit = TESSARY_TRY(smart_part<double>(dict, "miter-limit"));
    // Only a limit that was given is adjusted; an unset one must stay empty so that it can still
    // be inherited.
    if (s.miter_limit)
        s.miter_limit = no_nan(*s.miter_limit);
    static constexpr std::string_view valid[] = {"paint", "thickness", "cap", "join", "dash", "miter-limit"};
    // Has to come after every smart_part call, since it judges what remains in the dictionary. The
    // list of valid keys must name the same six keys as the calls above.
    TESSARY_TRY(F::dict_finish(dict, valid));
    return s;
}

// The result of adding a length and a paint, installed by install_stroke_sum. For 2pt + red it
// sets thickness to 2pt and paint to red, and leaves the other four parts unset.
Value length_paint_stroke(layout::Length thickness, const Value& paint)
{
    StrokeValue s;
    s.thickness = thickness;
    // A value that is no paint leaves this part unset without an error.
    s.paint = Paint::from_value(paint);
    return stroke_into_value(std::move(s));
}

// --- the constructor ---

template <typename T>
diag::SourceResult<std::optional<T>> named_part(F::Arguments& args, std::string_view name)
{
    // The argument counterpart of smart_part: an argument that was not passed and one passed as
    // auto both come back empty, so later code needs to know only set and unset.
    std::optional<F::Smart<T>> given = TESSARY_TRY(args.named<F::Smart<T>>(name));
    if (!given || given->is_auto())
        return std::optional<T>();
    return std::optional<T>(given->custom());
}

diag::SourceResult<Value> stroke_construct(F::EngineContext&, F::Arguments& args)
{
    // A positional value that converts to a stroke is the whole result, and the named parts are
    // then not read. Without a positional value the stroke is built from the named parts; one that
    // fails to convert ends the call with its error.
    if (auto given = TESSARY_TRY(args.eat<StrokeValue>()); given)
        return stroke_into_value(std::move(*given));
    StrokeValue s;
    s.paint = TESSARY_TRY(named_part<Paint>(args, "paint"));
    s.thickness = TESSARY_TRY(named_part<layout::Length>(args, "thickness"));
    s.cap = TESSARY_TRY(named_part<LineCap>(args, "cap"));
    s.join = TESSARY_TRY(named_part<LineJoin>(args, "join"));
    s.dash = TESSARY_TRY(named_part<std::optional<F::DashPattern<layout::Length>>>(args, "dash"));
    s.miter_limit = TESSARY_TRY(named_part<double>(args, "miter-limit"));
    // Same NaN rule as in stroke_from_dict, so both ways to build a stroke store the same limit.
    if (s.miter_limit)
        s.miter_limit = no_nan(*s.miter_limit);
    return stroke_into_value(std::move(s));
}

// Each named part also accepts auto, which matches the Smart type that named_part reads.
CastSpec with_auto(CastSpec spec) { return F::cast_info_union(std::move(spec), CastSpec::of_kind(ValueKind::Auto)); }
CastSpec paint_input() { return with_auto(F::Cast<Paint>::describe()); }
CastSpec thickness_input() { return with_auto(CastSpec::of_kind(ValueKind::Length)); }
CastSpec cap_input() { return with_auto(F::Cast<LineCap>::describe()); }
CastSpec join_input() { return with_auto(F::Cast<LineJoin>::describe()); }
CastSpec dash_input()
{
    // The dash alone also takes none, for an explicitly solid line, beside auto, which leaves the
    // choice to the inherited stroke.
    return with_auto(F::cast_info_union(dash_pattern_input_info(), CastSpec::of_kind(ValueKind::None)));
}
CastSpec miter_input() { return with_auto(CastSpec::of_kind(ValueKind::Float)); }
CastSpec stroke_spec() { return CastSpec::of_type(stroke_type()); }

// The null pointer stands where a function for a default value could be: these parts have no
// default here, since an omitted one stays unset.
constexpr F::ParamSpec part(std::string_view name, std::string_view docs, CastSpec (*input)())
{
    return {name, docs, input, nullptr, true, false, false, true, false};
}

// The names must match the strings read in stroke_construct. stroke_from_dict and stroke_field use
// the same six, so a renamed or added part has to be changed in all of them.
constexpr F::ParamSpec stroke_params[] = {
    part("paint", "The color or gradient to use for the stroke.\n\nIf set to `{auto}`, the value is inherited, "
                  "defaulting to `{black}`.",
         &paint_input),
    part("thickness", "The stroke's thickness.\n\nIf set to `{auto}`, the value is inherited, defaulting to `{1pt}`.",
         &thickness_input),
    part("cap", "How the ends of the stroke are rendered.\n\nIf set to `{auto}`, the value is inherited, defaulting "
                "to `{\"butt\"}`.",
         &cap_input),
    part("join", "How sharp turns are rendered.\n\nIf set to `{auto}`, the value is inherited, defaulting to "
                 "`{\"miter\"}`.",
         &join_input),
    part("dash",
         "The dash pattern to use. This can be:\n- One of the predefined patterns:\n  - `{\"solid\"}` or `{none}`\n  - "
         "`{\"dotted\"}`\n  - `{\"densely-dotted\"}`\n  - `{\"loosely-dotted\"}`\n  - `{\"dashed\"}`\n  - "
         "`{\"densely-dashed\"}`\n  - `{\"loosely-dashed\"}`\n  - `{\"dash-dotted\"}`\n  - "
         "`{\"densely-dash-dotted\"}`\n  - `{\"loosely-dash-dotted\"}`\n- An [array] with alternating lengths for "
         "dashes and gaps. You can also use the string `{\"dot\"}` for a length equal to the line thickness.\n- A "
         "[dictionary] with the keys `array` (same as the array above), and `phase` (of type [length]), which defines "
         "where in the pattern to start drawing.\n\nIf set to `{auto}`, the value is inherited, defaulting to "
         "`{none}`.\n\n```example\n#set line(length: 100%)\n#stack(\n  spacing: 1em,\n  line(stroke: (dash: "
         "\"dashed\")),\n  line(stroke: (dash: (10pt, 5pt, \"dot\", 5pt))),\n  line(stroke: (dash: (array: (10pt, "
         "5pt, \"dot\", 5pt), phase: 10pt))),\n)\n```",
         &dash_input),
    part("miter-limit",
         "Number at which protruding sharp bends are rendered with a bevel\ninstead or a miter join. The higher the "
         "number, the sharper an angle can be before it is bevelled. Only applicable if `join` is `{\"miter\"}`.\n\n"
         "Specifically, the miter limit is the maximum ratio between the corner's protrusion length and the stroke's "
         "thickness.\n\nIf set to `{auto}`, the value is inherited, defaulting to `{4.0}`.\n\n```example\n#let "
         "points = ((15pt, 0pt), (0pt, 30pt), (30pt, 30pt), (10pt, 20pt))\n#set path(stroke: 6pt + blue)\n#stack(\n "
         " dir: ltr,\n  spacing: 1cm,\n  path(stroke: (miter-limit: 1), ..points),\n  path(stroke: (miter-limit: 4), "
         "..points),\n  path(stroke: (miter-limit: 5), ..points),\n)\n```",
         &miter_input),
};

} // namespace

// Refers to stroke_spec by function pointer, and stroke_spec asks stroke_type for the type table,
// which in turn points back here. The pointers let the two tables refer to each other without
// either needing the other's contents while it is initialised.
const F::FuncTable stroke_fn{"stroke", "Construct",
                             "Converts a value to a stroke or constructs a stroke with the given\nparameters.\n\nNote "
                             "that in most cases you do not need to convert values to strokes in order to use them, "
                             "as they will be converted automatically. However, this constructor can be useful to "
                             "ensure a value has all the fields of a stroke.",
                             {}, stroke_params, &stroke_spec, &stroke_construct};

const F::TypeTable& stroke_type() noexcept
{
    // Built on the first call and then kept, so each caller gets a reference to the same table for
    // the rest of the program.
    static const F::TypeTable type{
        "stroke", "stroke", "Stroke",
        "Defines how to draw a line.\n\nA stroke has a _paint_ (a solid color or gradient), a _thickness_, a line "
        "_cap_, a line _join_, a _miter limit_, and a _dash_ pattern. All of these values are optional and have "
        "sensible defaults.\n\n# Simple strokes\nYou can create a simple solid stroke from a color, a thickness, or a "
        "combination of the two. Specifically, wherever a stroke is expected you can pass any of the following "
        "values:\n\n- A length specifying the stroke's thickness. The color is inherited, defaulting to black.\n- A "
        "color to use for the stroke. The thickness is inherited, defaulting to `{1pt}`.\n- A stroke combined from "
        "color and thickness using the `+` operator as in `{2pt + red}`.\n\nFor full control, you can also provide a "
        "[dictionary] or a `{stroke}` object to any function that expects a stroke. The dictionary's keys may include "
        "any of the parameters for the constructor function, shown below.\n\n# Fields\nOn a stroke object, you can "
        "access any of the fields listed in the constructor function. For example, `{(2pt + blue).thickness}` is "
        "`{2pt}`. Meanwhile, `{stroke(red).cap}` is `{auto}` because it's unspecified. Fields set to `{auto}` are "
        "inherited.",
        &stroke_fn, &F::empty_scope};
    return type;
}

// Strokes have no value kind of their own; they travel as dynamic values, and value_stroke is the
// way back.
Value stroke_into_value(StrokeValue stroke) { return Value(F::DynValue::of(std::move(stroke))); }

const StrokeValue* value_stroke(const Value& value) noexcept
{
    // The kind is tested before the dynamic value is opened, and a null result tells callers that
    // the value is not a stroke.
    return value.is(ValueKind::Dyn) ? value.as_dyn().get<StrokeValue>() : nullptr;
}

diag::StrResult<Value> stroke_field(const StrokeValue& s, std::string_view field)
{
    // An unset part reads as auto, so stroke(red).cap is auto. The conversion runs only for a set
    // part, which makes the dereference valid.
    auto or_auto = [](const auto& part, auto to_value) { return part ? to_value(*part) : Value::auto_(); };
    if (field == "paint")
        return or_auto(s.paint, [](const Paint& p) { return p.value(); });
    if (field == "thickness")
        return or_auto(s.thickness, [](layout::Length l) { return Value(l); });
    if (field == "cap")
        return or_auto(s.cap, [](LineCap c) { return Value(F::Str(line_cap_name(c))); });
    if (field == "join")
        return or_auto(s.join, [](LineJoin j) { return Value(F::Str(line_join_name(j))); });
    // Tells the two levels apart: an unset dash gives auto, while a dash set to no pattern gives
    // none through dash_value.
    if (field == "dash")
        return or_auto(s.dash, [](const auto& d) { return dash_value(d); });
    if (field == "miter-limit")
        return or_auto(s.miter_limit, [](double m) { return Value(m); });
    return std::unexpected(utils::SharedText("stroke does not contain field \"" + std::string(field) + "\""));
}

std::string repr_stroke(const StrokeValue& s)
{
    // With only paint and thickness in play the short form is enough: 2pt and red give the length,
    // a plus sign and the paint, and one part alone is written by itself. As soon as any other
    // part is set, the dictionary form below is used.
    if (!s.cap && !s.join && !s.dash && !s.miter_limit) {
        if (!s.paint && !s.thickness)
            return "1pt + black";
        if (!s.paint)
            return F::repr_length(*s.thickness);
        if (!s.thickness)
            return repr_paint(*s.paint);
        return F::repr_length(*s.thickness) + " + " + repr_paint(*s.paint);
    }
    std::string out = "(";
    auto add = [&](std::string_view label, const std::string& text) {
        // A size of 1 means that only the opening parenthesis has been written, so the first entry
        // gets no comma.
        out += out.size() == 1 ? "" : ", ";
        out += label;
        out += text;
    };
    if (s.paint)
        add("paint: ", repr_paint(*s.paint));
    if (s.thickness)
        add("thickness: ", F::repr_length(*s.thickness));
    if (s.cap)
        add("cap: ", F::repr_str(line_cap_name(*s.cap)));
    if (s.join)
        add("join: ", F::repr_str(line_join_name(*s.join)));
    // Tests only the outer optional: a dash explicitly set to none is printed as dash: none, and
    // an unset one is left out.
    if (s.dash)
        add("dash: ", repr_dash(*s.dash));
    if (s.miter_limit)
        add("miter-limit: ", F::value_repr(Value(*s.miter_limit)));
    return out + ")";
}

std::string debug_stroke(const StrokeValue& s)
{
    // The text comes as a callable so that the optional is dereferenced only when it is set.
    // Unlike repr_stroke, this form lists all six parts and writes Auto for the unset ones.
    auto part = [](bool set, auto text) { return set ? text() : std::string("Auto"); };
    return "Stroke { paint: " + part(s.paint.has_value(), [&] { return F::value_debug(s.paint->value()); }) +
           ", thickness: " + part(s.thickness.has_value(), [&] { return F::repr_length(*s.thickness); }) +
           ", cap: " + part(s.cap.has_value(), [&] { return std::string(line_cap_name(*s.cap)); }) +
           ", join: " + part(s.join.has_value(), [&] { return std::string(line_join_name(*s.join)); }) +
           ", dash: " + part(s.dash.has_value(), [&] { return repr_dash(*s.dash); }) + ", miter_limit: " +
           part(s.miter_limit.has_value(), [&] { return F::value_repr(Value(*s.miter_limit)); }) + " }";
}

// Each part is preceded by a byte that says whether it is set, so an unset part feeds other bytes
// than a set one and neighbouring parts can't be mistaken for each other.
void hash_stroke(const StrokeValue& s, platform::memo::SipHasher& h)
{
    // Both components go in as raw bits, so 1pt and 1em differ although each has a single nonzero
    // part.
    auto length = [&](layout::Length l) {
        h.write_u64(std::bit_cast<std::uint64_t>(l.abs.to_raw()));
        h.write_u64(std::bit_cast<std::uint64_t>(l.em.get()));
    };
    h.write_u8(s.paint.has_value());
    if (s.paint)
        hash_paint(*s.paint, h);
    h.write_u8(s.thickness.has_value());
    if (s.thickness)
        length(*s.thickness);
    h.write_u8(s.cap.has_value());
    if (s.cap)
        h.write_u8(static_cast<std::uint8_t>(*s.cap));
    h.write_u8(s.join.has_value());
    if (s.join)
        h.write_u8(static_cast<std::uint8_t>(*s.join));
    h.write_u8(s.dash.has_value());
    // The dash needs two presence bytes: unset feeds 0, an explicit none feeds 1 then 0, and a
    // pattern feeds 1, 1, its entry count, the entries and the phase.
    if (s.dash) {
        h.write_u8(s.dash->has_value());
        if (*s.dash) {
            h.write_u64((*s.dash)->array.size());
            for (const auto& d : (*s.dash)->array) {
                // A line-width entry feeds only a 0; any other feeds 1 and then its length, which
                // must not be dereferenced in the first case.
                h.write_u8(d.is_line_width() ? 0 : 1);
                if (!d.is_line_width())
                    length(*d.length);
            }
            length((*s.dash)->phase);
        }
    }
    h.write_u8(s.miter_limit.has_value());
    if (s.miter_limit)
        h.write_u64(std::bit_cast<std::uint64_t>(*s.miter_limit));
}

std::optional<StrokeValue> stroke_fold_optional(std::optional<StrokeValue> inner, std::optional<StrokeValue> outer)
{
    // Folding needs both sides. Otherwise the inner value is the result as it stands: an inner
    // stroke is kept alone, and an absent inner stays absent even if the outer is set.
    if (inner && outer)
        return stroke_fold(std::move(*inner), std::move(*outer));
    return inner;
}

F::Smart<StrokeValue> stroke_fold_smart(F::Smart<StrokeValue> inner, F::Smart<StrokeValue> outer)
{
    // The same rule with auto in the place of absence: an inner auto stays auto and does not take
    // on the outer stroke.
    if (!inner.is_auto() && !outer.is_auto())
        return F::Smart<StrokeValue>(stroke_fold(inner.custom(), outer.custom()));
    return inner;
}

CastSpec dash_pattern_input_info() { return F::dash_pattern_input_info(); }

bool dash_pattern_castable(const Value& value) noexcept { return F::Cast<F::DashPattern<layout::Length>>::is(value); }

// The foundations operators reach length_paint_stroke only through this hook, so it has to be
// installed before a script adds a length and a paint.
void install_stroke_sum() { F::ops_set_stroke_sum(&length_paint_stroke); }

} // namespace tessary::visualize

namespace tessary::foundations {

// Lists the three kinds that Paint::kind tells apart; a further kind of paint would need a place
// in both.
CastSpec Cast<visualize::Paint>::describe()
{
    return CastSpec::any_of({CastSpec::of_kind(ValueKind::Color), CastSpec::of_kind(ValueKind::Gradient),
                             CastSpec::of_kind(ValueKind::Tiling)});
}

namespace {

template <std::size_t N>
std::optional<std::size_t> name_index(const Value& v, const std::string_view (&names)[N]) noexcept
{
    // Only strings can match, and the whole text must be equal, including case: "Round" finds
    // nothing.
    if (v.is(ValueKind::Str))
        for (std::size_t i = 0; i < N; ++i)
            if (v.as_str().view() == names[i])
                return i;
    return std::nullopt;
}

// The position in the list becomes the enumerator through a plain cast: "bevel" stands at index 2
// and gives the join with value 2. A failed lookup is reported with the accepted values taken from
// the spec.
template <typename E, std::size_t N>
diag::HintedResult<E> named_choice(const Value& v, const std::string_view (&names)[N], const CastSpec& spec)
{
    if (auto i = name_index(v, names))
        return static_cast<E>(*i);
    return std::unexpected(cast_info_error(spec, v));
}

// The order is part of the meaning, since an index found here is cast straight to LineCap or
// LineJoin. It must agree with the enumerators and with line_cap_name and line_join_name.
constexpr std::string_view cap_names[] = {"butt", "round", "square"};
constexpr std::string_view join_names[] = {"miter", "round", "bevel"};

} // namespace

// Uses the same lookup as cast, so the test and the conversion accept exactly the same values.
bool Cast<visualize::LineCap>::is(const Value& v) noexcept { return name_index(v, cap_names).has_value(); }
bool Cast<visualize::LineJoin>::is(const Value& v) noexcept { return name_index(v, join_names).has_value(); }

diag::HintedResult<visualize::LineCap> Cast<visualize::LineCap>::cast(Value v)
{
    return named_choice<visualize::LineCap>(v, cap_names, describe());
}

CastSpec Cast<visualize::LineCap>::describe()
{
    // These choices feed documentation and error messages, while the lookup uses cap_names; a new
    // cap has to be added to both.
    return CastSpec::any_of({CastSpec::one_value(Value("butt"), "Square stroke cap with the edge at the stroke's end point."),
                             CastSpec::one_value(Value("round"), "Circular stroke cap centered at the stroke's end point."),
                             CastSpec::one_value(Value("square"), "Square stroke cap centered at the stroke's end point.")});
}

diag::HintedResult<visualize::LineJoin> Cast<visualize::LineJoin>::cast(Value v)
{
    return named_choice<visualize::LineJoin>(v, join_names, describe());
}

CastSpec Cast<visualize::LineJoin>::describe()
{
    return CastSpec::any_of(
        {CastSpec::one_value(Value("miter"),
                             "Segments are joined with sharp edges. Sharp bends exceeding the miter\nlimit are bevelled "
                             "instead."),
         CastSpec::one_value(Value("round"), "Segments are joined with circular corners."),
         CastSpec::one_value(Value("bevel"),
                             "Segments are joined with a bevel (a straight edge connecting the butts\nof the joined "
                             "segments).")});
}

// A dictionary is accepted by its kind alone, without a look at its keys. A true result is
// therefore no promise that cast succeeds: an unknown key or a bad part shows up only there.
bool Cast<visualize::StrokeValue>::is(const Value& v) noexcept
{
    return v.is(ValueKind::Length) || Cast<visualize::Paint>::is(v) || v.is(ValueKind::Dictionary) ||
           visualize::value_stroke(v) != nullptr;
}

diag::HintedResult<visualize::StrokeValue> Cast<visualize::StrokeValue>::cast(Value v)
{
    // A value that already is a stroke is copied whole, with all its parts.
    if (const auto* stroke = visualize::value_stroke(v))
        return *stroke;
    visualize::StrokeValue s;
    if (v.is(ValueKind::Length)) {
        // A bare length such as 2pt sets only the thickness; the paint stays unset and can be
        // inherited.
        s.thickness = v.as_length();
        return s;
    }
    // Covers colors, gradients and tilings in one step and sets only the paint.
    if (auto paint = visualize::Paint::from_value(v)) {
        s.paint = std::move(*paint);
        return s;
    }
    if (v.is(ValueKind::Dictionary))
        return visualize::stroke_from_dict(v.as_dict());
    // Reached by values of no accepted form; a dictionary with bad contents has already returned
    // the more specific error from stroke_from_dict.
    return std::unexpected(cast_info_error(describe(), v));
}

CastSpec Cast<visualize::StrokeValue>::describe()
{
    // Must stay in step with the forms that is and cast accept, as the message for a rejected
    // value is built from this list.
    return CastSpec::any_of({CastSpec::of_kind(ValueKind::Length), CastSpec::of_kind(ValueKind::Color),
                             CastSpec::of_kind(ValueKind::Gradient), CastSpec::of_kind(ValueKind::Tiling),
                             CastSpec::of_kind(ValueKind::Dictionary), CastSpec::of_type(visualize::stroke_type())});
}

} // namespace tessary::foundations
