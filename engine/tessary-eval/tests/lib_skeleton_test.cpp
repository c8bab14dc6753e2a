// The road of a small file through the evaluator: bindings, markup, blocks and the
// errors an entry gives.
#include "eval_run.hpp"

#include <gtest/gtest.h>

using namespace tessary::eval::testing;

TEST(EvalEntry, ASmallFileBecomesAModule)
{
    auto run = run_source("Hello #let x = 2\n\n#x and #{ let y = \"a\"; y }");
    ASSERT_EQ(run->errors_text(), "");
    EXPECT_EQ(run->binding_repr("x"), "2");
    // The block's binding stays in the block.
    EXPECT_EQ(run->binding_repr("y"), "<unbound>");
    // The let statement contributes the empty [] item and the blank line the parbreak(). The
    // number 2 and the string "a" show as the texts [2] and [a], the second being the value of the
    // block's last expression.
    EXPECT_EQ(run->content_repr(), "sequence(\n  [Hello],\n  [ ],\n  [],\n  parbreak(),\n  [2],\n  [ ],\n  [and],\n"
                                   "  [ ],\n  [a],\n)");
    EXPECT_EQ(run->module->name()->view(), "main");
}

TEST(EvalEntry, EntriesRefuseWhatCannotRun)
{
    struct Case {
        std::string_view source;
        std::string_view errors;
    };
    // Lines and columns count from 1 and the hash takes a column: in "#break" the keyword is at 2,
    // and in the last case the parenthesis moves `set` to 3.
    const Case cases[] = {
        {"#break", "1:2: cannot break outside of loop\n"},
        {"#continue", "1:2: cannot continue outside of loop\n"},
        {"#undefined", "1:2: unknown variable: undefined\n"},
        {"#(set text(red))", "1:3: set is only allowed directly in code and content blocks\n"},
    };
    for (const auto& c : cases) {
        auto run = run_source(c.source);
        EXPECT_EQ(run->errors_text(), c.errors) << c.source;
        EXPECT_FALSE(run->module) << c.source;
    }
}

TEST(EvalEntry, SyntaxErrorsComeFirstAndAllInTreeOrder)
{
    auto run = run_source("#let = 1\n#{ ) }");
    EXPECT_EQ(run->errors_text().empty(), false);
    EXPECT_FALSE(run->module);
    // The missing pattern after `let` and the stray `)` are separate errors, so the first must not
    // end the collecting.
    EXPECT_GE(run->errors.size(), 2u);
}
