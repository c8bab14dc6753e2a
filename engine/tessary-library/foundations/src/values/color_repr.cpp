// color_repr.cpp - the code form of a colour: the constructor call that makes it again.
#include "tessary/foundations/values/repr.hpp"

#include <cmath>

namespace tessary::foundations {

namespace {

using visualize::ColorVariant;

// Writes a colour as the text of a constructor call, choosing the function name and the format of
// each channel by the colour's variant. Channels become percentages, plain numbers or degrees, and
// a NaN percentage or hue is written as zero. Where a variant has a separate alpha, with_alpha
// appends it to the text that call has built.
std::string ratio_text(float v) { return format_float(std::isnan(v) ? 0.0 : double{v} * 100.0, 2, false, "%"); }
std::string float_text(float v) { return format_float(double{v}, 3, false, ""); }
std::string hue_text(float v) { return format_float(std::isnan(v) ? 0.0 : double{visualize::hue_reduce(v)}, 2, false, "deg"); }

std::string call(std::string_view name, std::initializer_list<std::string> args)
{
    std::string out(name);
    out += '(';
    bool first = true;
    for (const std::string& arg : args) {
        if (!first)
            out += ", ";
        out += arg;
        first = false;
    }
    return out + ')';
}

// The call with the alpha as a last ratio, unless it is exactly 1.
std::string with_alpha(std::string_view name, std::initializer_list<std::string> args, float alpha)
{
    if (alpha == 1.0f)
        return call(name, args);
    std::string out = call(name, args);
    // Reopens the finished call by dropping its closing parenthesis: "luma(50%)" becomes
    // "luma(50%" and then "luma(50%, 25%)".
    out.pop_back();
    return out + ", " + ratio_text(alpha) + ')';
}

} // namespace

std::string repr_color(const visualize::Color& color)
{
    const auto& c = color.c;
    switch (color.variant) {
    // Luma has a single channel, so its alpha sits at index 1 and not at 3.
    case ColorVariant::Luma: return with_alpha("luma", {ratio_text(c[0])}, c[1]);
    case ColorVariant::Oklab: return with_alpha("oklab", {ratio_text(c[0]), float_text(c[1]), float_text(c[2])}, c[3]);
    case ColorVariant::Oklch: return with_alpha("oklch", {ratio_text(c[0]), float_text(c[1]), hue_text(c[2])}, c[3]);
    // The hex text stands for the whole colour, so no alpha argument is added.
    case ColorVariant::Rgb: return call("rgb", {repr_str(visualize::color_to_hex(color))});
    case ColorVariant::LinearRgb:
        return with_alpha("color.linear-rgb", {ratio_text(c[0]), ratio_text(c[1]), ratio_text(c[2])}, c[3]);
    // Index 3 is a fourth channel here, not an alpha, hence call and not with_alpha.
    case ColorVariant::Cmyk: return call("cmyk", {ratio_text(c[0]), ratio_text(c[1]), ratio_text(c[2]), ratio_text(c[3])});
    case ColorVariant::Hsl: return with_alpha("color.hsl", {hue_text(c[0]), ratio_text(c[1]), ratio_text(c[2])}, c[3]);
    case ColorVariant::Hsv: return with_alpha("color.hsv", {hue_text(c[0]), ratio_text(c[1]), ratio_text(c[2])}, c[3]);
    }
    return {};
}

} // namespace tessary::foundations
