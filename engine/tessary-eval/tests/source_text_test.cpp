// Texts evaluated at run time through the library's `eval`, from a document: their value
// in each mode, and recursion through eval ending at the call-depth limit.
#include "eval_run.hpp"

#include "tessary/foundations/calls/eval.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::eval::testing;

const foundations::StandardLibrary& library_with_eval()
{
    static const foundations::StandardLibrary library = [] {
        foundations::Scope global;
        global.define("calc", foundations::Value(foundations::calc_module()));
        global.define_func(foundations::eval_function);
        return foundations::standard_library_new(foundations::module_new("global", std::move(global)),
                                                 foundations::module_new("math", foundations::Scope()));
    }();
    return library;
}

TEST(SourceText, EvalFromADocument)
{
    struct Case {
        std::string_view main;
        std::string_view repr;    // of the binding r
        std::string_view errors;  // "" for none
    };
    const Case cases[] = {
        {"#let r = eval(\"1 + 2\")", "3", ""},
        {"#let r = eval(\"*hi*\", mode: \"markup\")", "strong(body: [hi])", ""},
        {"#let r = eval(\"x\", mode: \"math\")", "equation(block: false, body: [x])", ""},
        {"#let r = eval(\"a * b\", scope: (a: 6, b: 7))", "42", ""},
        {"#let r = eval(\"#a\", mode: \"markup\", scope: (a: [A]))", "[A]", ""},
        // The calling code's variables are not seen, only what the scope hands over.
        {"#let a = 1\n#let r = eval(\"a\")", "<failed>", "2:15: unknown variable: a\n"},
        {"#let r = eval(\"return 1\")", "<failed>", "1:15: cannot return outside of function\n"},
        // Recursion through a closure handed in the scope ends at the depth limit.
        {"#let f() = eval(\"f()\", scope: (f: f))\n#let r = f()", "<failed>",
         "1:17: maximum function call depth exceeded\n"},
        // A text that imports the file evaluating it is a cycle, not an endless import.
        {"#let r = eval(\"import \\\"main.tsr\\\"\")", "<failed>", "1:15: cyclic import\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.main);
        auto run = run_files_with(library_with_eval(), c.main);
        std::string errors = run->errors_text();
        // Trace points depend on how deep the failure lies; the first line is the point.
        errors = errors.substr(0, errors.find('\n') + 1);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(run->binding_repr("r"), c.repr);
    }
}

} // namespace
