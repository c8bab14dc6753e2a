// style_functions_test.cpp - the style and size functions: the hidden equation fields a
// body's style chain reads, and the order of their argument errors.
#include "tessary/math/style_functions.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/math/equation_elem.hpp"

#include "call_helper.hpp"

#include <gtest/gtest.h>

namespace tessary::math {
namespace {

namespace fnd = tessary::foundations;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::outcome;

// The functions under test wrap their body in styles, and these tests read the styles back through
// the equation getters. A function is looked up by name, first among the style functions and then
// among the size functions, and styles_of calls it and condenses five settings into one line for
// the table to compare. The last test nests two calls to see that the outer one keeps what the
// inner one set.
const fnd::FuncTable& function_named(std::string_view name)
{
    for (const auto& f : math_style_functions)
        if (f.name == name)
            return f;
    for (const auto& f : math_size_functions)
        if (f.name == name)
            return f;
    // A misspelt name in a table row throws, so it cannot pass for a function's real result.
    throw std::runtime_error("no such function");
}

// What the styles around a call's result give: size, variant, cramped, bold, italic.
std::string styles_of(std::string_view name, const ArgList& args)
{
    auto result = fnd::testing::call(fnd::Func(function_named(name)), args);
    if (!result)
        return "error: " + std::string(result.error()[0].message.str());
    const fnd::Content& styled = result->as_content();
    // Checked before the styles are read, because only a styled element carries any.
    if (!styled.is(fnd::StyledElem::table))
        return "not styled";
    // The chain holds just the styles of this result, so a setting the function does not write
    // shows its default: Text size, no variant, not cramped, not bold.
    const fnd::StyleChain chain(fnd::styled_styles(styled));
    const auto variant = get_equation_variant(chain);
    const auto italic = get_equation_italic(chain);
    // Variant and italic can be unset, shown as "-". That keeps upright, which writes italic=0,
    // apart from bold, which leaves italic alone and gives "Text - cramped=0 bold=1 italic=-".
    return std::string(math_size_name(get_equation_size(chain))) + " " +
           (variant ? std::string(math_variant_name(*variant)) : "-") + " cramped=" +
           (get_equation_cramped(chain) ? "1" : "0") + " bold=" + (get_equation_bold(chain) ? "1" : "0") +
           " italic=" + (italic ? (*italic ? "1" : "0") : "-");
}

// The script sizes turn cramped on unless the argument says false, while display and inline leave
// it off. The error rows fix the order in which arguments are read.
TEST(MathStyleFunctions, FieldsTheyWrite)
{
    const Value x = Value(fnd::content_text(Str("x")));
    const struct {
        std::string_view function;
        ArgList args;
        std::string want;
    } cases[] = {
        {"upright", ArgList().pos(x), "Text - cramped=0 bold=0 italic=0"},
        {"bold", ArgList().pos(x), "Text - cramped=0 bold=1 italic=-"},
        {"italic", ArgList().pos(x), "Text - cramped=0 bold=0 italic=1"},
        {"serif", ArgList().pos(x), "Text Plain cramped=0 bold=0 italic=-"},
        {"sans", ArgList().pos(x), "Text SansSerif cramped=0 bold=0 italic=-"},
        {"cal", ArgList().pos(x), "Text Chancery cramped=0 bold=0 italic=-"},
        {"scr", ArgList().pos(x), "Text Roundhand cramped=0 bold=0 italic=-"},
        {"frak", ArgList().pos(x), "Text Fraktur cramped=0 bold=0 italic=-"},
        {"mono", ArgList().pos(x), "Text Monospace cramped=0 bold=0 italic=-"},
        {"bb", ArgList().pos(x), "Text DoubleStruck cramped=0 bold=0 italic=-"},
        {"display", ArgList().pos(x), "Display - cramped=0 bold=0 italic=-"},
        {"inline", ArgList().pos(x), "Text - cramped=0 bold=0 italic=-"},
        {"script", ArgList().pos(x), "Script - cramped=1 bold=0 italic=-"},
        {"script", ArgList().pos(x).named("cramped", Value(false)), "Script - cramped=0 bold=0 italic=-"},
        {"sscript", ArgList().pos(x), "ScriptScript - cramped=1 bold=0 italic=-"},
        // A missing body is reported before a bad `cramped`; leftovers last.
        {"script", ArgList().named("cramped", Value(1)), "error: missing argument: body"},
        {"script", ArgList().pos(x).named("cramped", Value(1)), "error: expected boolean, found integer"},
        {"bold", ArgList(), "error: missing argument: body"},
        {"bold", ArgList().pos(x).pos(x), "error: unexpected argument"},
        {"bold", ArgList().pos(Value(1)), "error: expected content, found integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(styles_of(c.function, c.args), c.want) << c.function << " " << c.want;
}

TEST(MathStyleFunctions, BoldOverItalicKeepsBoth)
{
    auto italic = fnd::testing::call(fnd::Func(function_named("italic")), ArgList().pos(Value(fnd::content_text(Str("x")))));
    ASSERT_TRUE(italic.has_value());
    auto both = fnd::testing::call(fnd::Func(function_named("bold")), ArgList().pos(*italic));
    ASSERT_TRUE(both.has_value());
    // The chain is built from the outermost element alone, so italic is found only if the call to
    // bold carried over the styles of its already styled body.
    const fnd::StyleChain chain(fnd::styled_styles(both->as_content()));
    EXPECT_TRUE(get_equation_bold(chain));
    // Comparing the optional with true also fails when italic is unset.
    EXPECT_EQ(get_equation_italic(chain), true);
}

} // namespace
} // namespace tessary::math
