// types.cpp - the type records of the plain kinds, in kind order.
#include "tessary/foundations/values/type_table.hpp"

#include "tessary/foundations/values/array_type.hpp"
#include "tessary/foundations/values/bytes_type.hpp"
#include "tessary/foundations/content/content_type.hpp"
#include "tessary/foundations/values/datetime_type.hpp"
#include "tessary/foundations/values/decimal_type.hpp"
#include "tessary/foundations/values/duration_type.hpp"
#include "tessary/foundations/values/dict_type.hpp"
#include "tessary/foundations/values/float.hpp"
#include "tessary/foundations/calls/func_type.hpp"
#include "tessary/foundations/values/int.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/length_type.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/str_type.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/foundations/values/type_type.hpp"
#include "tessary/foundations/values/version.hpp"

#include <array>

namespace tessary::foundations {

namespace {

// Keeps the type records of the plain kinds in one array, indexed by the numeric value of the
// kind. make_tables lays down the names and titles from the kind list, build_tables adds docs,
// constructors and scope functions, and tables() holds the result in a local static. kind_type
// hands out references into that array, while complete_kind_type overwrites a record in place, so
// references taken earlier see the change. That write takes no lock and has to be done before
// other threads read the record.
constexpr std::array<TypeTable, plain_kind_count> make_tables()
{
    // The list macro expands to one row per kind, and a row's position is its index. The list
    // therefore has to follow the numeric order of ValueKind, or each lookup by kind would answer
    // another kind's record.
    std::array<TypeTable, plain_kind_count> tables{{
#define TESSARY_KIND_TABLE(kind, name, long_name, title) TypeTable{name, long_name, title, {}, nullptr, nullptr},
        TESSARY_VALUE_KINDS(TESSARY_KIND_TABLE)
#undef TESSARY_KIND_TABLE
    }};
    return tables;
}

// Starts from the generated rows and fills in the rest by kind, not by position. Kinds that are
// not named below keep empty docs and null pointers for constructor and scope, until
// complete_kind_type sets them.
std::array<TypeTable, plain_kind_count> build_tables()
{
    auto tables = make_tables();
    // The index is not checked, so the kind must be below plain_kind_count. The reference points
    // into the local array, which is returned only after all writes are done.
    auto at = [&](ValueKind kind) -> TypeTable& { return tables[static_cast<std::size_t>(kind)]; };
    at(ValueKind::Int).docs = "A whole number.";
    at(ValueKind::Int).constructor = &int_constructor;
    // This stores the function, not its scope, so no member scope is built here; that waits until
    // someone calls the pointer, as value_scope does.
    at(ValueKind::Int).scope = &int_scope;
    at(ValueKind::Float).docs = "A floating-point number.";
    at(ValueKind::Float).constructor = &float_constructor;
    at(ValueKind::Float).scope = &float_scope;
    // Length, Angle, Ratio, Relative and Fraction get docs and a scope but no constructor, so
    // their constructor pointer stays null and readers have to test it.
    at(ValueKind::Length).docs =
        "A size or distance, possibly expressed with contextual units.\n\nTessary supports the units `pt` "
        "(points), `mm` (millimeters), `cm` (centimeters), `in` (inches) and `em` (relative to the font size). "
        "Lengths can be multiplied and divided by integers and floats.\n\nA length has the fields `abs`, its "
        "absolute component, and `em`, the amount of em units as a float.";
    at(ValueKind::Length).scope = &length_scope;
    at(ValueKind::Angle).docs =
        "An angle describing a rotation.\n\nTessary supports the following angular units:\n\n- Degrees: "
        "`{180deg}`\n- Radians: `{3.14rad}`\n\n# Example\n```example\n#rotate(10deg)[Hello there!]\n```";
    at(ValueKind::Angle).scope = &angle_scope;
    at(ValueKind::Ratio).docs = "A ratio of a whole, written as a percentage: `50%` is half.";
    // value_scope answers empty_scope() for a null pointer too, so the two look alike through it.
    // Code that calls the pointer directly needs it set.
    at(ValueKind::Ratio).scope = &empty_scope;
    at(ValueKind::Relative).docs =
        "A length in relation to some known length: a ratio of the whole plus an absolute length, as in "
        "`50% + 1cm`.";
    at(ValueKind::Relative).scope = &empty_scope;
    at(ValueKind::Fraction).docs = "Defines how the remaining space in a layout is distributed, as in `1fr`.";
    at(ValueKind::Fraction).scope = &empty_scope;
    at(ValueKind::Symbol).docs = "A Unicode symbol.";
    at(ValueKind::Symbol).constructor = &symbol_constructor;
    at(ValueKind::Symbol).scope = &empty_scope;
    at(ValueKind::Version).docs = "A version with an arbitrary number of components.";
    at(ValueKind::Version).constructor = &version_constructor;
    at(ValueKind::Version).scope = &version_scope;
    at(ValueKind::Str).docs =
        "A sequence of Unicode codepoints.\n\nYou can iterate over the grapheme clusters of the string using a for "
        "loop. Grapheme clusters are basically characters but keep together things that belong together, e.g. "
        "multiple codepoints that together form a flag emoji. Strings can be added with the `+` operator, joined "
        "together and multiplied with integers.\n\nTessary provides utility methods for string manipulation. Many "
        "of these methods (e.g., `split`, `trim` and `replace`) operate on patterns: A pattern can be either a string "
        "or a regular expression. This makes the methods quite versatile.\n\nAll lengths and indices are expressed "
        "in terms of UTF-8 bytes. Indices are zero-based and negative indices wrap around to the end of the string.";
    at(ValueKind::Str).constructor = &str_constructor;
    at(ValueKind::Str).scope = &str_scope;
    at(ValueKind::Bytes).docs = "A sequence of bytes.";
    at(ValueKind::Bytes).constructor = &bytes_constructor;
    at(ValueKind::Bytes).scope = &bytes_scope;
    at(ValueKind::Array).docs = "A sequence of values.";
    at(ValueKind::Array).constructor = &array_constructor;
    at(ValueKind::Array).scope = &array_scope;
    at(ValueKind::Datetime).docs = "Represents a date, a time, or a combination of both.";
    at(ValueKind::Datetime).constructor = &datetime_constructor;
    at(ValueKind::Datetime).scope = &datetime_scope;
    at(ValueKind::Decimal).docs = "A fixed-point decimal number type.";
    at(ValueKind::Decimal).constructor = &decimal_constructor;
    at(ValueKind::Decimal).scope = &empty_scope;
    at(ValueKind::Duration).docs = "Represents a positive or negative span of time.";
    at(ValueKind::Duration).constructor = &duration_constructor;
    at(ValueKind::Duration).scope = &duration_scope;
    at(ValueKind::Dictionary).docs = "A map from string keys to values.";
    at(ValueKind::Dictionary).constructor = &dict_constructor;
    at(ValueKind::Dictionary).scope = &dict_scope;
    at(ValueKind::Function).docs = "A mapping from argument values to a return value.";
    // These are the members of the function type itself, reached through a Type value. For a
    // function value, value_scope asks the function for its own scope instead.
    at(ValueKind::Function).scope = &function_scope;
    at(ValueKind::Arguments).docs =
        "Captured arguments to a function.\n\n"
        "# Argument Sinks\n"
        "Like built-in functions, custom functions can also take a variable number of arguments. You can "
        "specify an _argument sink_ which collects all excess arguments as `..sink`. The resulting `sink` "
        "value is of the `arguments` type. It exposes methods to access the positional and named "
        "arguments.\n\n"
        "```example\n"
        "#let format(title, ..authors) = {\n"
        "  let by = authors\n"
        "    .pos()\n"
        "    .join(\", \", last: \" and \")\n"
        "\n"
        "  [*#title* \\ _Written by #by;_]\n"
        "}\n"
        "\n"
        "#format(\"On Margins\", \"Jane\", \"Joe\")\n"
        "```\n\n"
        "# Spreading\n"
        "Inversely to an argument sink, you can _spread_ arguments, arrays and dictionaries into a function "
        "call with the `..spread` operator:\n\n"
        "```example\n"
        "#let array = (2, 3, 5)\n"
        "#calc.min(..array)\n"
        "#let dict = (fill: blue)\n"
        "#text(..dict)[Hello]\n"
        "```";
    at(ValueKind::Arguments).constructor = &arguments_constructor;
    // A value of this kind has no scope in value_scope, which answers null for it; the members
    // listed here are found through its type record.
    at(ValueKind::Arguments).scope = &arguments_scope;
    at(ValueKind::Label).docs = "A label for an element.";
    at(ValueKind::Label).constructor = &label_constructor;
    at(ValueKind::Label).scope = &empty_scope;
    at(ValueKind::Type).docs = "Describes a kind of value.";
    at(ValueKind::Type).constructor = &type_constructor;
    // Used when the type held is `type` itself. For a Type value holding the integer type,
    // value_scope follows the pointer to that record and calls int_scope.
    at(ValueKind::Type).scope = &empty_scope;
    at(ValueKind::Content).docs = "A piece of document content.";
    at(ValueKind::Content).scope = &content_scope;
    // Only docs are set, so constructor and scope stay null. value_scope then gives empty_scope()
    // for the module type, while for a module value it gives that module's own scope.
    at(ValueKind::Module).docs = "A collection of variables and functions that are commonly related to a single "
                                 "theme.";
    return tables;
}

// Built at first use (not at static initialisation, whose order across files is unknown).
std::array<TypeTable, plain_kind_count>& tables()
{
    // The language runs this initialisation once even if several threads arrive together. The
    // array is not const because complete_kind_type writes to it afterwards.
    static auto built = build_tables();
    return built;
}

} // namespace

// Only for plain kinds: Value::type() sends Dyn to its own record before coming here. The array
// never grows, so a record keeps its address and Type values can hold pointers to it. As the
// function is noexcept, an exception during the first build would end the process.
const TypeTable& kind_type(ValueKind kind) noexcept
{
    return tables()[static_cast<std::size_t>(kind)];
}

// Replaces docs, constructor and scope together, so a null argument clears what was there; names
// and title are left alone. A second call for the same kind wins over the first.
void complete_kind_type(ValueKind kind, std::string_view docs, const FuncTable* constructor, const Scope& (*scope)())
{
    // Going through tables() builds the base records first if needed, so a later first use cannot
    // overwrite what is set here.
    TypeTable& record = tables()[static_cast<std::size_t>(kind)];
    record.docs = docs;
    record.constructor = constructor;
    record.scope = scope;
}

// The one shared member scope of the types without members (and of native functions
// without members): library-flagged like every member scope the library builds. The
// elements without members take the unflagged empty scope of element_entries instead.
const Scope& empty_scope()
{
    // One static object serves all callers, so the returned reference can be kept and its address
    // is the same on each call.
    static const Scope scope = Scope::flagged();
    return scope;
}

} // namespace tessary::foundations
