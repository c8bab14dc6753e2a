// Closures: parameters and sinks, captures, flow out of the body, and memoised calls.
#include "call_cases.hpp"

#include "eval_internal.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "tessary/loading/data_functions.hpp"

#include "platform/memo/eviction.hpp"

using namespace tessary;
using namespace tessary::eval::testing;

TEST(Closure, ParametersTakeTheirArguments)
{
    const ResultCase cases[] = {
        {"#let f = (x, y: 3) => y\n#let r = f(1)", "3"},
        {"#let f = (x, y: 3) => y\n#let r = f(1, y: 4)", "4"},
        // A name given twice: the last one wins.
        {"#let w = (..a) => a\n#let f = (y: 0) => y\n#let r = f(y: 1, ..w(y: 2))", "2"},
        // A sink in the middle takes what the parameters after it leave.
        {"#let f = (a, ..rest, b) => rest\n#let r = f(1, 2, 3, 4)", "arguments(2, 3)"},
        {"#let f = (a, ..rest, b) => b\n#let r = f(1, 2, 3, 4)", "4"},
        {"#let f = (a, ..rest, b) => rest\n#let r = f(1)", "2:10: missing argument: b\n"},
        {"#let f = (a, ..rest) => rest\n#let r = f(1, 2, x: 3)", "arguments(x: 3, 2)"},
        // An unnamed sink swallows; without one, extras fail at the first of them.
        {"#let f = (..) => 1\n#let r = f(1, a: 2)", "1"},
        {"#let f = (a) => a\n#let r = f(1, 2)", "2:15: unexpected argument\n"},
        {"#let f = (a) => a\n#let r = f(1, z: 2)", "2:15: unexpected argument: z\n"},
        {"#let f = (_) => 1\n#let r = f()", "2:10: missing argument: pattern parameter\n"},
        {"#let f = (_) => 1\n#let r = f(5)", "1"},
        // Pattern parameters destructure their argument.
        {"#let f((a, b)) = a + b\n#let r = f((1, 2))", "3"},
        {"#let f((a, b)) = a\n#let r = f((1, 2, 3))",
         "1:8: too many elements to destructure\n  hint: the provided array has a length of 3, but the pattern expects 2 elements\n  trace: 2:10\n"},
        {"#let f(y: 1) = y\n#let r = f(y: 2, ..(y: 3))", "3"},
    };
    expect_results(cases);
}

TEST(Closure, BodiesSeeOnlyWhatTheyCaptured)
{
    const ResultCase cases[] = {
        // The value at creation, not the later one.
        {"#let x = 1\n#let f = () => x\n#let x = 2\n#let r = f()", "1"},
        // Library names are captured like any other.
        {"#let f = (a) => calc.max(a, 2)\n#let r = f(7)", "7"},
        // A name bound only after the closure was made is unknown inside it.
        {"#let f = () => later\n#let later = 1\n#let r = f()", "1:16: unknown variable: later\n  trace: 3:10\n"},
        // Parameters and inner bindings shadow outer names and are not captured.
        {"#let x = 1\n#let f = (x) => x\n#let r = f(5)", "5"},
        {"#let x = 1\n#let f = () => { let x = 7; x }\n#let r = f()", "7"},
        // A binding of the body reads the captured value of its name and then hides it,
        // writable where the capture is not.
        {"#let x = 1\n#let f() = { let x = x + 1; x += 1; x }\n#let r = f()", "3"},
        {"#let x = 1\n#let f(x) = { x += 1; x }\n#let r = f(5)", "6"},
        {"#let f = () => { let g = (x) => x; g(4) }\n#let r = f()", "4"},
        {"#let a = 3\n#let f = (b: a) => b\n#let a = 9\n#let r = f()", "3"},
        // Recursion through the closure's own name.
        {"#let fib(n) = if n < 2 { n } else { fib(n - 1) + fib(n - 2) }\n#let r = fib(15)", "610"},
        {"#let x = 1\n#let f() = { x += 1 }\n#let r = f()",
         "2:14: variables from outside the function are read-only and cannot be modified\n  trace: 3:10\n"},
        // A captured variable is read-only inside.
        {"#let s = \"a\".split(\",\")\n#let f = () => s.push(1)\n#let r = f()",
         "2:16: variables from outside the function are read-only and cannot be modified\n  trace: 3:10\n"},
    };
    expect_results(cases);
}

