// display.cpp - what a value shows in markup.
#include "tessary/foundations/values/display.hpp"

#include "values/float_text.hpp"

#include "tessary/foundations/values/repr.hpp"

#include <cmath>

namespace tessary::foundations {

namespace {
// Decides how a value appears in markup: as nothing, text, a symbol, content or its raw written
// form. value_display chooses by kind and sends integers and floats through helpers that write the
// typographic minus sign instead of a hyphen.
constexpr std::string_view minus_sign = "\u2212";
}

std::string float_to_display_text(double value)
{
    if (std::isnan(value))
        return "NaN";
    // Negative zero passes signbit, so the second test is what keeps it from showing a minus.
    std::string sign = std::signbit(value) && value != 0.0 ? std::string(minus_sign) : std::string();
    double magnitude = std::fabs(value);
    if (std::isinf(magnitude))
        return sign + "\u221e";
    return sign + detail::shortest(magnitude, std::chars_format::fixed);
}

std::string int_to_text(std::int64_t value, unsigned base)
{
    if (value == 0)
        return "0";
    // The magnitude as unsigned, so that the smallest integer needs no negation.
    std::uint64_t magnitude = value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    std::string digits;
    // Needs a base from 2 to 36: base 1 would never end, and larger ones overrun the digit string.
    // Digits come lowest first, hence the insertion at the front; -255 in base 16 gives "−ff".
    while (magnitude > 0) {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % base]);
        magnitude /= base;
    }
    return value < 0 ? std::string(minus_sign) + digits : digits;
}

DisplayPlan value_display(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::None: return {DisplayPlan::Form::Empty, {}};
    case ValueKind::Int: return {DisplayPlan::Form::Text, int_to_text(value.as_int(), 10)};
    case ValueKind::Float: return {DisplayPlan::Form::Text, float_to_display_text(value.as_float())};
    case ValueKind::Str: return {DisplayPlan::Form::Text, value.as_str().str()};
    case ValueKind::Symbol: return {DisplayPlan::Form::Symbol, std::string(value.as_symbol().get())};
    case ValueKind::Version: return {DisplayPlan::Form::Text, version_text(value.as_version())};
    case ValueKind::Decimal: return {DisplayPlan::Form::Text, value.as_decimal().display_text()};
    case ValueKind::Content:
    case ValueKind::Module: return {DisplayPlan::Form::Content, {}};
    default: return {DisplayPlan::Form::Raw, value_repr(value)};
    }
}

} // namespace tessary::foundations
