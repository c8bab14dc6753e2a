// Literals, operators and assignments, array and dictionary literals, code blocks, set
// and show rules.
#include "code_outcome.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tessary;
using namespace tessary::eval::testing;

// The expected text is the repr of `x`, or the errors if the run fails. Both unary errors sit at
// 1:10, the operator that starts the expression, and not at its operand.
TEST(CodeLiterals, NumbersWithUnitsAndUnaryOperators)
{
    expect_outcomes({
        // raw units of 1/127 pt make the three inch spellings exactly equal
        {"#let x = (1in == 72pt, 1in == 25.4mm, 1cm == 10mm)", "(true, true, true)"},
        {"#let x = 180deg == 3.141592653589793rad", "true"},
        {"#let x = (50%, 2em, 1.5fr, 90deg == 0.5rad * 3.141592653589793)", "(50%, 2em, 1.5fr, true)"},
        {"#let x = -(1pt) == -1pt", "true"},
        {"#let x = (+2, -2.5, not false)", "(2, -2.5, true)"},
        {"#let x = not 1", "1:10: cannot apply 'not' to integer\n"},
        {"#let x = -\"a\"", "1:10: cannot apply '-' to string\n"},
    });
}

// Spread errors point at the dots, not at the value behind them: in `(a: 1, ..(1, 2))` the dots
// start at column 17. Spreading `none` adds nothing, in arrays and dictionaries alike.
TEST(CodeLiterals, ArraysAndDictionaries)
{
    expect_outcomes({
        {"#let x = (1, ..none, ..(2, 3))", "(1, 2, 3)"},
        {"#let x = (..5)", "1:11: cannot spread integer into array\n"},
        // a computed key that exists keeps its place; a spread key replaces the value
        {"#let k = \"a\"\n#let x = (a: 1, b: 2, (k): 3)", "(a: 3, b: 2)"},
        {"#let x = (a: 1, ..(a: 2, c: 3), ..none)", "(a: 2, c: 3)"},
        {"#let x = (a: 1, ..(1, 2))", "1:17: cannot spread array into dictionary\n"},
        // every key that is no string is reported, after all values were evaluated
        {"#let x = (1: \"x\", 2: \"y\")", "1:11: expected string, found integer\n1:19: expected string, found integer\n"},
        // an error of a value ends the literal at once, dropping the key errors before it
        {"#let x = (1: \"x\", b: nope)", "1:22: unknown variable: nope\n"},
    });
}

// `nope` is bound nowhere, so evaluating it would report an unknown variable; a clean `(false,
// true)` proves that the right operand was skipped. Dividing two integers may leave them: `7 / 2`
// is 3.5.
TEST(CodeOperators, EvaluationOrderShortCircuitsAndSpans)
{
    expect_outcomes({
        {"#let x = (false and nope, true or nope)", "(false, true)"},
        {"#let x = 1 and true", "1:10: cannot apply 'and' to integer and boolean\n"},
        {"#let x = (2 in (1, 2), 3 not in (1, 2), \"b\" in \"abc\")", "(true, true, true)"},
        {"#let x = (1 + 2 * 3, 7 / 2, 2 <= 2, \"a\" != \"b\")", "(7, 3.5, true, true)"},
        {"#let x = 1 + \"a\"", "1:10: cannot add integer and string\n"},
    });
}

TEST(CodeOperators, AssignmentsWriteExistingPlaces)
{
    // The first case runs 1 + 2 = 3, 3 * 4 = 12, 12 - 1 = 11 and 11 / 2 = 5.5, all written to the
    // outer `x` from inside the block. Plain `=` may create a dictionary key, while `+=` has to
    // read the old value first and so fails on a missing one.
    expect_outcomes({
        {"#let x = 1\n#{ x += 2; x *= 4; x -= 1; x /= 2 }", "5.5"},
        // the right side is evaluated before the place is resolved
        {"#let x = 1\n#{ x = x + 10 }", "11"},
        {"#let x = (a: 1)\n#{ x.new = 2; x.a += 5 }", "(a: 6, new: 2)"},
        {"#let x = (a: 1)\n#{ x.b += 1 }",
         "2:4: dictionary does not contain key \"b\"\n  hint: use `insert` to add or update values\n"},
        {"#let x = 1\n#{ 1 + 2 = 3 }", "2:4: cannot mutate a temporary value\n"},
        {"#{ y = 1 }", "1:4: unknown variable: y\n"},
        {"#let x = 1\n#{ x += \"a\" }", "2:4: cannot add integer and string\n"},
        {"#let x = \"s\"\n#{ x.f = 1 }", "2:4: string does not have accessible fields\n"},
        {"#let x = 1pt\n#{ x.abs = 1 }",
         "2:4: fields on length are not yet mutable\n  hint: try creating a new length with the updated field value "
         "instead\n"},
    });
}

