// style_functions.cpp - the style and size functions: a body wrapped in the equation's
// hidden style properties.
#include "tessary/math/style_functions.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/math/equation_elem.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

namespace {

// Builds two arrays of callable functions, one for font styles and one for math sizes, from rows
// of plain data. The row number is a template argument, so each row gets its own instance of a
// shared call body. A call takes the body content, checks for leftover arguments and returns the
// body wrapped in equation properties: one for a style, two for a size.
fnd::CastSpec styled_result() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }

// --- style functions ---

enum class StyleKind : std::uint8_t { Italic, Bold, Variant };

// One style function. `kind` decides which of the last two members counts: bold reads `flag` and
// ignores `variant`, while fraktur does the reverse.
struct StyleRow {
    std::string_view name;
    std::string_view title;
    std::string_view docs;
    StyleKind kind;
    bool flag;            // the italic or bold value
    MathVariant variant;  // for the variant functions
};

// `upright` and `italic` write the same property with opposite values. `serif` chooses the Plain
// variant and leaves the italic property alone.
constexpr std::array<StyleRow, 10> style_rows{{
    {"upright", "Upright", "Upright (non-italic) font style in math.", StyleKind::Italic, false, MathVariant::Plain},
    {"bold", "Bold", "Bold font style in math.", StyleKind::Bold, true, MathVariant::Plain},
    {"italic", "Italic", "Italic font style in math.", StyleKind::Italic, true, MathVariant::Plain},
    {"serif", "Serif", "Serif (roman) font style in math.", StyleKind::Variant, false, MathVariant::Plain},
    {"sans", "Sans Serif", "Sans-serif font style in math.", StyleKind::Variant, false, MathVariant::SansSerif},
    {"scr", "Script Style", "Script (roundhand) font style in math.", StyleKind::Variant, false, MathVariant::Roundhand},
    {"cal", "Calligraphic", "Calligraphic (chancery) font style in math.", StyleKind::Variant, false,
     MathVariant::Chancery},
    {"frak", "Fraktur", "Fraktur font style in math.", StyleKind::Variant, false, MathVariant::Fraktur},
    {"mono", "Monospace", "Monospace font style in math.", StyleKind::Variant, false, MathVariant::Monospace},
    {"bb", "Blackboard Bold", "Blackboard bold (double-struck) font style in math.", StyleKind::Variant, false,
     MathVariant::DoubleStruck},
}};

const fnd::ParamSpec style_params[] = {
    {"body", "The content to style.", &fnd::describe_of<fnd::Content>, nullptr, true, false, false, true},
};

// The Variant case leaves the switch and is served by the last return, so that every path returns
// a property.
fnd::StyleProperty style_row_property(const StyleRow& row)
{
    switch (row.kind) {
    case StyleKind::Italic: return equation_italic_property(row.flag);
    case StyleKind::Bold: return equation_bold_property(row.flag);
    case StyleKind::Variant: break;
    }
    return equation_variant_property(row.variant);
}

// The call receives just the engine context and the arguments, so the row has to be fixed in the
// type. The body is taken before finish, which would otherwise find it among the leftovers.
template <std::size_t I>
diag::SourceResult<fnd::Value> style_call(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Content body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    TESSARY_TRY(args.finish());
    return fnd::Value(fnd::content_styled(std::move(body), style_row_property(style_rows[I])));
}

// Expands to one table per row in row order, so entry 0 is `upright` and points to style_call<0>.
template <std::size_t... I>
constexpr std::array<fnd::FuncTable, sizeof...(I)> make_style_functions(std::index_sequence<I...>)
{
    return {fnd::FuncTable{style_rows[I].name, style_rows[I].title, style_rows[I].docs, {}, style_params,
                           &styled_result, &style_call<I>}...};
}

// --- size functions ---

struct SizeRow {
    std::string_view name;
    std::string_view title;
    std::string_view docs;
    MathSize size;
    bool cramped;  // the default of `cramped`
};

// The last member is used twice: size_call falls back to it, and make_size_functions picks the
// parameter list by it. The default shown and the default applied thus come from the same row.
constexpr std::array<SizeRow, 4> size_rows{{
    {"display", "Display Size", "Forced display style in math.", MathSize::Display, false},
    {"inline", "Inline Size", "Forced inline (text) style in math.", MathSize::Text, false},
    {"script", "Script Size", "Forced script style in math.", MathSize::Script, true},
    {"sscript", "Script-Script Size", "Forced second script style in math.", MathSize::ScriptScript, true},
}};

// The defaults are functions because the parameter specs below take them by address.
fnd::Value cramped_off() { return fnd::Value(false); }
fnd::Value cramped_on() { return fnd::Value(true); }

constexpr std::string_view body_size_docs = "The content to size.";
constexpr std::string_view cramped_docs =
    "Whether to impose a height restriction for exponents, like regular sub- and superscripts do.";

// The two lists differ only in the default of `cramped`. Their parameter names must agree with
// those that size_call reads.
const fnd::ParamSpec size_params_loose[] = {
    {"body", body_size_docs, &fnd::describe_of<fnd::Content>, nullptr, true, false, false, true},
    {"cramped", cramped_docs, &fnd::describe_of<bool>, &cramped_off, false, true},
};
const fnd::ParamSpec size_params_cramped[] = {
    {"body", body_size_docs, &fnd::describe_of<fnd::Content>, nullptr, true, false, false, true},
    {"cramped", cramped_docs, &fnd::describe_of<bool>, &cramped_on, false, true},
};

// The body first, then `cramped`, then what is left over: the order of the messages.
template <std::size_t I>
diag::SourceResult<fnd::Value> size_call(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Content body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    // The row's default applies only when the argument is absent, so `script(x, cramped: false)`
    // gives a script size that is not cramped.
    const bool cramped = TESSARY_TRY(args.named<bool>("cramped")).value_or(size_rows[I].cramped);
    TESSARY_TRY(args.finish());
    fnd::Content sized = fnd::content_styled(std::move(body), equation_size_property(size_rows[I].size));
    // Cramped is written even when it equals the default, so the body does not simply inherit the
    // setting around it.
    return fnd::Value(fnd::content_styled(std::move(sized), equation_cramped_property(cramped)));
}

template <std::size_t... I>
constexpr std::array<fnd::FuncTable, sizeof...(I)> make_size_functions(std::index_sequence<I...>)
{
    return {fnd::FuncTable{size_rows[I].name, size_rows[I].title, size_rows[I].docs, {},
                           size_rows[I].cramped ? std::span<const fnd::ParamSpec>(size_params_cramped)
                                                : std::span<const fnd::ParamSpec>(size_params_loose),
                           &styled_result, &size_call<I>}...};
}

} // namespace

// The length must equal the number of rows: the index sequence comes from the row table, and a
// different count would be another array type and fail to compile.
const std::array<fnd::FuncTable, 10> math_style_functions =
    make_style_functions(std::make_index_sequence<style_rows.size()>());
const std::array<fnd::FuncTable, 4> math_size_functions = make_size_functions(std::make_index_sequence<size_rows.size()>());

} // namespace tessary::math