TEST(Closure, FlowThatEscapesTheBodyFails)
{
    const ResultCase cases[] = {
        // A return is consumed by the call; a bare one keeps what the body made so far.
        {"#let f() = { return 5; 6 }\n#let r = f()", "5"},
        {"#let f() = { [a]; return; [b] }\n#let r = f()", "[a]"},
        {"#let f(n) = { for i in (0, 1, 2) { if i == n { return i } }; 9 }\n#let r = (f(1), f(7))", "(1, 9)"},
        {"#let f = () => { continue }\n#let r = f()", "1:18: cannot continue outside of loop\n  trace: 2:10\n"},
    };
    expect_results(cases);
}

TEST(Closure, RunawayRecursionStopsAtTheDepthLimit)
{
    auto run = run_source("#let f(n) = f(n)\n#let r = f(1)");
    // The calls inside the body lie inside the failing call's span and add nothing; the
    // outermost call adds one point, named after the function.
    EXPECT_EQ(run->errors_text(), "1:13: maximum function call depth exceeded\n  trace: 2:10\n");
    ASSERT_EQ(run->errors.size(), 1u);
    ASSERT_EQ(run->errors[0].trace.size(), 1u);
    EXPECT_EQ(run->errors[0].trace[0].entry.name->view(), "f");
}

TEST(Closure, ContextExpressionsCaptureWithTheirOwnKind)
{
    auto run = run_source("#let x = 1\n#let r = context x");
    ASSERT_EQ(run->errors_text(), "");
    EXPECT_EQ(run->binding_repr("r"), "context()");
}

namespace {

// As run_source, with a library whose `old` is deprecated.
std::unique_ptr<EvalRun> run_with_deprecated(std::string_view text)
{
    static const foundations::StandardLibrary library = [] {
        foundations::Scope global;
        foundations::Binding& old = global.define("old", foundations::Value(1));
        foundations::binding_set_deprecation(old, foundations::Deprecation{"`old` is deprecated", "0.99"});
        return library_of(std::move(global));
    }();
    return run_files_with(library, text);
}

const foundations::Value& binding_of(const EvalRun& run, std::string_view name)
{
    return run.module->scope().get(name)->value;
}

// `depth` arguments nested around `leaf`.
std::string nested_arguments(int depth, std::string_view leaf)
{
    std::string text = "#let v = w(" + std::string(leaf) + ")\n";
    for (int i = 1; i < depth; ++i)
        text += "#let v = w(v)\n";
    return text;
}

} // namespace

TEST(Closure, ACallReusesOnlyTheResultOfTheSameArguments)
{
    platform::memo::clear_all();
    // Inside g the call of f has the same place and the same value place every time:
    // only the value tells the calls apart.
    std::string prelude = "#let w = (..a) => a\n#let f = (x) => x\n#let g = (x) => f(x)\n";

    // 1 and 1.0 are equal values and hash alike, yet they are different arguments.
    auto numbers = run_source(prelude + "#let a = g(1)\n#let b = g(1.0)");
    ASSERT_EQ(numbers->errors_text(), "");
    EXPECT_EQ(numbers->binding_repr("a"), "1");
    EXPECT_EQ(numbers->binding_repr("b"), "1.0");

    // Values differing only below the depth where hashing stops.
    auto deep = run_source(prelude + nested_arguments(300, "1") + "#let a = g(v)\n" + nested_arguments(300, "2") +
                           "#let b = g(v)\n");
    ASSERT_EQ(deep->errors_text(), "");
    EXPECT_FALSE(foundations::ops_equal(binding_of(*deep, "a"), binding_of(*deep, "b")));
}

TEST(Closure, AReusedCallGivesItsWarningsAgain)
{
    platform::memo::clear_all();
    const std::string_view source = "#let f = (x) => old\n#let r = f(2)";
    auto first = run_with_deprecated(source);
    ASSERT_EQ(first->errors_text(), "");
    EXPECT_EQ(first->warnings_text(), "1:17: `old` is deprecated\n  hint: it will be removed in Tessary 0.99\n");
    std::size_t stored = eval::closure_call_cache_size();
    EXPECT_GE(stored, 1u);

    // The same file again: the stored call is used, not a new one made.
    auto second = run_with_deprecated(source);
    EXPECT_EQ(second->binding_repr("r"), "1");
    EXPECT_EQ(eval::closure_call_cache_size(), stored);
    EXPECT_EQ(second->warnings_text(), first->warnings_text());
}

