// Call expressions: callee forms, arguments, the depth limit, stack growth and traces.
#include "call_cases.hpp"
#include "markup_outcome.hpp"

#include "tessary/foundations/values/type_table.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <pthread.h>

#include <functional>
#include <string>

using namespace tessary::eval::testing;

TEST(Call, CalleeFormsAndTheirErrors)
{
    const ResultCase cases[] = {
        // A module member is called without its module; a method gets its target first.
        {"#let r = calc.max(1, 5)", "5"},
        {"#let r = \"abc\".len()", "3"},
        {"#let r = ((x) => x)(2)", "2"},
        {"#let r = 5(1)", "1:10: expected function, found integer\n"},
        {"#let r = \"a\".foo()", "1:14: type string has no method `foo`\n"},
        {"#let r = calc.nope(1)", "1:15: module `calc` does not contain `nope`\n"},
        // A local name that hides a library name says how to reach the library's.
        {"#let calc = 5\n#let r = calc(1)",
         "2:10: expected function, found integer\n"
         "  hint: use `std.calc` to access the shadowed standard library function\n"},
        // An error at the call's own arguments is not traced by that call.
        {"#let r = calc.max()", "1:10: expected at least one value\n"},
    };
    expect_results(cases);
}

TEST(Call, ArgumentsSpreadInOrder)
{
    const ResultCase cases[] = {
        {"#let r = calc.max(..none, 3)", "3"},
        {"#let f = (..a) => a\n#let r = f(1, ..none, 2)", "arguments(1, 2)"},
        {"#let f = (..a) => a\n#let r = f(x: 1, ..f(x: 2))", "arguments(x: 1, x: 2)"},
        // A sink lists the named arguments first, then the positional ones.
        {"#let f = (..a) => a\n#let r = f(..f(1, k: 2), 3)", "arguments(k: 2, 1, 3)"},
        {"#let f = (..a) => a\n#let r = f(..\"a,b\".split(\",\"))", "arguments(\"a\", \"b\")"},
        {"#let f = (..a) => a\n#let r = f(..f(b: 1, a: 2).named())", "arguments(b: 1, a: 2)"},
        {"#let f = (..a) => a\n#let r = f()", "arguments()"},
        {"#let r = calc.max(..5)", "1:19: cannot spread integer\n"},
        // Spread array items are placed at the spread; spread arguments keep the
        // places they were written at.
        {"#let r = \"abc\".at(..\"x\".split(\",\"))", "1:19: expected integer, found string\n"},
        {"#let f = (..a) => a\n#let r = \"abc\".at(..f(\"x\"))", "2:23: expected integer, found string\n"},
    };
    expect_results(cases);
}

TEST(Call, ErrorsFromInsideACallAreTracedAtTheCall)
{
    const ResultCase cases[] = {
        {"#let f = () => calc.nope\n#let r = f()", "1:21: module `calc` does not contain `nope`\n  trace: 2:10\n"},
        // Each call it passes through adds its point, innermost first.
        {"#let f = () => calc.nope\n#let g = () => f()\n#let r = g()",
         "1:21: module `calc` does not contain `nope`\n  trace: 2:16\n  trace: 3:10\n"},
        {"#let f = () => { break }\n#let r = f()", "1:18: cannot break outside of loop\n  trace: 2:10\n"},
    };
    expect_results(cases);
}

namespace {

// A file whose `r` calls a recursive function `depth` calls deep.
std::string recursion(int depth)
{
    return "#let f(n) = if n == 0 { 0 } else { f(n - 1) }\n#let r = f(" + std::to_string(depth - 1) + ")\n";
}

// Runs `body` to its end on a new thread with a stack of `bytes`.
void on_small_stack(std::size_t bytes, const std::function<void()>& body)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

} // namespace

// Small, but room for the deepest call the limit allows; the sanitizers' redzones make each
// frame two to three times larger.
#ifdef FOLVANE_SANITIZED_ENGINE
constexpr std::size_t small_stack_bytes = 1024 * 1024;
#else
constexpr std::size_t small_stack_bytes = 256 * 1024;
#endif

TEST(Call, NestingReachesTheDepthLimitOnASmallStack)
{
    std::string deepest, too_deep;
    on_small_stack(small_stack_bytes, [&] {
        deepest = result_of(*run_source(recursion(80)));
        too_deep = result_of(*run_source(recursion(81)));
    });
    EXPECT_EQ(deepest, "0");
    EXPECT_EQ(too_deep, "1:36: maximum function call depth exceeded\n  trace: 2:10\n");
}

