// color_functions.cpp - the colour constructors and their component casts, the colour
// methods, the named colours and the scope of the `color` type.
#include "tessary/visualize/color_value.hpp"

#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/stroke.hpp"
#include "tessary/visualize/tiling.hpp"

#include "color_map_data.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/values/type_table.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <vector>

namespace tessary::foundations {

namespace {

using visualize::ColorSpace;

// Shared by both refusals of the cast below. Linear RGB, HSL and HSV carry the `color.` prefix
// because define_global_colors puts only the other five constructors in the global scope.
constexpr const char* space_expectation =
    "expected `rgb`, `luma`, `cmyk`, `oklab`, `oklch`, `color.linear-rgb`, `color.hsl`, or `color.hsv`";

} // namespace

// A colour space is written in the language as its constructor function, so `space: rgb` arrives
// here as a function value. color_space_into_value is the reverse mapping; a new space has to be
// added to both, or a value produced by one would be refused by the other.
diag::HintedResult<ColorSpace> Cast<ColorSpace>::cast(Value v)
{
    if (v.is(ValueKind::Function)) {
        const FuncTable* native = v.as_func().native();
        using namespace visualize;
        // Pairs the address of each constructor's table with its space. The functions are
        // recognised by identity and not by name, so another function that happens to be called
        // "rgb" does not match.
        const std::pair<const FuncTable*, ColorSpace> known[] = {
            {&oklab_fn, ColorSpace::Oklab}, {&oklch_fn, ColorSpace::Oklch},         {&rgb_fn, ColorSpace::Srgb},
            {&luma_fn, ColorSpace::D65Gray}, {&linear_rgb_fn, ColorSpace::LinearRgb}, {&hsl_fn, ColorSpace::Hsl},
            {&hsv_fn, ColorSpace::Hsv},     {&cmyk_fn, ColorSpace::Cmyk},
        };
        for (const auto& [table, space] : known)
            if (native == table)
                return space;
        // A function that is no colour constructor gets the bare expectation. The ", found" suffix
        // is left to other kinds of value, where the type's name tells the user something.
        return std::unexpected(diag::HintedString(space_expectation));
    }
    return std::unexpected(diag::HintedString(utils::SharedText(std::string(space_expectation) + ", found " +
                                                                 std::string(v.type().long_name))));
}

} // namespace tessary::foundations

namespace tessary::visualize {

namespace {

namespace F = foundations;
using F::Arguments;
using F::CastSpec;
using F::EngineContext;
using F::ParamSpec;
using F::Value;
using F::ValueKind;
using V = ColorVariant;
using diag::SourceResult;

// --- component kinds ---

struct ChannelValue {
    // A fraction from 0 to 1: the cast divides integers by 255 and refuses ratios outside 0% to
    // 100%. It is a type of its own, as are the two below, so that args.expect and args.eat pick
    // the parsing rule from the type asked for.
    double value = 0;
};
struct UnitRatio {
    // A fraction from 0 to 1, written only as a ratio. With no integer form, a bare 1 cannot be
    // mistaken for either 1% or 1/255.
    double value = 0;
};
struct ChromaValue {
    // Not held to a range, and may be negative: the a and b axes of Oklab run both ways from zero.
    double value = 0;
};
// A colour with the weight it is mixed with.
struct ColorWeightPair {
    Color color;
    // Relative to the other weights of the same mix, so 1 and 3 act like 25% and 75%. A colour
    // given without a weight counts as 1.
    double weight = 1;
};

constexpr const char* ratio_range = "ratio must be between 0% and 100%";

// Refuses values out of range instead of clamping them. The test is written as a negated
// conjunction so that NaN, which fails each comparison, is refused as well.
diag::HintedResult<double> unit_ratio(double r)
{
    if (!(r >= 0 && r <= 1))
        return std::unexpected(diag::HintedString(ratio_range));
    return r;
}

CastSpec kinds(std::initializer_list<ValueKind> list)
{
    // CastSpec::any_of takes a vector by move, so the list is gathered here first. The order of
    // the kinds is kept.
    std::vector<CastSpec> members;
    for (ValueKind k : list)
        members.push_back(CastSpec::of_kind(k));
    return CastSpec::any_of(std::move(members));
}

} // namespace

} // namespace tessary::visualize

namespace tessary::foundations {

// Used for red, green, blue, saturation, HSL lightness, HSV value and the gray level, and for
// alpha in the constructors that call optional_alpha.
template <>
struct Cast<visualize::ChannelValue> {
    static bool is(const Value& v) noexcept { return v.is(ValueKind::Int) || v.is(ValueKind::Ratio); }
    // Expects a value that is() accepts: whatever is not an integer is read as a ratio without a
    // further check.
    static diag::HintedResult<visualize::ChannelValue> cast(Value v)
    {
        if (v.is(ValueKind::Int)) {
            std::int64_t n = v.as_int();
            // The bounds are tested on the integer, before the division, so the message can speak
            // of 0 to 255. For example 255 becomes 1.0, 51 becomes 0.2, and 256 is refused.
            if (n < 0 || n > 255)
                return std::unexpected(diag::HintedString("number must be between 0 and 255"));
            return visualize::ChannelValue{static_cast<double>(n) / 255.0};
        }
        // A ratio is already a fraction, so it is only range checked: 20% gives 0.2, the same
        // channel as the integer 51.
        double r = TESSARY_TRY(visualize::unit_ratio(v.as_ratio().value));
        return visualize::ChannelValue{r};
    }
    static CastSpec describe() { return visualize::kinds({ValueKind::Int, ValueKind::Ratio}); }
};

// Used for the CMYK inks, for the lightness of Oklab and Oklch, and for the alpha read by
// optional_unit_alpha.
template <>
struct Cast<visualize::UnitRatio> {
    static bool is(const Value& v) noexcept { return v.is(ValueKind::Ratio); }
    static diag::HintedResult<visualize::UnitRatio> cast(Value v)
    {
        double r = TESSARY_TRY(visualize::unit_ratio(v.as_ratio().value));
        return visualize::UnitRatio{r};
    }
    static CastSpec describe() { return CastSpec::of_kind(ValueKind::Ratio); }
};

// Used for the a and b axes of Oklab and for the chroma of Oklch. No range check is made, so a
// large number passes through to f32, which turns it into infinity if it exceeds the float range.
template <>
struct Cast<visualize::ChromaValue> {
    static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Int) || v.is(ValueKind::Float) || v.is(ValueKind::Ratio);
    }
    static diag::HintedResult<visualize::ChromaValue> cast(Value v)
    {
        // Ratios are relative to 0.4, as the documentation of oklab and oklch tells the user: 50%
        // gives 0.2 and -100% gives -0.4. A plain number is taken as it stands, so 0.2 and 50%
        // mean the same.
        if (v.is(ValueKind::Ratio))
            return visualize::ChromaValue{v.as_ratio().value * 0.4};
        return visualize::ChromaValue{v.is(ValueKind::Int) ? static_cast<double>(v.as_int()) : v.as_float()};
    }
    // Names float and ratio only, although is() accepts an integer as well and cast widens it to a
    // double.
    static CastSpec describe() { return visualize::kinds({ValueKind::Float, ValueKind::Ratio}); }
};