TEST(Closure, StoredCallsUnusedForSomeCompilationsAreEvicted)
{
    platform::memo::clear_all();
    const std::string_view source = "#let f = (x) => x\n#let r = f(2)";
    (void)run_source(source);  // only the stored call matters here
    ASSERT_EQ(eval::closure_call_cache_size(), 1u);

    // Kept while it is no older than the limit, dropped after (a reuse resets the age,
    // as the memo framework's own tests show).
    platform::memo::evict(1);
    EXPECT_EQ(eval::closure_call_cache_size(), 1u);
    platform::memo::evict(1);
    EXPECT_EQ(eval::closure_call_cache_size(), 0u);
}

TEST(Closure, AStoredCallHoldsOnlyWhileTheFilesItReadAreTheSame)
{
    platform::memo::clear_all();
    static const foundations::StandardLibrary library = [] {
        foundations::Scope global;
        global.define_func(loading::read_function);
        return library_of(std::move(global));
    }();
    const std::string_view source = "#let f(path) = read(path)\n#let r = f(\"/a.txt\")";
    auto run_with = [&](std::string_view text) {
        auto run = run_files_with(library, source, {{"/a.txt", text}});
        return run->module ? run->binding_repr("r") : run->errors_text();
    };
    EXPECT_EQ(run_with("first"), "\"first\"");
    std::size_t stored = eval::closure_call_cache_size();
    EXPECT_EQ(run_with("first"), "\"first\"");
    EXPECT_EQ(eval::closure_call_cache_size(), stored);  // reused
    // The file changed between compilations: the call runs again.
    EXPECT_EQ(run_with("second"), "\"second\"");
    EXPECT_EQ(eval::closure_call_cache_size(), stored + 1);
}

namespace {

const foundations::ClosureRecord& record_of(const foundations::Value& value)
{
    return *value.as_func().closure_record();
}

// The same record made afresh: its hash walks the syntax instead of starting from what an
// enclosing record kept.
platform::memo::Hash128 fresh_hash(const foundations::ClosureRecord& record)
{
    const foundations::ClosureRecord fresh(record.kind, record.node, record.defaults, record.captured,
                                           record.positional_count);
    return fresh.hash();
}

std::string captures_text(const foundations::Scope& captured)
{
    std::string text = foundations::scope_debug(captured);
    for (std::size_t i = 0; i < captured.size(); ++i)
        if (captured.binding_at(i).access != foundations::BindingAccess::CapturedByFunction)
            text += " (" + std::string(captured.name_at(i).view()) + " is not a function's capture)";
    return text;
}

// The first closure expression below the node, in text order.
const syntax::SyntaxNode* first_closure_below(const syntax::SyntaxNode& node)
{
    for (const syntax::SyntaxNode& child : node.children()) {
        if (child.kind() == syntax::SyntaxKind::Closure)
            return &child;
        if (const syntax::SyntaxNode* found = first_closure_below(child))
            return found;
    }
    return nullptr;
}

} // namespace

TEST(Closure, ExpressionsMadeAgainInABodyCaptureAndHashAsAFreshWalk)
{
    platform::memo::clear_all();
    // The first call of f walks each inner expression; the second makes them from what
    // f's record kept of the first.
    auto run = run_source("#let z = 10\n"
                          "#let f(x, ab: 3) = (\n"
                          "  (y: x) => x + y + z,\n"
                          "  (a) => { let z = a; z + x },\n"
                          "  (q) => $ab q$ + [#z],\n"
                          "  () => { let g = () => x; g() },\n"
                          "  (z) => (x, z),\n"
                          ")\n"
                          "#let a = f(1)\n"
                          "#let b = f(2, ab: 4)");
    ASSERT_EQ(run->errors_text(), "");
    const auto& first = binding_of(*run, "a").as_array().items();
    const auto& again = binding_of(*run, "b").as_array().items();
    const std::string_view expected_again[] = {
        R"(Scope {"x": 2, "z": 10})",
        R"(Scope {"x": 2})",
        R"(Scope {"ab": 4, "z": 10})",
        R"(Scope {"x": 2})",
        R"(Scope {"x": 2})",
    };
    ASSERT_EQ(first.size(), std::size(expected_again));
    ASSERT_EQ(again.size(), std::size(expected_again));
    for (std::size_t i = 0; i < again.size(); ++i) {
        const foundations::ClosureRecord& made = record_of(first[i]);
        const foundations::ClosureRecord& remade = record_of(again[i]);
        EXPECT_EQ(captures_text(remade.captured), expected_again[i]) << i;
        EXPECT_EQ(made.captured.size(), remade.captured.size()) << i;
        EXPECT_EQ(made.hash(), fresh_hash(made)) << i;
        EXPECT_EQ(remade.hash(), fresh_hash(remade)) << i;
        EXPECT_NE(made.hash(), remade.hash()) << i;  // the captured values differ
    }
}

