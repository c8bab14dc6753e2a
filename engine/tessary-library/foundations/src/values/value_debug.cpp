// value_debug.cpp - debug texts by kind.
#include "tessary/foundations/values/value_debug.hpp"

#include "tessary/foundations/styles/style_entry.hpp"
#include "values/nesting_depth.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <cmath>
#include <ostream>

namespace tessary::foundations {

namespace {

// A float as its standard debug form: "1.0", "0.1", "1e16", "NaN", "-inf".
std::string float_debug(double f)
{
    // Not-a-number is taken out first, because a sign test by comparison is false for it.
    if (std::isnan(f))
        return "NaN";
    if (std::isinf(f))
        return f < 0 ? "-inf" : "inf";
    return format_float(f, std::nullopt, true, "");
}

void write_debug(std::string& out, const Value& value);

// The separator is written before each item except the first, so no items give "[]" and two give
// "[a, b]". The callback gets only the item and appends to the same string through its capture.
template <typename Items, typename Write>
void write_list(std::string& out, char open, char close, const Items& items, Write write)
{
    out += open;
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            out += ", ";
        first = false;
        write(item);
    }
    out += close;
}

void write_debug(std::string& out, const Value& value)
{
    detail::NestingDepth depth;
    // Past the depth limit the value shrinks to "..", which ends the recursion through nested
    // arrays, arguments and dictionaries before it can use up the stack.
    if (depth.exceeded()) {
        out += "..";
        return;
    }
    switch (value.kind()) {
    case ValueKind::None: out += "None"; return;
    case ValueKind::Auto: out += "Auto"; return;
    case ValueKind::Bool: out += value.as_bool() ? "true" : "false"; return;
    case ValueKind::Int: out += std::to_string(value.as_int()); return;
    case ValueKind::Float: out += float_debug(value.as_float()); return;
    case ValueKind::Angle: out += float_debug(value.as_angle().to_degrees()) + "deg"; return;
    // The ratio is stored as a part of one, so 0.5 becomes 50.0 and is written "50.0%".
    case ValueKind::Ratio: out += float_debug(value.as_ratio().value * 100.0) + "%"; return;
    case ValueKind::Fraction: out += float_debug(value.as_fraction().value) + "fr"; return;
    case ValueKind::Str: out += repr_str(value.as_str().view()); return;
    // Only the size is shown: three bytes give "Bytes(3)", whatever they hold.
    case ValueKind::Bytes: out += "Bytes(" + std::to_string(value.as_bytes().size()) + ")"; return;
    case ValueKind::Array:
        write_list(out, '[', ']', value.as_array().items(), [&](const Value& item) { write_debug(out, item); });
        return;
    case ValueKind::Arguments:
        // Positional and named arguments share one list in their stored order. The integer 1
        // followed by a named argument a with the integer 2 gives "[1, a: 2]".
        write_list(out, '[', ']', value.as_args().items(), [&](const Arg& arg) {
            if (arg.name)
                out += arg.name->str() + ": ";
            write_debug(out, arg.value);
        });
        return;
    case ValueKind::Dictionary: {
        const Dictionary& dict = value.as_dict();
        out += '{';
        // Keys and values are fetched by index, so this loop does the work of write_list itself.
        // Keys go through repr_str, unlike argument names, which are written as they are.
        for (std::size_t i = 0; i < dict.size(); ++i) {
            if (i > 0)
                out += ", ";
            out += repr_str(dict.key_at(i).view()) + ": ";
            write_debug(out, dict.value_at(i));
        }
        out += '}';
        return;
    }
    case ValueKind::Function: {
        // The element test comes first, as an element is also held as a function and would
        // otherwise be written as "Func(...)".
        if (const ElementTable* element = value.as_func().element()) {
            out += "Element(" + std::string(element->name) + ")";
            return;
        }
        auto name = value.as_func().name();
        // A function without a name is written "Func(..)".
        out += "Func(" + (name ? std::string(*name) : std::string("..")) + ")";
        return;
    }
    case ValueKind::Content: out += element_debug_text(value.as_content()); return;
    case ValueKind::Styles:
        out += "Styles ";
        write_list(out, '[', ']', value.as_styles().slots(),
                   [&](const StyleSlot& slot) { out += slot.entry.debug_text(); });
        return;
    case ValueKind::Type: out += "Type(" + std::string(value.as_type().table->long_name) + ")"; return;
    // The payload's own table of operations appends the text, so a new dynamic type needs no case
    // here.
    case ValueKind::Dyn: value.as_dyn().ops().debug(value.as_dyn(), out); return;
    case ValueKind::Color: out += visualize::fmt_color_debug(value.as_color()); return;
    // These kinds also hold a DynValue but are read through their own accessor, not as_dyn.
    case ValueKind::Gradient:
    case ValueKind::Tiling: value.as_paint_record().ops().debug(value.as_paint_record(), out); return;
    case ValueKind::Label: out += "Label(" + repr_str(label_name(value.as_label())) + ")"; return;
    case ValueKind::Module: {
        const Module& module = value.as_module();
        out += "Module { name: ";
        // A missing name is the bare word None, while a real name passes through repr_str.
        out += module.name() ? repr_str(module.name()->view()) : std::string("None");
        out += ", scope: ";
        // Members are listed by name only, so their values are not visited. The views borrow from
        // the module's scope, which outlives this block because value keeps hold of the module.
        std::vector<std::string_view> names;
        for (std::size_t i = 0; i < module.scope().size(); ++i)
            names.push_back(module.scope().name_at(i).view());
        write_list(out, '[', ']', names, [&](std::string_view name) { out += name; });
        out += " }";
        return;
    }
    default:
        // The kinds whose payloads are not built yet bring their own debug text with them.
        out += value.type().title;
        return;
    }
}

} // namespace

// Each call starts with an empty string that the whole recursion appends to, so nested values make
// no result strings of their own to join.
std::string value_debug(const Value& value)
{
    std::string out;
    write_debug(out, value);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Value& value) { return out << value_debug(value); }

} // namespace tessary::foundations