TEST(CodeBlocks, JoinValuesAndStopAtFlow)
{
    // Joining starts from nothing, and `none` leaves the joined value as it is, which is why a
    // `let` in front does not disturb the result. When two values do not join, the error is placed
    // at the later one, here the `2` at column 15.
    expect_outcomes({
        {"#let x = { let y = 1; y + 1 }", "2"},
        {"#let x = { \"a\"; \"b\"; none }", "\"ab\""},
        {"#let x = { 1; 2 }", "1:15: cannot join integer with integer\n"},
        // a block's bindings end with the block; an outer one is visible again
        {"#let x = 1\n#{ let x = 2 }", "1"},
        {"#let x = { [a]; [b] }", "sequence([a], [b])"},
    });
}

TEST(CodeBlocks, AReturnThatDiscardsContentWarns)
{
    // Begins with "warning " because `outcome_of` puts that word before the warnings. The errors
    // ahead of it already end in a newline, so no further one is inserted between the two.
    const std::string discard =
        "warning 1:9: this return unconditionally discards the content before it\n"
        "  hint: try omitting the `return` to automatically join all values\n";
    // The top level has no function to return from, but the block has already warned.
    EXPECT_EQ(outcome("#{ [a]; return [b] }"), "1:9: cannot return outside of function\n" + discard);
    // A return inside `if` counts as conditional even when the condition is the literal `true`, so
    // there is no warning.
    EXPECT_EQ(outcome("#{ [a]; if true { return [b] } }"), "1:19: cannot return outside of function\n");
    // A bare return carries no value to replace the joined content, and does not warn.
    EXPECT_EQ(outcome("#{ [a]; return }"), "1:9: cannot return outside of function\n");
    // What is thrown away here is a string and not content, so only the error remains.
    EXPECT_EQ(outcome("#{ \"a\"; return [b] }"), "1:9: cannot return outside of function\n");
    // A loop body counts as conditional too, although this loop certainly runs once.
    EXPECT_EQ(outcome("#{ [a]; for i in (1,) { return [b] } }"), "1:25: cannot return outside of function\n");
}

TEST(SetRules, StyleTheRestOfTheirBlock)
{
    // `[a]` stays outside the styled element because a set rule reaches only what follows it. The
    // errors separate the steps of a rule: the target must be a function (`num` is the integer 3),
    // then one that belongs to an element (`abs` does not), and then its arguments are checked by
    // name and by value.
    expect_rule_outcomes({
        {"#{ [a]; set target(target: \"html\"); [b]; [c] }",
         "sequence([a], styled(child: sequence([b], [c]), ..))"},
        // a false condition styles nothing and evaluates neither target nor arguments
        {"#{ set nope(nope) if false; [a] }", "[a]"},
        {"#{ set target(target: \"html\") if 1 }", "1:34: expected boolean, found integer\n"},
        {"#{ set num(1) }", "1:8: expected function, found integer\n"},
        {"#{ set abs(1) }", "1:8: only element functions can be used in set rules\n"},
        {"#{ set target(foo: 1) }", "1:15: unexpected argument: foo\n"},
        {"#{ set target(target: 5) }", "1:23: expected \"paged\" or \"html\", found integer\n"},
        {"#let s = set target()", "1:10: set is only allowed directly in code and content blocks\n"},
    });
}