TEST(Closure, ExpressionsMadeAgainInABodyFailAsTheFirstOnes)
{
    const ResultCase cases[] = {
        {"#let w = 5\n#let f(n) = (k) => k + n + w\n#let r = (f(1)(1), f(2)(2), f(3)(3))", "(7, 9, 11)"},
        // A name unknown where the expression is made stays unknown in every record.
        {"#let f(n) = () => n + later\n#let later = 1\n#let r = (f(1), f(2))", "((..) => .., (..) => ..)"},
        {"#let f(n) = () => n + later\n#let later = 1\n#let r = (f(1), f(2)().len())",
         "1:23: unknown variable: later\n  trace: 3:17\n"},
        {"#let f(n) = () => n + later\n#let later = 1\n#let r = (f(1)(), f(2)())",
         "1:23: unknown variable: later\n  trace: 3:11\n"},
        // A capture stays read-only however the record was made.
        {"#let f(n) = () => { n += 1 }\n#let r = (f(1), f(2)())",
         "1:21: variables from outside the function are read-only and cannot be modified\n  trace: 2:17\n"},
        // Math reads and code reads of one name both keep their own lookups.
        {"#let f(n) = (() => $n$, () => n)\n#let r = (f(1).at(1)(), f(2).at(1)())", "(1, 2)"},
    };
    expect_results(cases);
}

TEST(Closure, ARecordKeepsOneSharedPartPerNestedExpressionAndKind)
{
    platform::memo::clear_all();
    auto run = run_source("#let f(x) = (y) => x + y");
    ASSERT_EQ(run->errors_text(), "");
    const foundations::ClosureRecord& outer = record_of(binding_of(*run, "f"));
    const syntax::SyntaxNode* inner = first_closure_below(outer.node);
    ASSERT_NE(inner, nullptr);

    using Kind = foundations::ClosureRecord::Kind;
    int made = 0;
    auto make = [&] {
        ++made;
        return std::vector<foundations::CaptureRead>{{foundations::Str("x"), false}};
    };
    auto closure = outer.nested_syntax(Kind::Closure, *inner, make);
    ASSERT_NE(closure, nullptr);
    EXPECT_EQ(outer.nested_syntax(Kind::Closure, *inner, make), closure);  // kept
    syntax::SyntaxNode copy = *inner;  // another handle on the same node
    EXPECT_EQ(outer.nested_syntax(Kind::Closure, copy, make), closure);
    EXPECT_EQ(made, 1);
    auto context = outer.nested_syntax(Kind::Context, *inner, make);
    EXPECT_NE(context, closure);
    EXPECT_EQ(made, 2);
    // A leaf is cheap to walk again and is not kept.
    const syntax::SyntaxNode leaf = syntax::SyntaxNode::leaf(syntax::SyntaxKind::Ident, utils::SharedText("x"));
    EXPECT_EQ(outer.nested_syntax(Kind::Context, leaf, make), nullptr);
    EXPECT_EQ(made, 2);

    // A record that starts from the shared part hashes as one that walks its syntax.
    for (const auto& [kind, shared] : {std::pair{Kind::Closure, closure}, std::pair{Kind::Context, context}}) {
        const foundations::ClosureRecord with(kind, *inner, {}, foundations::Scope(), 1, shared);
        const foundations::ClosureRecord without(kind, *inner, {}, foundations::Scope(), 1);
        EXPECT_EQ(with.hash(), without.hash());
    }
    EXPECT_NE(foundations::ClosureRecord(Kind::Closure, *inner, {}, foundations::Scope(), 1).hash(),
              foundations::ClosureRecord(Kind::Context, *inner, {}, foundations::Scope(), 1).hash());
    // The shared part of another kind or node is refused.
    EXPECT_THROW(foundations::ClosureRecord(Kind::Context, *inner, {}, foundations::Scope(), 1, closure),
                 utils::InternalFault);
    EXPECT_THROW(foundations::ClosureRecord(Kind::Closure, outer.node, {}, foundations::Scope(), 1, closure),
                 utils::InternalFault);
}
