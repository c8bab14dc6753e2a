// repr.cpp - the representation of values by kind.
#include "tessary/foundations/values/repr.hpp"

#include "values/float_text.hpp"
#include "values/nesting_depth.hpp"

#include "tessary/foundations/values/limits.hpp"
#include "tessary/foundations/content/content_repr.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/foundations/values/version.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/decimal.hpp"
#include "tessary/foundations/values/duration.hpp"
#include "tessary/utils/round.hpp"

#include <cmath>
#include <fmt/format.h>

namespace tessary::foundations {

// Turns values into their textual representation, choosing the form by kind. value_repr is the
// entry point and calls itself through the container helpers, which collect one string per item
// and leave brackets, commas and line breaks to repr_paren_list. Numbers with and without units go
// through format_float, which rounds first if a precision is given and then picks fixed or
// scientific notation. Nested text is laid out from the inside out, so an outer list indents the
// finished lines of an inner one.
std::string format_float(double value, std::optional<std::int16_t> precision, bool force_separator,
                         std::string_view unit)
{
    if (precision)
        value = utils::round_with_precision(value, *precision);
    // Used for NaN and infinity only: they have no digits to put a unit on, so an infinite pt
    // value becomes "float.inf * 1pt".
    std::string suffix = unit.empty() ? std::string() : " * 1" + std::string(unit);
    if (std::isnan(value))
        return "float.nan" + suffix;
    if (std::isinf(value))
        return (value < 0 ? "-float.inf" : "float.inf") + suffix;
    double magnitude = std::fabs(value);
    // Without a forced separator the text stays in fixed notation and whole numbers get no
    // fraction, so 12.0 with "pt" gives "12pt".
    if (!force_separator)
        return detail::shortest(value, std::chars_format::fixed) + std::string(unit);
    // Very large and very small numbers switch to scientific notation. Zero is excluded from the
    // small side and prints as "0.0".
    if (magnitude >= 1e16 || (magnitude < 1e-4 && magnitude != 0.0)) {
        // "1e+16" and "1.5e-07" become "1e16" and "1.5e-7".
        std::string text = detail::shortest(value, std::chars_format::scientific);
        std::size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        bool negative = text[e + 1] == '-';
        // Skips the sign and the leading zeros, leaving only the significant exponent digits.
        std::size_t digits = text.find_first_not_of("+-0", e + 1);
        std::string exponent = digits == std::string::npos ? "0" : text.substr(digits);
        return mantissa + "e" + (negative ? "-" : "") + exponent + std::string(unit);
    }
    std::string text = detail::shortest(value, std::chars_format::fixed);
    // Keeps a whole float distinct from an integer: 3.0 gives "3.0", not "3".
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text + std::string(unit);
}

// Puts the pieces on one line if they fit and otherwise one per line, indented. `trailing_comma`
// matters only to the one-line form, because the long form ends every piece with a comma anyway.
std::string repr_paren_list(std::span<const std::string> pieces, bool trailing_comma)
{
    if (pieces.empty())
        return "()";
    std::size_t total = 0;
    for (const auto& p : pieces)
        total += p.size();
    // Counts the two characters of ", " between neighbours. Brackets and a trailing comma are not
    // counted, so the limit applies to the contents.
    total += 2 * (pieces.size() - 1);

    std::string body;
    if (total > repr_max_line) {
        for (const auto& p : pieces) {
            // Outer whitespace is trimmed in the long form only; a piece that is all whitespace
            // leaves just its comma.
            std::size_t first = p.find_first_not_of(" \t\r\n");
            std::size_t last = p.find_last_not_of(" \t\r\n");
            if (first != std::string::npos)
                body += p.substr(first, last - first + 1);
            body += ",\n";
        }
    } else {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                body += ", ";
            body += pieces[i];
        }
        if (trailing_comma)
            body += ",";
    }
    // Checks the body and not the length, since a short list may hold a piece that already has
    // line breaks and then needs the block form too.
    if (body.find('\n') == std::string::npos)
        return "(" + body + ")";

    std::string out = "(\n";
    std::size_t start = 0;
    bool first_line = true;
    // The long form's body ends with a line break, which closes the last line.
    std::string_view rest(body);
    if (!rest.empty() && rest.back() == '\n')
        rest.remove_suffix(1);
    // The bound includes the end so that a final empty line is still written; the loop normally
    // leaves through the break.
    while (start <= rest.size()) {
        std::size_t end = rest.find('\n', start);
        std::string_view line = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!first_line)
            out += '\n';
        // Added to every line, including those of nested lists, so each level of nesting shifts
        // its contents by two more spaces.
        out += "  ";
        out += line;
        first_line = false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    out += "\n)";
    return out;
}