template <>
struct Cast<visualize::ColorWeightPair> {
    // Accepts an array of any length or content at this stage. The pair's shape is checked in
    // cast, where a more exact message can be given.
    static bool is(const Value& v) noexcept { return v.is(ValueKind::Color) || v.is(ValueKind::Array); }
    static diag::HintedResult<visualize::ColorWeightPair> cast(Value v)
    {
        if (v.is(ValueKind::Color))
            return visualize::ColorWeightPair{v.as_color(), 1.0};
        const Array& items = v.as_array();
        if (items.size() != 2)
            return std::unexpected(diag::HintedString("expected a color or color-weight pair"));
        // The first item goes through the general colour cast, so its failure is reported with
        // that cast's own message.
        visualize::Color color = TESSARY_TRY(cast_value<visualize::Color>(items.items()[0]));
        const Value& w = items.items()[1];
        double weight = 0;
        // The three number kinds end up on one scale: the integer 1, the float 1.0 and the ratio
        // 100% are equal weights. No range is checked here; mix_weighted_colors looks at the sum.
        if (w.is(ValueKind::Int))
            weight = static_cast<double>(w.as_int());
        else if (w.is(ValueKind::Float))
            weight = w.as_float();
        else if (w.is(ValueKind::Ratio))
            weight = w.as_ratio().value;
        else
            return std::unexpected(cast_info_error(visualize::kinds({ValueKind::Float, ValueKind::Ratio}), w));
        return visualize::ColorWeightPair{color, weight};
    }
    static CastSpec describe() { return visualize::kinds({ValueKind::Color, ValueKind::Array}); }
};

} // namespace tessary::foundations

