// value_kind.hpp - the kinds of Value, written once in their fixed order.
//
// The order is observable: the type of a value, and every per-kind table of the engine
// (copy, release, representation, cast messages), is indexed by it. Each row gives the
// kind, the type's name, long name (used in messages) and title.
#pragma once

#include <cstddef>
#include <cstdint>

#define TESSARY_VALUE_KINDS(X)                                      \
    X(None, "none", "none", "None")                                 \
    X(Auto, "auto", "auto", "Auto")                                 \
    X(Bool, "bool", "boolean", "Boolean")                           \
    X(Int, "int", "integer", "Integer")                             \
    X(Float, "float", "float", "Float")                             \
    X(Length, "length", "length", "Length")                         \
    X(Angle, "angle", "angle", "Angle")                             \
    X(Ratio, "ratio", "ratio", "Ratio")                             \
    X(Relative, "relative", "relative length", "Relative Length")   \
    X(Fraction, "fraction", "fraction", "Fraction")                 \
    X(Color, "color", "color", "Color")                             \
    X(Gradient, "gradient", "gradient", "Gradient")                 \
    X(Tiling, "tiling", "tiling", "Tiling")                         \
    X(Symbol, "symbol", "symbol", "Symbol")                         \
    X(Version, "version", "version", "Version")                     \
    X(Str, "str", "string", "String")                               \
    X(Bytes, "bytes", "bytes", "Bytes")                             \
    X(Label, "label", "label", "Label")                             \
    X(Datetime, "datetime", "datetime", "Datetime")                 \
    X(Decimal, "decimal", "decimal", "Decimal")                     \
    X(Duration, "duration", "duration", "Duration")                 \
    X(Content, "content", "content", "Content")                     \
    X(Styles, "styles", "styles", "Styles")                         \
    X(Array, "array", "array", "Array")                             \
    X(Dictionary, "dictionary", "dictionary", "Dictionary")         \
    X(Function, "function", "function", "Function")                 \
    X(Arguments, "arguments", "arguments", "Arguments")             \
    X(Type, "type", "type", "Type")                                 \
    X(Module, "module", "module", "Module")

namespace tessary::foundations {

enum class ValueKind : std::uint8_t {
#define TESSARY_KIND_ENUM(kind, name, long_name, title) kind,
    TESSARY_VALUE_KINDS(TESSARY_KIND_ENUM)
#undef TESSARY_KIND_ENUM
    // Values of the registered types without a kind of their own (counter, stroke,
    // state, direction, alignment, location, selector, regex) answer their own type.
    Dyn,
};

// The kinds that have a type record of their own (all but Dyn).
inline constexpr std::size_t plain_kind_count = static_cast<std::size_t>(ValueKind::Dyn);
static_assert(plain_kind_count == 29);

// Whether every payload of the kind is plain data, copied bit for bit and released by
// doing nothing. The other kinds hold a counted record at least in some of their forms.
[[nodiscard]] constexpr bool value_kind_is_plain(ValueKind kind) noexcept
{
    switch (kind) {
    case ValueKind::None:
    case ValueKind::Auto:
    case ValueKind::Bool:
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::Length:
    case ValueKind::Angle:
    case ValueKind::Ratio:
    case ValueKind::Relative:
    case ValueKind::Fraction:
    case ValueKind::Color:
    case ValueKind::Label:
    case ValueKind::Datetime:
    case ValueKind::Decimal:
    case ValueKind::Duration:
    case ValueKind::Type: return true;
    default: return false;
    }
}

} // namespace tessary::foundations