TEST(SetRules, PropertiesCarryTheRuleSpanAndMarkOuterRuleFirst)
{
    // The second rule is attached through `show:`, which has to leave the same kind of property
    // behind as a plain `set`.
    auto run = run_rules("#let x = { set target(target: \"html\"); show: set target(target: \"paged\"); [b] }");
    // A failed run has no module, so this must stop the test before `run->module` is dereferenced
    // below.
    ASSERT_EQ(run->errors_text(), "");
    const auto* x = run->module->scope().get("x");
    ASSERT_NE(x, nullptr);
    const auto& styled = x->value.as_content();
    ASSERT_TRUE(styled.is(foundations::StyledElem::table));
    const auto& styles = foundations::styled_styles(styled);
    // Both rules end up in the list of a single styled element, the outer one at index 0.
    ASSERT_EQ(styles.size(), 2u);
    const char* places[] = {"1:12", "1:46"};  // the whole rules, not their arguments
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* property = styles.entry(i).property();
        ASSERT_NE(property, nullptr);
        // For the second rule the place is the inner `set` at column 46, not the `show` at column
        // 40.
        EXPECT_EQ(run->place(property->span), places[i]);
        EXPECT_TRUE(property->from_set_rule);
    }
}

TEST(ShowRules, WithoutSelectorTransformAtOnceWithOneAttach)
{
    // Without a selector the rest of the block is handed over immediately, so `[x]` replaces `[b]`
    // during evaluation. With the selector `text` the rule is merely recorded as a style, and
    // `[b]` is still there as the child.
    expect_rule_outcomes({
        {"#{ [a]; show: [x]; [b] }", "sequence([a], [x])"},
        {"#{ show: set target(target: \"html\"); [b] }", "styled(child: [b], ..)"},
        {"#{ show text: [x]; [b] }", "styled(child: [b], ..)"},
        {"#{ show: 1; [b] }", "1:10: expected content or function, found integer\n"},
    });
}

// Headings, selectors and regexes to build show targets from, a location (`spot`) and a
// capability selector (`capable`), which scripts cannot make without a laid-out document.
const foundations::StandardLibrary& show_target_library()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every run that uses it.
    static const foundations::StandardLibrary library = [] {
        foundations::Scope global;
        global.define("heading", foundations::Value(foundations::Func(model::HeadingElem::table)));
        global.define_type(foundations::selector_type());
        global.define_type(foundations::regex_type());
        global.define("spot", foundations::location_value(foundations::Location{7, 0}));
        global.define("capable",
                      foundations::selector_value(foundations::Selector::can(foundations::Locatable::id)));
        return foundations::standard_library_new(foundations::module_new("global", std::move(global)),
                                                 foundations::module_new("math", foundations::Scope()));
    }();
    return library;
}

TEST(ShowRules, OnlyShowableSelectorsHeadThem)
{
    // Column 7 is where the selector starts, right after `#show `.
    const std::string refused = "1:7: this selector cannot be used with show\n";
    const struct {
        const char* source;
        std::string errors;
    } cases[] = {
        {"#show heading: [x]", ""},
        {"#show <intro>: [x]", ""},
        {"#show \"a.b\": [x]", ""},
        {"#show regex(\"a+\"): [x]", ""},
        {"#show selector(heading).or(<intro>).and(heading): [x]", ""},
        // A regex heads a rule only on its own, at any depth of `or` and `and`.
        {"#show selector(heading).or(\"a\"): [x]", refused},
        {"#show selector(<intro>).and(selector(heading).or(regex(\"a\"))): [x]", refused},
        {"#show spot: [x]", refused},
        {"#show capable: [x]", refused},
        {"#show selector(heading).or(capable): [x]", refused},
        {"#show selector(heading).before(heading): [x]", refused},
        {"#show selector(heading).after(spot): [x]", refused},
        {"#show 1: [x]", "1:7: expected symbol, string, label, function, regex, or selector, found integer\n"},
        {"#show \"\": [x]", "1:7: text selector is empty\n"},
    };
    // An empty expected text means the rule was accepted. The integer `1` fails with the list of
    // expected types, whereas `spot` and `capable` get past that point and are refused as
    // selectors.
    for (const auto& c : cases)
        EXPECT_EQ(run_files_with(show_target_library(), c.source)->errors_text(), c.errors) << c.source;
}

