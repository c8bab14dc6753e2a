// color_value.hpp - colours as script values: the casts, the eight constructors, the
// methods and named colours of the `color` type, and colour spaces as values.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/geometry/color.hpp"

#include <span>
#include <string_view>
#include <utility>

namespace tessary::foundations {

template <>
struct Cast<visualize::Color> : KindCast<visualize::Color, ValueKind::Color, &Value::as_color> {};

// A colour space is written as its constructor function (`oklab`, `rgb`, `color.hsl`).
template <>
struct Cast<visualize::ColorSpace> {
    [[nodiscard]] static bool is(const Value&) noexcept { return true; }
    [[nodiscard]] static diag::HintedResult<visualize::ColorSpace> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::any_value(); }
};

} // namespace tessary::foundations

namespace tessary::visualize {

// The constructor functions, in the order of the spaces' variants' scope.
extern const foundations::FuncTable luma_fn;
extern const foundations::FuncTable oklab_fn;
extern const foundations::FuncTable oklch_fn;
extern const foundations::FuncTable linear_rgb_fn;
extern const foundations::FuncTable rgb_fn;
extern const foundations::FuncTable cmyk_fn;
extern const foundations::FuncTable hsl_fn;
extern const foundations::FuncTable hsv_fn;

// The constructor function of a space (the function value it is written as).
[[nodiscard]] foundations::Value color_space_into_value(ColorSpace space);

struct NamedColor {
    std::string_view name;
    Color color;
};
// The eighteen named colours in the order of the `color` scope.
[[nodiscard]] std::span<const NamedColor> named_colors() noexcept;
// The colour named `name`; the caller names one of the eighteen.
[[nodiscard]] Color named_color(std::string_view name) noexcept;

// The module `color.map`: fourteen lists of colours, built once.
[[nodiscard]] const foundations::Module& color_maps();

// The scope of the `color` type, built once.
[[nodiscard]] const foundations::Scope& color_scope();

// The weighted mean of the colours in `space` (the rule of `color.mix` and of gradient
// sampling); fails with the message of the first rule that refuses.
[[nodiscard]] diag::StrResult<Color> mix_weighted_colors(std::span<const std::pair<Color, double>> pairs, ColorSpace space);

// Fills in the records of the colour, gradient and tiling types (documentation,
// constructor, scope) once; the library's definition calls it.
void install_paint_types();

// Binds the named colours and the constructors the global scope shows.
void define_global_colors(foundations::Scope& scope);

} // namespace tessary::visualize