TEST(Call, AMathCallOfANonFunctionIsWrittenOut)
{
    const ResultCase cases[] = {
        // The symbol, then its arguments between parentheses, the trailing comma kept.
        {"#let r = $alpha(a, b,)$",
         "equation(\n  block: false,\n  body: sequence(\n    [\u03b1],\n"
         "    lr(body: sequence([(], [a], [,], [b], [,], [)])),\n  ),\n)"},
        {"#let r = $alpha(a, k: 1)$", "1:20: unexpected argument: k\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result_of(*run_markup(c.source)), c.expected) << c.source;
}

// The reads of an array that are answered where they are written (`len`, `first`, `last`,
// and `at` with one index) give what the method gives when it is called as a function of
// the type; every other form, and every error, is the method's own. The index is
// evaluated once, whichever path takes it.
TEST(Call, ArrayReadsAgreeWithTheirMethods)
{
    static const tessary::foundations::StandardLibrary library = [] {
        tessary::foundations::Scope global;
        global.define_type(tessary::foundations::kind_type(tessary::foundations::ValueKind::Array));
        return library_of(std::move(global));
    }();
    struct Case {
        std::string_view read;      // the value of `r`, beside `xs` = (1, 2, 3) and `k` = 0
        std::string_view function;  // the same read as a function of the type, when it gives a value
        std::string_view expected;  // the repr of `r`, or the errors
    };
    const Case cases[] = {
        {"xs.len()", "array.len(xs)", "3"},
        {"().len()", "array.len(())", "0"},
        {"xs.first()", "array.first(xs)", "1"},
        {"xs.last()", "array.last(xs)", "3"},
        {"xs.at(0)", "array.at(xs, 0)", "1"},
        {"xs.at(1 + 1)", "array.at(xs, 2)", "3"},
        {"xs.at(-1)", "array.at(xs, -1)", "3"},
        {"xs.at(-3)", "array.at(xs, -3)", "1"},
        {"(xs.at({ k += 1; k }), k)", "(array.at(xs, { k += 1; k }), k)", "(2, 1)"},
        // Forms the method takes.
        {"xs.at(5, default: 0)", "array.at(xs, 5, default: 0)", "0"},
        {"xs.at(..(1,))", "array.at(xs, ..(1,))", "2"},
        {"().first(default: 7)", "array.first((), default: 7)", "7"},
        {"().last(default: 7)", "array.last((), default: 7)", "7"},
        {"().first()", "", "3:10: array is empty\n"},
        {"().last()", "", "3:10: array is empty\n"},
        {"xs.at(3)", "", "3:10: array index out of bounds (index: 3, len: 3) and no default value was specified\n"},
        {"xs.at(-4)", "", "3:10: array index out of bounds (index: -4, len: 3) and no default value was specified\n"},
        {"xs.at(1.0)", "", "3:16: expected integer, found float\n"},
        {"xs.at(\"a\")", "", "3:16: expected integer, found string\n"},
        {"xs.at(1, 2)", "", "3:19: unexpected argument\n"},
        {"xs.at()", "", "3:10: missing argument: index\n"},
        {"xs.len(1)", "", "3:17: unexpected argument\n"},
        {"xs.first(1)", "", "3:19: unexpected argument\n"},
        {"xs.at(nope)", "", "3:16: unknown variable: nope\n"},
        // Evaluated twice, the index would fail at `nope`.
        {"xs.at({ k += 1; if k > 1 { nope }; \"a\" })", "", "3:16: expected integer, found string\n"},
    };
    const std::string prelude = "#let xs = (1, 2, 3)\n#let k = 0\n#let r = ";
    for (const auto& c : cases) {
        EXPECT_EQ(result_of(*run_files_with(library, prelude + std::string(c.read))), c.expected) << c.read;
        if (!c.function.empty())
            EXPECT_EQ(result_of(*run_files_with(library, prelude + std::string(c.function))), c.expected)
                << c.function;
    }
}

// While timing is on, each call of a function is recorded, the array reads among them.
TEST(Call, TimingRecordsTheArrayReads)
{
    using namespace tessary::utils;
    auto calls = [](std::string_view source) {
        set_timing_enabled(true);
        (void)take_timing_events();
        auto run = run_source(source);
        set_timing_enabled(false);
        std::size_t n = 0;
        for (const TimingEvent& event : take_timing_events())
            n += event.kind == TimingEventKind::Start && std::string_view(event.name) == "func call" ? 1 : 0;
        EXPECT_EQ(result_of(*run), "(3, 1, 2)") << source;
        return n;
    };
    EXPECT_EQ(calls("#let xs = (1, 2, 3)\n#let r = (xs.len(), xs.first(), xs.at(1))"), 3u);
}
