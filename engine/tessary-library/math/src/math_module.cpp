// math_module.cpp - the members of the module `math`, in their fixed order.
#include "tessary/math/math_module.hpp"

#include "tessary/foundations/content/content_add.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/symbol_table.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/math/accent_elem.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/cancel_elem.hpp"
#include "tessary/math/class_elem.hpp"
#include "tessary/math/delimited.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/math/matrix.hpp"
#include "tessary/math/op_elem.hpp"
#include "tessary/math/root_elem.hpp"
#include "tessary/math/stretch_elem.hpp"
#include "tessary/math/style_functions.hpp"
#include "tessary/math/underover_elems.hpp"

#include <array>

namespace tessary::math {

namespace fnd = tessary::foundations;

namespace {

// Builds the module math. Calling math_module installs two hooks and returns a module whose scope
// is filled by math_scope only when it is used. That function defines the elements, then the
// functions, the text operators, the spacings and last the symbols, with the category set to Math
// throughout. The operators come from a constant table and are added by a function that other code
// can also call on a scope of its own.
struct OperatorRow {
    std::string_view name;
    // Can differ from the name: liminf is shown as two words with a thin space, U+2009, between
    // them.
    std::string_view text;
    // Handed to content_op with the text; true for operators such as lim, max and det, false for
    // sin or log.
    bool limits;
};

// Alphabetical, ignoring case, except that lcm follows gcd.
constexpr std::array<OperatorRow, 42> operator_rows{{
    {"arccos", "arccos", false}, {"arcsin", "arcsin", false}, {"arctan", "arctan", false},
    {"arg", "arg", false},       {"cos", "cos", false},       {"cosh", "cosh", false},
    {"cot", "cot", false},       {"coth", "coth", false},     {"csc", "csc", false},
    {"csch", "csch", false},     {"ctg", "ctg", false},       {"deg", "deg", false},
    {"det", "det", true},        {"dim", "dim", false},       {"exp", "exp", false},
    {"gcd", "gcd", true},        {"lcm", "lcm", true},        {"hom", "hom", false},
    {"id", "id", false},         {"im", "im", false},         {"inf", "inf", true},
    {"ker", "ker", false},       {"lg", "lg", false},         {"lim", "lim", true},
    {"liminf", "lim\u2009inf", true}, {"limsup", "lim\u2009sup", true}, {"ln", "ln", false},
    {"log", "log", false},       {"max", "max", true},        {"min", "min", true},
    {"mod", "mod", false},       {"Pr", "Pr", true},          {"sec", "sec", false},
    {"sech", "sech", false},     {"sin", "sin", false},       {"sinc", "sinc", false},
    {"sinh", "sinh", false},     {"sup", "sup", true},        {"tan", "tan", false},
    {"tanh", "tanh", false},     {"tg", "tg", false},         {"tr", "tr", false},
}};

// The relative and absolute parts are zero, so the width follows the font size alone: 1/6 em is
// 2pt in 12pt text.
layout::Spacing math_em_space(double em)
{
    return layout::Spacing{layout::Rel{layout::Ratio{0.0}, layout::Length{{}, layout::Em(em)}}};
}

// A thin weak space, then the letter, always upright.
fnd::Content differential(std::string_view letter)
{
    fnd::Content upright = fnd::content_styled(fnd::content_symbol(fnd::Str(letter)), equation_italic_property(false));
    // The space, as wide as thin in math_scope, stays outside the styled letter. It is weak,
    // unlike the named spacings.
    return fnd::content_add(layout::content_h(math_em_space(1.0 / 6.0), true), std::move(upright));
}

// The name comes from the element's own table, so an element cannot appear in the scope under
// another one.
void define_math_elem(fnd::Scope& scope, const fnd::ElementTable& element)
{
    scope.define(fnd::Str(element.name), fnd::Value(fnd::Func(element)));
}

// The names visible in math; a document without an equation never reads them.
fnd::Scope math_scope(const void* /*source*/);

} // namespace

// Binds each name to finished operator content, not to a function. The two differentials follow
// the table, and their names differ only in the case of the first letter.
void define_math_operators(fnd::Scope& scope)
{
    for (const OperatorRow& row : operator_rows)
        scope.define(fnd::Str(row.name), fnd::Value(content_op(fnd::content_text(fnd::Str(row.text)), row.limits)));
    scope.define(fnd::Str("dif"), fnd::Value(differential("d")));
    scope.define(fnd::Str("Dif"), fnd::Value(differential("D")));
}

fnd::Module math_module()
{
    // Both hooks are installed while the module is made and not in math_scope, so they are in
    // place even when the scope is never built.
    install_equation_script_sizing();
    install_math_symbol_functions();
    // The null pointer is the source argument of math_scope, which ignores it.
    return fnd::module_built_on_use("math", &math_scope, nullptr);
}

namespace {

fnd::Scope math_scope(const void* /*source*/)
{
    fnd::Scope scope = fnd::Scope::flagged();
    // The category is a state of the scope that applies to the definitions after it, so it is set
    // before the first name and reset after the last.
    scope.set_category(fnd::Category::Math);
    // The list order is the order of definition. TextElem belongs to the foundations library but
    // is made reachable in math as well.
    for (const fnd::ElementTable* element : {
             &EquationElem::table,    &fnd::TextElem::table,    &LrElem::table,           &MidElem::table,
             &AttachElem::table,      &StretchElem::table,      &ScriptsElem::table,      &LimitsElem::table,
             &AccentElem::table,      &UnderlineElem::table,    &OverlineElem::table,     &UnderbraceElem::table,
             &OverbraceElem::table,   &UnderbracketElem::table, &OverbracketElem::table,  &UnderparenElem::table,
             &OverparenElem::table,   &UndershellElem::table,   &OvershellElem::table,    &CancelElem::table,
             &FracElem::table,        &BinomElem::table,        &VecElem::table,          &MatElem::table,
             &CasesElem::table,       &RootElem::table,         &ClassElem::table,        &OpElem::table,
             &PrimesElem::table})
        define_math_elem(scope, *element);
    for (const fnd::FuncTable* func : {&abs_function, &norm_function, &round_function, &sqrt_function})
        scope.define_func(*func);
    for (const fnd::FuncTable& func : math_style_functions)
        scope.define_func(func);
    for (const fnd::FuncTable& func : math_size_functions)
        scope.define_func(func);
    define_math_operators(scope);
    // The widths are in em, the first three as eighteenths: at 18pt, thin is 3pt, med 4pt, thick
    // 5pt, quad 18pt and wide 36pt.
    for (const auto& [name, em] : std::array<std::pair<std::string_view, double>, 5>{
             {{"thin", 3.0 / 18.0}, {"med", 4.0 / 18.0}, {"thick", 5.0 / 18.0}, {"quad", 1.0}, {"wide", 2.0}}})
        scope.define(fnd::Str(name), fnd::Value(layout::content_h(math_em_space(em))));
    // Adds the symbols of sym directly, so that equations can name them without a prefix.
    fnd::symbols_to_scope(scope, fnd::symbol_module_table("sym"));
    scope.set_category(fnd::Category::None);
    return scope;
}

} // namespace

} // namespace tessary::math