std::string repr_array(const Array& array)
{
    std::vector<std::string> pieces;
    // Caps the number of items that are formatted. Beyond the cap, one more piece states how many
    // were left out.
    std::size_t shown = std::min(array.size(), repr_max_items);
    pieces.reserve(shown + 1);
    for (std::size_t i = 0; i < shown; ++i)
        pieces.push_back(value_repr(array.items()[i]));
    if (array.size() > repr_max_items)
        pieces.push_back(fmt::format(".. ({} items omitted)", array.size() - repr_max_items));
    // One item needs the trailing comma, as in "(1,)", to be told apart from a value in
    // parentheses.
    return repr_paren_list(pieces, array.size() == 1);
}

namespace {

// Named arguments print as "name: value" and positional ones as the value alone. There is no item
// cap, and a single argument gets no trailing comma.
std::string repr_args(const Arguments& args)
{
    std::vector<std::string> pieces;
    for (const Arg& arg : args.items())
        pieces.push_back(arg.name ? arg.name->str() + ": " + value_repr(arg.value) : value_repr(arg.value));
    return "arguments" + repr_paren_list(pieces, false);
}

} // namespace

// Leaves out a zero part. The em test comes first, so a length that is zero in both parts prints
// as "0pt".
std::string repr_length(layout::Length length)
{
    double pt = length.abs.to_pt();
    double em = length.em.get();
    if (em == 0.0)
        return format_float(pt, 2, false, "pt");
    if (pt == 0.0)
        return format_float(em, 2, false, "em");
    return format_float(pt, 2, false, "pt") + " + " + format_float(em, 2, false, "em");
}

// Both parts are written even when zero, so 50% with no length gives "50% + 0pt" and cannot be
// mistaken for a plain ratio.
std::string repr_rel(layout::Rel rel)
{
    return format_float(rel.rel.value * 100.0, 2, false, "%") + " + " + repr_length(rel.abs);
}

std::string value_repr(const Value& value)
{
    // Has to stay a named local that lives until the return, because the recursive calls happen
    // inside the return expressions below.
    detail::NestingDepth depth;  // containers nest the representations of their items
    if (depth.exceeded_for_repr())
        return "..";
    switch (value.kind()) {
    case ValueKind::None: return "none";
    case ValueKind::Auto: return "auto";
    case ValueKind::Bool: return value.as_bool() ? "true" : "false";
    case ValueKind::Int: return std::to_string(value.as_int());
    // No rounding here, unlike the kinds with units, which are cut to two decimals.
    case ValueKind::Float: return format_float(value.as_float(), std::nullopt, true, "");
    case ValueKind::Angle: return format_float(value.as_angle().to_degrees(), 2, false, "deg");
    case ValueKind::Ratio: return format_float(value.as_ratio().value * 100.0, 2, false, "%");
    case ValueKind::Fraction: return format_float(value.as_fraction().value, 2, false, "fr");
    case ValueKind::Length: return repr_length(value.as_length());
    case ValueKind::Relative: return repr_rel(value.as_rel());
    case ValueKind::Str: return repr_str(value.as_str().view());
    case ValueKind::Symbol: return symbol_repr(value.as_symbol());
    case ValueKind::Version: return version_repr(value.as_version());
    case ValueKind::Dyn: {
        std::string out;
        // Dynamic values, gradients and tilings append their text through their own hook, so this
        // switch need not know their types.
        value.as_dyn().ops().repr(value.as_dyn(), out);
        return out;
    }
    case ValueKind::Color: return repr_color(value.as_color());
    case ValueKind::Gradient:
    case ValueKind::Tiling: {
        std::string out;
        value.as_paint_record().ops().repr(value.as_paint_record(), out);
        return out;
    }
    // Shows only the size, never the contents.
    case ValueKind::Bytes: return fmt::format("bytes({})", value.as_bytes().size());
    case ValueKind::Datetime: return repr_datetime(value.as_datetime());
    case ValueKind::Decimal: return repr_decimal(value.as_decimal());
    case ValueKind::Duration: return repr_duration(value.as_duration());
    case ValueKind::Styles: return "..";
    case ValueKind::Content: return content_repr(value.as_content());
    case ValueKind::Array: return repr_array(value.as_array());
    case ValueKind::Dictionary: return repr_dict(value.as_dict());
    case ValueKind::Function: {
        auto name = value.as_func().name();
        // A function without a name gets a placeholder in closure form.
        return name ? std::string(*name) : "(..) => ..";
    }
    case ValueKind::Arguments: return repr_args(value.as_args());
    case ValueKind::Label: return label_repr(value.as_label());
    case ValueKind::Module: return module_repr(value.as_module());
    case ValueKind::Type: {
        const TypeTable* t = value.as_type().table;
        // Compared by table address. The bare words "none" and "auto" already stand for the
        // values, so their types are written in call form.
        if (t == &kind_type(ValueKind::None))
            return "type(none)";
        if (t == &kind_type(ValueKind::Auto))
            return "type(auto)";
        return std::string(t->name);
    }
    default:
        // The remaining kinds bring their representation with their payload types.
        return std::string(value.type().name);
    }
}

} // namespace tessary::foundations
