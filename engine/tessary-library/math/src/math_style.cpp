// math_style.cpp - the names of the math sizes and variants, and the script factors.
#include "tessary/math/math_style.hpp"

#include "tessary/foundations/values/array.hpp"

namespace tessary::math {

// Turns a math size into what other code needs: a scale multiplier, the ssty number and a
// printable name. Both script functions treat Text and Display alike, as the unscaled base case.
// Both name functions use the enumerator's number as an array index, so their tables depend on the
// enum order.
double script_level_factor(ScriptLevel level) noexcept
{
    switch (level.size) {
    // The scale is held in percent, so a stored 70 gives 0.7; the floating-point divisor keeps the
    // fraction.
    case MathSize::Script: return level.scale.script / 100.0;
    case MathSize::ScriptScript: return level.scale.script_script / 100.0;
    case MathSize::Text:
    case MathSize::Display: break;
    }
    return 1.0;
}

std::uint32_t script_level_ssty(ScriptLevel level) noexcept
{
    switch (level.size) {
    case MathSize::Script: return 1;
    case MathSize::ScriptScript: return 2;
    case MathSize::Text:
    case MathSize::Display: break;
    }
    return 0;
}

std::string_view math_size_name(MathSize size) noexcept
{
    // The order must follow the numeric values of MathSize, because the cast below is the index
    // and its range is not tested.
    static constexpr std::array<std::string_view, 4> names{"ScriptScript", "Script", "Text", "Display"};
    return names[static_cast<std::size_t>(size)];
}

std::string_view math_variant_name(MathVariant variant) noexcept
{
    static constexpr std::array<std::string_view, 7> names{"Plain",        "Fraktur",  "SansSerif", "Monospace",
                                                           "DoubleStruck", "Chancery", "Roundhand"};
    return names[static_cast<std::size_t>(variant)];
}

} // namespace tessary::math

namespace tessary::foundations {

Value FieldTraits<math::ScriptScale>::to_value(math::ScriptScale s)
{
    Array out;
    out.push(Value(static_cast<std::int64_t>(s.script)));
    out.push(Value(static_cast<std::int64_t>(s.script_script)));
    return Value(std::move(out));
}

void FieldTraits<math::ScriptScale>::debug(std::string& out, math::ScriptScale s)
{
    out += '(' + std::to_string(s.script) + ", " + std::to_string(s.script_script) + ')';
}

} // namespace tessary::foundations