TEST(CodeBlocks, ADiscardedUpdateIsNamedInTheWarning)
{
    // The update lies deep in what the return throws away.
    auto run = run_rules("#{ [a]; [#[#step]]; return [b] }");
    // Compared without the "warning " prefix, which `outcome_of` adds and `warnings_text` does
    // not. The run also fails, since the return stands outside a function, yet its warnings can
    // still be read.
    EXPECT_EQ(run->warnings_text(),
              "1:21: this return unconditionally discards the content before it\n"
              "  hint: try omitting the `return` to automatically join all values\n"
              "  hint: state/counter updates are content that must end up in the document to have an effect\n");
}

// The warning needs all three together: `par` as the selector, `block` as the target of the set
// rule, and one of `spacing`, `above` or `below` among its arguments. Changing any one of them
// silences it.
TEST(ShowRules, BlockSpacingOnParagraphsWarnsAtTheRule)
{
    const std::string warning = "1:4: `show par: set block(spacing: ..)` has no effect anymore\n"
                                "  hint: write `set par(spacing: ..)` instead\n"
                                "  hint: this is specific to paragraphs as they are not considered blocks anymore\n";
    struct WarnCase {
        const char* source;
        bool warns;
    } cases[] = {
        {"#{ show par: set block(spacing: 1); [a] }", true},
        {"#{ show par: set block(above: 1); [a] }", true},
        {"#{ show par: set block(below: 1); [a] }", true},
        {"#{ show par: set block(fill: 1); [a] }", false},
        {"#{ show par: set target(target: \"html\"); [a] }", false},
        {"#{ show block: set block(spacing: 1); [a] }", false},
        {"#{ show par: [x]; [a] }", false},
    };
    for (const auto& c : cases) {
        auto run = run_rules(c.source);
        EXPECT_EQ(run->errors_text(), "") << c.source;
        // Comparing the whole text also proves that the warning is given once per rule.
        EXPECT_EQ(run->warnings_text(), c.warns ? warning : "") << c.source;
    }
}

TEST(ShowRules, LongRunsOfRulesNestWithoutRecursion)
{
    // Every rule styles the rest: 10 000 levels, closed innermost first.
    std::string source = "#{ ";
    // Each rule takes the remainder of the block as its body, so evaluating them with one nested
    // call per rule would need a stack 10 000 levels deep.
    for (int i = 0; i < 10000; ++i)
        source += "show: set target(target: \"html\"); ";
    source += "[end] }";
    auto run = run_rules(source);
    ASSERT_EQ(run->errors_text(), "");
    // Points into content owned by `run`, which must outlive the walk.
    const foundations::Content* at = &run->module->content();
    int depth = 0;
    while (at->is(foundations::StyledElem::table)) {
        ++depth;
        at = &foundations::styled_child(*at);
    }
    // A styled content takes further styles into its own list instead of nesting.
    EXPECT_EQ(depth, 1);
    // The depth of 1 alone could hide lost rules; this count shows that all 10 000 were kept, even
    // though they are identical.
    EXPECT_EQ(foundations::styled_styles(run->module->content()).size(), 10000u);
}

} // namespace

namespace {

TEST(EvalFaults, ACycleThatReachesTheEntryIsAnInternalFault)
{
    // Imports refuse cycles themselves; an entry that still meets one has a broken caller.
    tessary::loading::MemoryWorld world;
    // The text imports nothing, so the cycle can come only from the route built below.
    world.add_file("/main.tsr", "a");
    auto id = file_at("/main.tsr");
    auto source = world.source(id);
    tessary::foundations::Sink sink;
    tessary::diag::RecursionTrack outer;
    // The route already holds the file's own id before evaluation starts, so entering that file
    // meets it again. It links to `outer` by pointer, which is why `outer` is declared first and
    // lives longer.
    tessary::diag::RecursionTrack route(&outer, id);
    // The fault arrives as an exception, unlike errors in a source, which a run collects and
    // reports as text.
    EXPECT_THROW((void)tessary::eval::eval(tessary::eval::eval_routines(), world, test_library(), sink, route, *source),
                 tessary::utils::InternalFault);
}

} // namespace