namespace tessary::visualize {

namespace {

// A 64-bit float narrowed for colour arithmetic. Narrowing a value beyond the float range
// is undefined, so such a value becomes the infinity of its sign (NaN stays NaN).
float f32(double x)
{
    // The largest float held as a double, so the comparisons below are made before any narrowing.
    // For example 1e39 becomes infinity and -1e39 negative infinity, while NaN fails both tests
    // and reaches the cast.
    constexpr double largest = std::numeric_limits<float>::max();
    if (x > largest)
        return std::numeric_limits<float>::infinity();
    if (x < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// Hues are stored in degrees as floats, whereas an angle value holds radians. The division is done
// in double and narrowed last: pi radians give 180. The result is not reduced to one turn.
float degrees_of(layout::Angle angle) { return f32(angle.radians / (std::numbers::pi / 180.0)); }

// The first positional colour, converted into `space`, when there is one.
SourceResult<std::optional<Value>> given_color(Arguments& args, ColorSpace space)
{
    // Finding no colour is not an error. The empty result tells the constructor to go on and read
    // the separate components.
    std::optional<Color> color = TESSARY_TRY(args.find<Color>());
    if (!color)
        return std::optional<Value>();
    return std::optional<Value>(Value(color_to_space(*color, space)));
}

// Returns from the enclosing constructor when a colour was passed, so `cmyk(red)` is a conversion
// and no component is asked for. It relies on a variable called `args` being in scope, and must
// come before the components are read, since those reads would fail on a colour. It expands to a
// complete statement, hence no semicolon after its uses.
#define TESSARY_GIVEN_COLOR(space)                                      \
    if (auto given = TESSARY_TRY(given_color(args, space)); given) \
        return std::move(*given);

// The name is the one a missing argument is reported under. It is passed on as a view; the callers
// give string literals.
SourceResult<float> channel(Arguments& args, std::string_view name)
{
    ChannelValue v = TESSARY_TRY(args.expect<ChannelValue>(name));
    return f32(v.value);
}

// Alpha as an integer from 0 to 255 or a ratio, for RGB, linear RGB, HSL and HSV. Without one the
// colour is opaque.
SourceResult<float> optional_alpha(Arguments& args)
{
    std::optional<ChannelValue> v = TESSARY_TRY(args.eat<ChannelValue>());
    return v ? f32(v->value) : 1.0f;
}

// Alpha as a ratio only, for Oklab, Oklch and luma. It matches the ratio_spec that their parameter
// records give for alpha; optional_alpha goes with int_or_ratio in the same way.
SourceResult<float> optional_unit_alpha(Arguments& args)
{
    std::optional<UnitRatio> v = TESSARY_TRY(args.eat<UnitRatio>());
    return v ? f32(v->value) : 1.0f;
}

SourceResult<Value> construct_rgb(EngineContext&, Arguments& args)
{
    // The string form is looked for first, ahead of a colour and of the channels. A string that
    // does not parse ends the call with an error; it does not fall through to the components.
    if (auto hex = TESSARY_TRY(args.find<F::Spanned<F::Str>>()); hex) {
        auto parsed = parse_hex_color(hex->value.view());
        // The error points at the string itself and not at the whole call, which is why the
        // argument is taken together with its span.
        if (!parsed)
            return std::unexpected(diag::error_at(hex->span, utils::SharedText(std::string(parsed.error()))));
        return Value(*parsed);
    }
    // Each read below takes the next argument, so the order of these statements is the order in
    // which the user writes the components. The same holds for the other constructors.
    TESSARY_GIVEN_COLOR(ColorSpace::Srgb)
    float r = TESSARY_TRY(channel(args, "red component"));
    float g = TESSARY_TRY(channel(args, "green component"));
    float b = TESSARY_TRY(channel(args, "blue component"));
    float a = TESSARY_TRY(optional_alpha(args));
    return Value(Color::rgb(r, g, b, a));
}

// Reads its arguments like construct_rgb but has no hexadecimal form. The numbers are stored as
// given, with no transfer curve applied to them: `color.linear-rgb(50%, 0%, 0%)` holds 0.5 for
// red.
SourceResult<Value> construct_linear_rgb(EngineContext&, Arguments& args)
{
    TESSARY_GIVEN_COLOR(ColorSpace::LinearRgb)
    float r = TESSARY_TRY(channel(args, "red component"));
    float g = TESSARY_TRY(channel(args, "green component"));
    float b = TESSARY_TRY(channel(args, "blue component"));
    float a = TESSARY_TRY(optional_alpha(args));
    return Value(Color::of(V::LinearRgb, r, g, b, a));
}

// HSL and HSV share the layout hue, saturation, third component, alpha. The variant decides only
// the target space of a conversion, the name used when the third component is missing, and the tag
// of the result.
template <ColorVariant Variant>
SourceResult<Value> construct_cylindrical(EngineContext&, Arguments& args)
{
    constexpr bool hsl = Variant == V::Hsl;
    TESSARY_GIVEN_COLOR(hsl ? ColorSpace::Hsl : ColorSpace::Hsv)
    layout::Angle hue = TESSARY_TRY(args.expect<layout::Angle>("hue component"));
    float s = TESSARY_TRY(channel(args, "saturation component"));
    float third = TESSARY_TRY(channel(args, hsl ? "lightness component" : "value component"));
    float a = TESSARY_TRY(optional_alpha(args));
    // The hue is stored as written, so 400 degrees stays 400 in the record. method_components
    // brings it into one turn when it is read out.
    return Value(Color::of(Variant, degrees_of(hue), s, third, a));
}

// There is no alpha here: the fourth slot of a CMYK colour holds the key ink. Code that touches
// c[3] must therefore treat this variant apart, as method_opacify and method_components do.
SourceResult<Value> construct_cmyk(EngineContext&, Arguments& args)
{
    TESSARY_GIVEN_COLOR(ColorSpace::Cmyk)
    float ink[4];
    const char* names[] = {"cyan component", "magenta component", "yellow component", "key/black component"};
    // The names are given in the order of the slots, so index i serves both for the argument and
    // for its place in the colour.
    for (std::size_t i = 0; i < 4; ++i)
        ink[i] = f32(TESSARY_TRY(args.expect<UnitRatio>(names[i])).value);
    return Value(Color::of(V::Cmyk, ink[0], ink[1], ink[2], ink[3]));
}

// Lightness must lie between 0% and 100%, while a and b have no bounds. Slot 3 is alpha, as in the
// other variants apart from luma and CMYK.
SourceResult<Value> construct_oklab(EngineContext&, Arguments& args)
{
    TESSARY_GIVEN_COLOR(ColorSpace::Oklab)
    float l = f32(TESSARY_TRY(args.expect<UnitRatio>("lightness component")).value);
    float a = f32(TESSARY_TRY(args.expect<ChromaValue>("A component")).value);
    float b = f32(TESSARY_TRY(args.expect<ChromaValue>("B component")).value);
    float alpha = TESSARY_TRY(optional_unit_alpha(args));
    return Value(Color::of(V::Oklab, l, a, b, alpha));
}

SourceResult<Value> construct_oklch(EngineContext&, Arguments& args)
{
    TESSARY_GIVEN_COLOR(ColorSpace::Oklch)
    float l = f32(TESSARY_TRY(args.expect<UnitRatio>("lightness component")).value);
    float c = f32(TESSARY_TRY(args.expect<ChromaValue>("chroma component")).value);
    // The hue is the third argument and goes to slot 2. In HSL and HSV it is slot 0, a difference
    // that method_rotate, opposite_hue's callers and mix_weighted_colors have to allow for.
    layout::Angle hue = TESSARY_TRY(args.expect<layout::Angle>("hue component"));
    float alpha = TESSARY_TRY(optional_unit_alpha(args));
    return Value(Color::of(V::Oklch, l, c, degrees_of(hue), alpha));
}

SourceResult<Value> construct_luma(EngineContext&, Arguments& args)
{
    TESSARY_GIVEN_COLOR(ColorSpace::D65Gray)
    // The gray level is lenient: a missing or unfit argument is white.
    float gray = 1;
    // The argument is taken as a plain value so that a failed cast can be ignored and not
    // reported. It is used up even when it does not fit: `luma(300)` gives white, while `luma(51)`
    // gives a gray of 0.2.
    std::optional<Value> first = TESSARY_TRY(args.eat<Value>());
    if (first) {
        if (auto cast = F::cast_value<ChannelValue>(std::move(*first)))
            gray = f32(cast->value);
    }
    float alpha = TESSARY_TRY(optional_unit_alpha(args));
    return Value(Color::luma(gray, alpha));
}

#undef TESSARY_GIVEN_COLOR

// --- parameter records ---

CastSpec int_or_ratio() { return kinds({ValueKind::Int, ValueKind::Ratio}); }
// These small functions exist because a parameter record holds a function pointer for its accepted
// input. That keeps the records constexpr, with the CastSpec built only when the pointer is
// called.
CastSpec float_or_ratio() { return kinds({ValueKind::Float, ValueKind::Ratio}); }
CastSpec ratio_spec() { return CastSpec::of_kind(ValueKind::Ratio); }
CastSpec angle_spec() { return CastSpec::of_kind(ValueKind::Angle); }
CastSpec color_spec() { return CastSpec::of_kind(ValueKind::Color); }
CastSpec str_spec() { return CastSpec::of_kind(ValueKind::Str); }
CastSpec bool_spec() { return CastSpec::of_kind(ValueKind::Bool); }
CastSpec any_spec() { return CastSpec::any_value(); }
CastSpec array_spec() { return CastSpec::of_kind(ValueKind::Array); }
CastSpec func_spec() { return CastSpec::of_kind(ValueKind::Function); }
CastSpec color_or_array() { return kinds({ValueKind::Color, ValueKind::Array}); }

// Builds the record of an argument passed by position and without a default, which is what the
// null pointer stands for. The arguments read with args.named are spelled out by hand further
// down, with a default function and other flags.
constexpr ParamSpec component(std::string_view name, std::string_view docs, CastSpec (*input)())
{
    return {name, docs, input, nullptr, true, false, false, true, false};
}

// Joins string literals at compile time, so the argument must itself be a literal and not a
// variable.
#define TESSARY_ALTERNATIVE(what) \
    "Alternatively: The color to convert to " what ".\n\nIf this is given, the individual components should not be given."

// The constructors read their arguments in their own code and do not consult these records. A
// change to what construct_luma accepts, or to the order, has to be repeated here; the same goes
// for each list below and its constructor.
constexpr ParamSpec luma_params[] = {
    component("lightness", "The lightness component.", &int_or_ratio),
    component("alpha", "The alpha component.", &ratio_spec),
    component("color",
              "Alternatively: The color to convert to grayscale.\n\nIf this is given, the `lightness` should not be "
              "given.",
              &color_spec),
};
constexpr ParamSpec oklab_params[] = {
    component("lightness", "The lightness component.", &ratio_spec),
    component("a", "The a (\"green/red\") component.", &float_or_ratio),
    component("b", "The b (\"blue/yellow\") component.", &float_or_ratio),
    component("alpha", "The alpha component.", &ratio_spec),
    component("color", TESSARY_ALTERNATIVE("Oklab"), &color_spec),
};
constexpr ParamSpec oklch_params[] = {
    component("lightness", "The lightness component.", &ratio_spec),
    component("chroma", "The chroma component.", &float_or_ratio),
    component("hue", "The hue component.", &angle_spec),
    component("alpha", "The alpha component.", &ratio_spec),
    component("color", TESSARY_ALTERNATIVE("Oklch"), &color_spec),
};
constexpr ParamSpec linear_rgb_params[] = {
    component("red", "The red component.", &int_or_ratio),
    component("green", "The green component.", &int_or_ratio),
    component("blue", "The blue component.", &int_or_ratio),
    component("alpha", "The alpha component.", &int_or_ratio),
    component("color", TESSARY_ALTERNATIVE("linear RGB(A)"), &color_spec),
};
// `hex` and `color` stand last but are alternatives to the channels, not extra arguments:
// construct_rgb looks for both before it reads a channel.
constexpr ParamSpec rgb_params[] = {
    component("red", "The red component.", &int_or_ratio),
    component("green", "The green component.", &int_or_ratio),
    component("blue", "The blue component.", &int_or_ratio),
    component("alpha", "The alpha component.", &int_or_ratio),
    component("hex",
              "Alternatively: The color in hexadecimal notation.\n\nAccepts three, four, six or eight hexadecimal "
              "digits and optionally\na leading hash.\n\nIf this is given, the individual components should not be "
              "given.\n\n```example\n#text(16pt, rgb(\"#239dad\"))[\n  *Tessary*\n]\n```",
              &str_spec),
    component("color", TESSARY_ALTERNATIVE("RGB(a)"), &color_spec),
};
constexpr ParamSpec cmyk_params[] = {
    component("cyan", "The cyan component.", &ratio_spec),
    component("magenta", "The magenta component.", &ratio_spec),
    component("yellow", "The yellow component.", &ratio_spec),
    component("key", "The key component.", &ratio_spec),
    component("color", TESSARY_ALTERNATIVE("CMYK"), &color_spec),
};
constexpr ParamSpec hsl_params[] = {
    component("hue", "The hue angle.", &angle_spec),
    component("saturation", "The saturation component.", &int_or_ratio),
    component("lightness", "The lightness component.", &int_or_ratio),
    component("alpha", "The alpha component.", &int_or_ratio),
    component("color", TESSARY_ALTERNATIVE("HSL"), &color_spec),
};
constexpr ParamSpec hsv_params[] = {
    component("hue", "The hue angle.", &angle_spec),
    component("saturation", "The saturation component.", &int_or_ratio),
    component("value", "The value component.", &int_or_ratio),
    component("alpha", "The alpha component.", &int_or_ratio),
    component("color", TESSARY_ALTERNATIVE("HSV"), &color_spec),
};

#undef TESSARY_ALTERNATIVE

// Appends the common closing paragraph to a constructor's documentation. It begins with a string
// literal, so it is written directly after another literal, without a comma, and the two become
// one string.
#define TESSARY_COMPONENTS_DOCS(list) \
    "\n\nThe color is represented internally by an array of four components: " list \
    ". These components are also available using the `components` method."

// --- the methods ---

SourceResult<Color> self_color(Arguments& args) { return args.expect<Color>("self"); }

// Wraps a message and one hint into diagnostics at a span, for errors that can tell the user how
// to proceed.
diag::Diagnostics hinted(syntax::Span span, const char* message, const char* hint)
{
    return diag::hinted_error_at(span, diag::HintedString(utils::SharedText(message), {utils::SharedText(hint)}));
}

// Gives back the constructor function of the colour's space. Since Cast<ColorSpace> accepts that
// function, the result can be passed on as the `space` argument of mix, negate or rotate.
SourceResult<Value> method_space(EngineContext&, Arguments& args)
{
    Color self = TESSARY_TRY(self_color(args));
    return color_space_into_value(color_own_space(self));
}

// The relative adjustment of one channel: towards 1 (increase) or 0 by the factor.
float adjust(float x, float f, bool increase)
{
    // A share of the remaining distance is covered, not a fixed step. With x = 0.4, a factor of
    // 50% increases to 0.4 + 0.6 * 0.5 = 0.7. A negative factor turns the direction round and is
    // measured from the other end: -50% gives 0.4 - 0.4 * 0.5 = 0.2.
    if (increase) {
        float d = f >= 0 ? 1 - x : x;
        return std::clamp(x + std::max(d, 0.0f) * f, 0.0f, 1.0f);
    }
    // The mirror image of the branch above: 0.4 decreased by 50% gives 0.2, and by -50% gives 0.7.
    // Taking the larger of d and 0 keeps a channel that is already outside the range from being
    // pushed the wrong way.
    float d = f <= 0 ? 1 - x : x;
    return std::clamp(x - std::max(d, 0.0f) * f, 0.0f, 1.0f);
}

// Works on its own copy and stays in the colour's own space, so the same factor gives different
// shades for an RGB and an Oklab version of one colour. Alpha is left alone in the variants that
// have it.
Color lighten(Color c, float f, bool lighter)
{
    switch (c.variant) {
    case V::Luma:
    case V::Oklab:
    // Lightness is slot 0 in these three variants; chroma and hue are untouched.
    case V::Oklch: c.c[0] = adjust(c.c[0], f, lighter); break;
    case V::Rgb:
    case V::LinearRgb:
        // Stops before slot 3, which is alpha.
        for (std::size_t i = 0; i < 3; ++i)
            c.c[i] = adjust(c.c[i], f, lighter);
        break;
    case V::Hsl:
    // Slot 2 is the lightness of HSL and the value of HSV.
    case V::Hsv: c.c[2] = adjust(c.c[2], f, lighter); break;
    case V::Cmyk:
        // Inks work the other way round: less ink is lighter. An ink of 0.8 goes to 0.6 when
        // lightened by 25% and to 0.85 when darkened by 25%. The loop covers the fourth slot too,
        // because here it is the key ink.
        for (float& x : c.c)
            x = std::clamp(lighter ? x - x * f : x + (1 - x) * f, 0.0f, 1.0f);
        break;
    }
    return c;
}

// One body serves lighten and darken; the flag passed on to adjust is their only difference, so
// `darken(-20%)` on an RGB colour acts like `lighten(20%)`.
template <bool Lighter>
SourceResult<Value> method_lighten(EngineContext&, Arguments& args)
{
    Color self = TESSARY_TRY(self_color(args));
    layout::Ratio factor = TESSARY_TRY(args.expect<layout::Ratio>("factor"));
    return Value(lighten(self, f32(factor.value), Lighter));
}

template <bool More>
SourceResult<Value> method_saturate(EngineContext&, Arguments& args)
{
    Color self = TESSARY_TRY(self_color(args));
    layout::Ratio factor = TESSARY_TRY(args.expect<layout::Ratio>("factor"));
    float f = f32(factor.value);
    // A gray has no saturation slot to change, so the call is refused with a hint. Only the luma
    // variant is caught: an RGB colour with equal channels goes on to the HSV path.
    if (self.variant == V::Luma)
        return std::unexpected(hinted(args.span(), More ? "cannot saturate grayscale color" : "cannot desaturate grayscale color",
                                      "try converting your color to RGB first"));
    // Both variants keep saturation in slot 1 and can be changed in place, without the rounding of
    // a conversion there and back.
    if (self.variant == V::Hsl || self.variant == V::Hsv) {
        self.c[1] = adjust(self.c[1], f, More);
        return Value(self);
    }
    // The other variants take a detour through HSV and return to their own space, so the caller
    // gets back the kind of colour passed in. A saturation of 0.5 changed by 20% becomes 0.6 with
    // saturate and 0.4 with desaturate.
    Color hsv = color_to_space(self, ColorSpace::Hsv);
    hsv.c[1] = adjust(hsv.c[1], f, More);
    return Value(color_to_space(hsv, color_own_space(self)));
}

template <bool Opaque>
SourceResult<Value> method_opacify(EngineContext&, Arguments& args)
{
    Color self = TESSARY_TRY(self_color(args));
    layout::Ratio scale = TESSARY_TRY(args.expect<layout::Ratio>("scale"));
    // Must come before the alpha slot is picked below: for CMYK, slot 3 is the key ink and would
    // be changed in place of an alpha.
    if (self.variant == V::Cmyk)
        return std::unexpected(diag::error_at(args.span(), "CMYK does not have an alpha component"));
    float s = f32(scale.value);
    // A NaN scale counts as no change. Without this the NaN would pass through std::clamp into the
    // alpha.
    if (std::isnan(s))
        s = 0;
    // Transparentize is opacify with the sign turned, so a negative scale makes each of the two
    // methods do the work of the other.
    if (!Opaque)
        s = -s;
    // Luma has just a gray level and an alpha, so its alpha is slot 1. This is a reference into
    // the local copy, which is then returned.
    float& alpha = self.variant == V::Luma ? self.c[1] : self.c[3];
    // A positive scale covers that share of the way to opaque, a negative one that share of the
    // way to transparent. An alpha of 0.6 becomes 0.8 with +50% and 0.3 with -50%.
    alpha = std::clamp(s > 0 ? alpha + s * (1 - alpha) : alpha + s * alpha, 0.0f, 1.0f);
    return Value(self);
}

// The hue turned by half a turn, into (0, 360].
float opposite_hue(float h) { return h - 360.0f * std::ceil((h + 180.0f) / 360.0f - 1.0f) + 180.0f; }

// The default is given as a constructor function, the form in which a user would write it. The
// defaults here have to agree with the value_or fallbacks in method_negate, method_rotate,
// method_mix and method_components, which are what a call really uses.
Value space_default(ColorSpace space) { return color_space_into_value(space); }
Value oklab_default() { return space_default(ColorSpace::Oklab); }
Value oklch_default() { return space_default(ColorSpace::Oklch); }
Value true_default() { return Value(true); }

SourceResult<Value> method_negate(EngineContext&, Arguments& args)
{
    Color self = TESSARY_TRY(self_color(args));
    ColorSpace space = TESSARY_TRY(args.named<ColorSpace>("space")).value_or(ColorSpace::Oklab);
    // The complement depends on this space: by default an RGB colour is inverted in Oklab, not
    // channel by channel. The result is converted back at the end, so the colour keeps its own
    // space.
    Color c = color_to_space(self, space);
    switch (c.variant) {
    // Alpha is carried over unchanged in each case that has one.
    case V::Luma: c.c[0] = 1 - c.c[0]; break;
    // Changing the sign of both a and b turns the hue by half a turn while the chroma stays the
    // same, which is the Cartesian form of the Oklch case below.
    case V::Oklab: c = Color::of(V::Oklab, 1 - c.c[0], -c.c[1], -c.c[2], c.c[3]); break;
    // A hue of 270 becomes 270 - 360 + 180 = 90, and a hue of 180 becomes 360 rather than 0.
    case V::Oklch: c.c[0] = 1 - c.c[0]; c.c[2] = opposite_hue(c.c[2]); break;
    case V::Rgb:
    case V::LinearRgb:
        for (std::size_t i = 0; i < 3; ++i)
            c.c[i] = 1 - c.c[i];
        break;
    case V::Cmyk:
        // The three coloured inks are inverted and the key ink is kept.
        for (std::size_t i = 0; i < 3; ++i)
            c.c[i] = 1 - c.c[i];
        break;
    case V::Hsl:
    // Only the hue turns here. Saturation and lightness or value stay, so unlike in Oklab a dark
    // colour has a dark complement.
    case V::Hsv: c.c[0] = opposite_hue(c.c[0]); break;
    }
    return Value(color_to_space(c, color_own_space(self)));
}

SourceResult<Value> method_rotate(EngineContext&, Arguments& args)
{
    Color self = TESSARY_TRY(self_color(args));
    layout::Angle angle = TESSARY_TRY(args.expect<layout::Angle>("angle"));
    ColorSpace space = TESSARY_TRY(args.named<ColorSpace>("space")).value_or(ColorSpace::Oklch);
    // Without a hue slot the choice below would turn some other channel, so spaces such as RGB are
    // refused first. The check is on the space asked for, not on the colour's own: an RGB colour
    // can be rotated in Oklch.
    if (!color_space_has_hue(space))
        return std::unexpected(diag::error_at(args.span(), "this colorspace does not support hue rotation"));
    Color c = color_to_space(self, space);
    // color_space_has_hue has let only hue-based spaces through, and among them Oklch alone keeps
    // the hue in slot 2.
    float& hue = space == ColorSpace::Oklch ? c.c[2] : c.c[0];
    // The sum is not brought back into one turn: 350 plus 20 degrees is 370 at this point.
    hue += degrees_of(angle);
    return Value(color_to_space(c, color_own_space(self)));
}

SourceResult<Value> method_components(EngineContext&, Arguments& args)
{
    Color self = TESSARY_TRY(self_color(args));
    bool alpha = TESSARY_TRY(args.named<bool>("alpha")).value_or(true);
    // A NaN component is reported as zero, both here and for hues, so that scripts do not receive
    // NaN ratios or angles.
    auto ratio = [](float x) { return Value(layout::Ratio{std::isnan(x) ? 0.0 : double{x}}); };
    auto hue = [](float h) {
        // Hues go through hue_reduce first and are then turned from the stored degrees into
        // radians, the reverse of degrees_of.
        return Value(layout::Angle{std::isnan(h) ? 0.0 : double{hue_reduce(h)} * (std::numbers::pi / 180.0)});
    };
    const auto& c = self.c;
    std::vector<Value> items;
    // The order matches the arguments of the constructors, so the array can be spread back into
    // the function that method_space returns. The a, b and chroma values come out as plain floats,
    // already scaled, and not as ratios of 0.4.
    switch (self.variant) {
    case V::Luma: items = {ratio(c[0]), ratio(c[1])}; break;
    case V::Oklab: items = {ratio(c[0]), Value(double{c[1]}), Value(double{c[2]}), ratio(c[3])}; break;
    case V::Oklch: items = {ratio(c[0]), Value(double{c[1]}), hue(c[2]), ratio(c[3])}; break;
    case V::Rgb:
    case V::LinearRgb:
    case V::Cmyk: items = {ratio(c[0]), ratio(c[1]), ratio(c[2]), ratio(c[3])}; break;
    case V::Hsl:
    case V::Hsv: items = {hue(c[0]), ratio(c[1]), ratio(c[2]), ratio(c[3])}; break;
    }
    // Alpha is the last item in each variant that has one. For CMYK the last item is the key ink,
    // so `alpha: false` changes nothing there.
    if (!alpha && self.variant != V::Cmyk)
        items.pop_back();
    F::Array out;
    for (Value& item : items)
        out.push(std::move(item));
    return Value(std::move(out));
}

SourceResult<Value> method_to_hex(EngineContext&, Arguments& args)
{
    Color self = TESSARY_TRY(self_color(args));
    return Value(F::Str(color_to_hex(self)));
}

// Has no `self`: the colours are the positional arguments, each bare or as a pair with a weight.
// The result stays in the mixing space and is not converted to the space of an input, so mixing
// two RGB colours by default gives an Oklab colour.
SourceResult<Value> method_mix(EngineContext&, Arguments& args)
{
    std::vector<ColorWeightPair> colors = TESSARY_TRY(args.all<ColorWeightPair>());
    ColorSpace space = TESSARY_TRY(args.named<ColorSpace>("space")).value_or(ColorSpace::Oklab);
    std::vector<std::pair<Color, double>> pairs;
    for (const ColorWeightPair& p : colors)
        pairs.emplace_back(p.color, p.weight);
    // mix_weighted_colors reports a plain string without a place, so it can be used without a call
    // at hand. The call's span is added here.
    Color mixed = TESSARY_TRY(diag::result_at(mix_weighted_colors(pairs, space), args.span()));
    return Value(mixed);
}

// The same record that component() would build, with empty documentation. It stands first in the
// method lists because self_color reads the colour before the method's own arguments.
constexpr ParamSpec self_param{"self", "", &color_spec, nullptr, true, false, false, true, false};
constexpr ParamSpec self_only[] = {self_param};
constexpr ParamSpec darken_params[] = {
    self_param, component("factor", "The factor to darken the color by.", &ratio_spec)};
constexpr ParamSpec lighten_params[] = {
    self_param, component("factor", "The factor to lighten the color by.", &ratio_spec)};
constexpr ParamSpec saturate_params[] = {
    self_param, component("factor", "The factor to saturate the color by.", &ratio_spec)};
constexpr ParamSpec desaturate_params[] = {
    self_param, component("factor", "The factor to desaturate the color by.", &ratio_spec)};
// The space is read by name, so its flags differ from those of a positional record and a default
// function takes the place of the null pointer.
constexpr ParamSpec negate_params[] = {
    self_param,
    {"space", "The color space used for the transformation. By default, a perceptual color space is used.",
     &any_spec, &oklab_default, false, true, false, false, false}};
constexpr ParamSpec rotate_params[] = {
    self_param,
    component("angle", "The angle to rotate the hue by.", &angle_spec),
    {"space", "The color space used to rotate. By default, this happens in a perceptual color space (`oklch`).",
     &any_spec, &oklch_default, false, true, false, false, false}};
constexpr ParamSpec opacify_params[] = {
    self_param, component("scale", "The scale to change the alpha value by.", &ratio_spec)};
constexpr ParamSpec transparentize_params[] = {
    self_param, component("scale", "The factor to change the alpha value by.", &ratio_spec)};
constexpr ParamSpec components_params[] = {
    self_param,
    {"alpha", "Whether to include the alpha component.", &bool_spec, &true_default, false, true, false, false, false}};
// `colors` is the one argument here that can be repeated, read by args.all. Its third flag sets it
// apart from the records built by component().
constexpr ParamSpec mix_params[] = {
    {"colors",
     "The colors, optionally with weights, specified as a pair (array of length two) of color and weight (float or "
     "ratio).\n\nThe weights do not need to add to `{100%}`, they are relative to the sum of all weights.",
     &color_or_array, nullptr, true, false, true, true, false},
    {"space",
     "The color space to mix in. By default, this happens in a perceptual color space (`oklab`).",
     &any_spec, &oklab_default, false, true, false, false, false}};

// The tables of the methods stay in this unnamed namespace and are reached through color_scope.
// The constructors' tables follow outside it, since their addresses are also used to identify
// colour spaces.
const F::FuncTable space_fn{"space", "Space", "Returns the constructor function for this color's space.",
                            {}, self_only, &func_spec, &method_space};
const F::FuncTable to_hex_fn{"to-hex", "To Hex",
                             "Returns the color's RGB(A) hex representation (such as `#ffaa32` or `#020304fe`). The "
                             "alpha component (last two digits in `#020304fe`) is omitted if it is equal to `ff` (255 "
                             "/ 100%).",
                             {}, self_only, &str_spec, &method_to_hex};
const F::FuncTable lighten_fn{"lighten", "Lighten", "Lightens a color by a given factor.", {}, lighten_params,
                              &color_spec, &method_lighten<true>};
const F::FuncTable darken_fn{"darken", "Darken", "Darkens a color by a given factor.", {}, darken_params,
                             &color_spec, &method_lighten<false>};
const F::FuncTable saturate_fn{"saturate", "Saturate", "Increases the saturation of a color by a given factor.", {},
                               saturate_params, &color_spec, &method_saturate<true>};
const F::FuncTable desaturate_fn{"desaturate", "Desaturate", "Decreases the saturation of a color by a given factor.",
                                 {}, desaturate_params, &color_spec, &method_saturate<false>};
const F::FuncTable negate_fn{"negate", "Negate", "Produces the complementary color using a provided color space.",
                             {}, negate_params, &color_spec, &method_negate};
const F::FuncTable rotate_fn{"rotate", "Rotate", "Rotates the hue of the color by a given angle.", {}, rotate_params,
                             &color_spec, &method_rotate};
const F::FuncTable mix_fn{"mix", "Mix",
                          "Create a color by mixing two or more colors.\n\nIn color spaces with a hue component (hsl, "
                          "hsv, oklch), only two colors can be mixed at once.",
                          {}, mix_params, &color_spec, &method_mix};
const F::FuncTable transparentize_fn{"transparentize", "Transparentize",
                                     "Makes a color more transparent by a given factor.", {}, transparentize_params,
                                     &color_spec, &method_opacify<false>};
const F::FuncTable opacify_fn{"opacify", "Opacify", "Makes a color more opaque by a given scale.", {}, opacify_params,
                              &color_spec, &method_opacify<true>};
const F::FuncTable components_fn{"components", "Components", "Extracts the components of this color.", {},
                                 components_params, &array_spec, &method_components};

// The order matters: define_global_colors skips the first four entries by position, because it
// defines the grays by name. A new colour therefore belongs after `silver`.
constexpr NamedColor named[] = {
    {"black", Color::luma(0)},
    {"gray", Color::luma(0.6666666f)},
    {"white", Color::luma(1)},
    {"silver", Color::luma(0.8666667f)},
    {"navy", Color::rgb(0, 0.121569f, 0.247059f)},
    {"blue", Color::rgb(0, 0.454902f, 0.85098f)},
    {"aqua", Color::rgb(0.4980392f, 0.858823f, 1)},
    {"teal", Color::rgb(0.223529f, 0.8f, 0.8f)},
    {"eastern", Color::rgb(0.13725f, 0.615686f, 0.678431f)},
    {"purple", Color::rgb(0.694118f, 0.05098f, 0.788235f)},
    {"fuchsia", Color::rgb(0.941177f, 0.070588f, 0.745098f)},
    {"maroon", Color::rgb(0.521569f, 0.078431f, 0.294118f)},
    {"red", Color::rgb(1, 0.254902f, 0.211765f)},
    {"orange", Color::rgb(1, 0.521569f, 0.105882f)},
    {"yellow", Color::rgb(1, 0.8627451f, 0)},
    {"olive", Color::rgb(0.239216f, 0.6f, 0.4392157f)},
    {"green", Color::rgb(0.1803922f, 0.8f, 0.2509804f)},
    {"lime", Color::rgb(0.0039216f, 1, 0.4392157f)},
};

// The colour and colour map names are listed by hand, so an addition to `named` or to the map data
// has to be entered here too. install_paint_types attaches the text to the type.
constexpr std::string_view color_docs =
    "A color in a specific color space.\n\nTessary supports:\n- sRGB through the `rgb` function\n- Device CMYK "
    "through the `cmyk` function\n- D65 Gray through the `luma` function\n- Oklab through the `oklab` function\n"
    "- Oklch through the `oklch` function\n- Linear RGB through the `color.linear-rgb` function\n- HSL through the "
    "`color.hsl` function\n- HSV through the `color.hsv` function\n\n# Predefined colors\nTessary defines the "
    "following built-in colors: `black`, `gray`, `silver`, `white`, `navy`, `blue`, `aqua`, `teal`, `eastern`, "
    "`purple`, `fuchsia`, `maroon`, `red`, `orange`, `yellow`, `olive`, `green` and `lime`.\n\nThe predefined colors "
    "and the most important color constructors are available globally and also in the color type's scope, so you "
    "can write either `color.red` or just `red`.\n\n# Predefined color maps\nTessary also includes a number of "
    "preset color maps that can be used for gradients: `turbo`, `cividis`, `rainbow`, `spectral`, `viridis`, "
    "`inferno`, `magma`, `plasma`, `rocket`, `mako`, `vlag`, `icefire`, `flare` and `crest`, reached as "
    "`color.map.viridis` and so on.";

} // namespace

// This table and the seven after it double as the identities of the colour spaces:
// Cast<ColorSpace> compares their addresses. Each must remain a single object and not be copied
// for use as a space.
const F::FuncTable luma_fn{"luma", "Luma",
                           "Create a grayscale color.\n\nA grayscale color is represented internally by an array of "
                           "one component: lightness (ratio). These components are also available using the "
                           "`components` method.\n\n```example\n#for x in range(250, step: 50) {\n  box(square(fill: "
                           "luma(x)))\n}\n```",
                           {}, luma_params, &color_spec, &construct_luma};
const F::FuncTable oklab_fn{"oklab", "Oklab",
                            "Create an [Oklab](https://bottosson.github.io/posts/oklab/) color.\n\nThis color space is "
                            "well suited for the following use cases:\n- Color manipulation such as saturating while "
                            "keeping perceived hue\n- Creating grayscale images with uniform perceived lightness\n- "
                            "Creating smooth and uniform color transition and gradients" TESSARY_COMPONENTS_DOCS(
                                "lightness (ratio), a (float or ratio, where ratios are relative to `{0.4}`; meaning "
                                "`{50%}` is equal to `{0.2}`), b (float or ratio, relative to `{0.4}`), alpha (ratio)"),
                            {}, oklab_params, &color_spec, &construct_oklab};
const F::FuncTable oklch_fn{"oklch", "Oklch",
                            "Create an [Oklch](https://bottosson.github.io/posts/oklab/) color.\n\nThis color space is "
                            "well suited for the following use cases:\n- Color manipulation involving lightness, "
                            "chroma, and hue\n- Creating grayscale images with uniform perceived lightness\n- Creating "
                            "smooth and uniform color transition and gradients" TESSARY_COMPONENTS_DOCS(
                                "lightness (ratio), chroma (float or ratio, where ratios are relative to `{0.4}`; "
                                "meaning `{50%}` is equal to `{0.2}`), hue (angle), alpha (ratio)"),
                            {}, oklch_params, &color_spec, &construct_oklch};
const F::FuncTable linear_rgb_fn{"linear-rgb", "Linear RGB",
                                 "Create an RGB(A) color with linear luma." TESSARY_COMPONENTS_DOCS(
                                     "red (ratio), green (ratio), blue (ratio), alpha (ratio)"),
                                 {}, linear_rgb_params, &color_spec, &construct_linear_rgb};
const F::FuncTable rgb_fn{"rgb", "RGB",
                          "Create an RGB(A) color.\n\nThe color is specified in the sRGB color space." TESSARY_COMPONENTS_DOCS(
                              "red (ratio), green (ratio), blue (ratio), alpha (ratio)"),
                          {}, rgb_params, &color_spec, &construct_rgb};
const F::FuncTable cmyk_fn{"cmyk", "CMYK",
                           "Create a CMYK color.\n\nThis is useful if you want to target a specific printer. The "
                           "conversion to RGB for display preview might differ from how your printer reproduces the "
                           "color. CMYK colors are not currently supported when PDF/A output is enabled." TESSARY_COMPONENTS_DOCS(
                               "cyan (ratio), magenta (ratio), yellow (ratio), key (ratio)"),
                           {}, cmyk_params, &color_spec, &construct_cmyk};
const F::FuncTable hsl_fn{"hsl", "HSL",
                          "Create an HSL color." TESSARY_COMPONENTS_DOCS(
                              "hue (angle), saturation (ratio), lightness (ratio), alpha (ratio)"),
                          {}, hsl_params, &color_spec, &construct_cylindrical<V::Hsl>};
const F::FuncTable hsv_fn{"hsv", "HSV",
                          "Create an HSV color." TESSARY_COMPONENTS_DOCS(
                              "hue (angle), saturation (ratio), value (ratio), alpha (ratio)"),
                          {}, hsv_params, &color_spec, &construct_cylindrical<V::Hsv>};

#undef TESSARY_COMPONENTS_DOCS

Value color_space_into_value(ColorSpace space)
{
    // Indexed by the number of the enumerator, so the order has to follow the declaration of
    // ColorSpace exactly. A new enumerator without an entry would read past the end.
    const F::FuncTable* tables[] = {&oklab_fn, &oklch_fn, &rgb_fn, &luma_fn, &linear_rgb_fn, &hsl_fn, &hsv_fn, &cmyk_fn};
    return Value(F::Func(*tables[static_cast<std::size_t>(space)]));
}

std::span<const NamedColor> named_colors() noexcept { return named; }

// An unknown name gives black and no error, so a misspelled name in calling code shows up only as
// a wrong colour.
Color named_color(std::string_view name) noexcept
{
    for (const NamedColor& n : named)
        if (n.name == name)
            return n.color;
    return Color::luma(0);
}

// Averages in the given space by weight and divides by the sum, so only the proportions count:
// weights 1 and 3 equal 25% and 75%. An empty list has the sum 0 and is refused. Alpha is averaged
// like any other component.
diag::StrResult<Color> mix_weighted_colors(std::span<const std::pair<Color, double>> pairs, ColorSpace space)
{
    auto refuse = [](const char* message) { return std::unexpected(utils::SharedText(message)); };
    // Must start at zero, as the general branch adds into it.
    std::array<float, 4> mean{};
    // A hue is an angle, and with three or more of them there is no single shorter way round. The
    // count is tested before any weight is looked at.
    if (color_space_has_hue(space) && pairs.size() >= 3)
        return refuse("cannot mix more than two colors in a hue-based space");
    if (color_space_has_hue(space) && pairs.size() == 2) {
        auto a = color_to_vec4(color_to_space(pairs[0].first, space));
        auto b = color_to_vec4(color_to_space(pairs[1].first, space));
        float w0 = f32(pairs[0].second), w1 = f32(pairs[1].second);
        float sum = w0 + w1;
        // Tested before the division. The negated comparison also catches a NaN sum, and the
        // second test a weight that f32 turned into infinity.
        if (!(sum > 0) || !std::isfinite(sum))
            return refuse("sum of weights must be positive");
        for (std::size_t i = 0; i < 4; ++i)
            mean[i] = (w0 * a[i] + w1 * b[i]) / sum;
        // The hue slot again: 2 for Oklch, 0 for HSL and HSV.
        std::size_t h = space == ColorSpace::Oklch ? 2 : 0;
        float ha = a[h], hb = b[h];
        // Takes the shorter way round the circle by lifting the smaller hue a full turn. For 350
        // and 30 with equal weights, 30 becomes 390 and the mean is 370, that is 10 degrees; the
        // plain mean would be 190, on the far side. At a distance of exactly 180 the plain mean
        // stands.
        if (std::abs(ha - hb) > 180) {
            if (ha < hb)
                ha += 360;
            else
                hb += 360;
            // Replaces just the hue computed in the loop above; the other three components are
            // already right. The result may exceed 360.
            mean[h] = (w0 * ha + w1 * hb) / sum;
        }
    } else {
        // Handles spaces without a hue for any number of colours, and also a single colour in a
        // hue space, where dividing by its own weight gives the colour back.
        float total = 0;
        for (const auto& [color, weight] : pairs) {
            auto v = color_to_vec4(color_to_space(color, space));
            float w = f32(weight);
            for (std::size_t i = 0; i < 4; ++i)
                mean[i] += w * v[i];
            total += w;
        }
        // The same rule as for two hues, tested after the loop because the total is only known
        // then.
        if (!(total > 0) || !std::isfinite(total))
            return refuse("sum of weights must be positive");
        for (float& m : mean)
            m /= total;
    }
    // Luma takes a gray level and an alpha only, and the alpha is in slot 3 of the vector, so
    // slots 1 and 2 are left out.
    if (space == ColorSpace::D65Gray)
        return Color::luma(mean[0], mean[3]);
    return Color::of(color_space_variant(space), mean[0], mean[1], mean[2], mean[3]);
}

// Built on the first call and shared from then on; the initialisation of a local static is safe
// against several threads arriving at once.
const F::Module& color_maps()
{
    static const F::Module module = [] {
        F::Scope s;
        for (const detail::ColorMapData& map : detail::color_map_data) {
            F::Array colors;
            // Each code packs red, green and blue into its low 24 bits, red highest: 0xff8000
            // gives 1.0, 0.502 and 0. Higher bits are masked off, and the colours are opaque RGB.
            for (std::uint32_t code : map.codes)
                colors.push(Value(Color::rgb(static_cast<float>((code >> 16) & 0xff) / 255.0f,
                                             static_cast<float>((code >> 8) & 0xff) / 255.0f,
                                             static_cast<float>(code & 0xff) / 255.0f)));
            s.define(F::Str(map.name), Value(std::move(colors)));
        }
        return F::module_new("map", std::move(s));
    }();
    return module;
}

// What can be reached as `color.name`. All eight constructors are here, including the three that
// define_global_colors leaves out.
const F::Scope& color_scope()
{
    static const F::Scope scope = [] {
        F::Scope s = F::Scope::flagged();
        // A module nested in the scope, hence `color.map.viridis`. This triggers the building of
        // the maps, which does not depend on this scope in turn.
        s.define(F::Str("map"), Value(color_maps()));
        for (const NamedColor& n : named)
            s.define(F::Str(n.name), Value(n.color));
        for (const F::FuncTable* f : {&luma_fn, &oklab_fn, &oklch_fn, &linear_rgb_fn, &rgb_fn, &cmyk_fn, &hsl_fn, &hsv_fn})
            s.define_func(*f);
        for (const F::FuncTable* f : {&components_fn, &space_fn, &to_hex_fn, &lighten_fn, &darken_fn, &saturate_fn,
                                      &desaturate_fn, &negate_fn, &rotate_fn, &mix_fn, &transparentize_fn, &opacify_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

void define_global_colors(F::Scope& scope)
{
    // The grays are defined in this order, with `silver` before `white`, which is not their order
    // in `named`. Hence they are looked up by name and left out of the loop that follows.
    for (std::string_view name : {"black", "gray", "silver", "white"})
        scope.define(F::Str(name), Value(named_color(name)));
    // Relies on the four grays being the first entries of `named`. Were another colour moved in
    // front, it would be missing from the global scope.
    for (const NamedColor& n : named_colors().subspan(4))
        scope.define(F::Str(n.name), Value(n.color));
    for (const F::FuncTable* f : {&luma_fn, &oklab_fn, &oklch_fn, &rgb_fn, &cmyk_fn})
        scope.define_func(*f);
}

// Can be called repeatedly and from several threads: later calls return once the first has
// finished. If the setup throws, std::call_once leaves the flag unset and the next call tries
// again.
void install_paint_types()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Passes the function color_scope and not its result. The null stands where the tiling
        // gives tiling_fn: colour has several constructors, and they are found in its scope
        // instead.
        F::complete_kind_type(ValueKind::Color, color_docs, nullptr, &color_scope);
        F::complete_kind_type(ValueKind::Gradient,
                              "A color gradient.\n\nGradients can be used for filling and stroking shapes and text. "
                              "They are made with `gradient.linear`, `gradient.radial` and `gradient.conic`, from "
                              "two or more color stops, and mixed in a color space of choice (Oklab by default).",
                              nullptr, &gradient_scope);
        F::complete_kind_type(ValueKind::Tiling, tiling_docs, &tiling_fn, &F::empty_scope);
        install_stroke_sum();
    });
}

} // namespace tessary::visualize
