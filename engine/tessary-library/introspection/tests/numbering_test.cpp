// The numbering value: its cast, its application to numbers through a pattern or a
// function, and the `numbering` function as documents call it.
#include "tessary/introspection/numbering.hpp"

#include "call_helper.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/introspection/numbering_func.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace tessary::model;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;
namespace syntax = tessary::syntax;

// Carried by every function value built here, so the tests can tell a diagnostic placed at the
// function from one placed at an argument or at the call.
const syntax::Span func_span = *syntax::Span::from_number(*syntax::FileId::from_raw(1), 50);

// What the recording function received in its last call.
struct Received {
    int calls = 0;
    std::vector<Value> args;
    std::vector<syntax::Span> spans;
};
Received received;

// Returns its positional arguments as an array, and records them.
diag::SourceResult<Value> record_call(EngineContext&, Arguments& args)
{
    // Counted before anything can fail, so zero calls really means that the function was never
    // entered.
    ++received.calls;
    received.args.clear();
    received.spans.clear();
    // The spans are copied from the items before args.all, which yields values only.
    for (const Arg& arg : args.items())
        received.spans.push_back(arg.span);
    received.args = TESSARY_TRY(args.all<Value>());
    return Value(Array(tessary::utils::EcoVec<Value>(received.args)));
}

// Fails with a message and a hint of its own.
diag::SourceResult<Value> failing_call(EngineContext&, Arguments& args)
{
    auto ignored = args.take();  // the failure does not depend on the numbers
    (void)ignored;
    diag::SourceDiagnostic error = diag::diagnostic_error(func_span, "numbering went wrong");
    diag::diagnostic_hint(error, "try another numbering");
    return std::unexpected(diag::diagnostics_of_one(std::move(error)));
}

// Takes exactly two numbers and joins them as "a-b".
diag::SourceResult<Value> pair_call(EngineContext&, Arguments& args)
{
    // Arguments are taken in order: with only 4 given, a is 4 and the second expect fails naming
    // b. A third number is not taken here and stays in args for the caller to refuse.
    std::int64_t a = TESSARY_TRY(args.expect<std::int64_t>("a"));
    std::int64_t b = TESSARY_TRY(args.expect<std::int64_t>("b"));
    return Value(Str(std::to_string(a) + "-" + std::to_string(b)));
}

// The first field is the name a function value shows in its text form, which is why the cast test
// expects "ok: record".
const FuncTable record_fn{"record", "Record", "", {}, {}, nullptr, &record_call};
const FuncTable failing_fn{"failing", "Failing", "", {}, {}, nullptr, &failing_call};
const FuncTable pair_fn{"pair", "Pair", "", {}, {}, nullptr, &pair_call};

Value func_value(const FuncTable& table) { return Value(Func(table, func_span)); }

// The expectation does not stop the test, so a failed cast falls back to a pattern without pieces
// instead of reading a value that is not there.
Numbering numbering_of(Value value)
{
    auto numbering = cast_value<Numbering>(std::move(value));
    EXPECT_TRUE(numbering.has_value());
    return std::move(numbering).value_or(Numbering(NumberingPattern{}));
}

// Takes unsigned 64-bit numbers, so tests can pass values above the signed integer range. Every
// call gets a new sink and route, so nothing carries over between calls.
diag::SourceResult<Value> apply_numbers(const Numbering& numbering, std::vector<std::uint64_t> numbers)
{
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    return numbering_apply(engine, numbering, numbers);
}

TEST(Numbering, Casts)
{
    // Success and failure are folded into one string, so a single table covers both. A type is
    // accepted by way of its constructor: int has one and passes, bool has none and is refused
    // with a message of its own.
    struct Case {
        Value input;
        std::string expected;  // the numbering as a value, or the failure
    } cases[] = {
        {Value("1.a)"), "ok: \"1.a)\""},
        {Value(Symbol::single("1.a")), "ok: \"1.a\""},
        {func_value(record_fn), "ok: record"},
        {Value(Type{&kind_type(ValueKind::Int)}), "ok: int"},
        {Value("Step"), "error: invalid numbering pattern"},
        {Value(Symbol::single("§")), "error: invalid numbering pattern"},
        {Value(3), "error: expected string or function, found integer"},
        {Value::none(), "error: expected string or function, found none"},
        {Value(Type{&kind_type(ValueKind::Bool)}), "error: type bool does not have a constructor"},
    };
    for (const auto& c : cases) {
        auto numbering = cast_value<Numbering>(c.input);
        // The text form quotes a pattern and writes a function or type as its bare name, so the
        // expected string also shows which kind the cast produced.
        std::string got = numbering ? "ok: " + value_repr(numbering_to_value(*numbering))
                               : "error: " + numbering.error().message().str();
        EXPECT_EQ(got, c.expected) << c.expected;
    }
    EXPECT_EQ(numbering_of(Value("1.a")).kind(), Numbering::Kind::Pattern);
    EXPECT_EQ(numbering_of(func_value(record_fn)).kind(), Numbering::Kind::Func);
}

TEST(Numbering, PatternGivesString)
{
    // The result is a string value, hence the quotes. In "1.1" with 2, 3, 4 the last piece repeats
    // with its prefix, giving 2.3.4. In "1)" that prefix is empty, so the suffix separates the
    // numbers and also closes the text: 1)2).
    struct Case {
        std::string_view pattern;
        std::vector<std::uint64_t> numbers;
        std::string expected;
    } cases[] = {
        {"1.1", {2, 3}, "ok: \"2.3\""},
        {"1.1", {2, 3, 4}, "ok: \"2.3.4\""},
        {"(a)", {1}, "ok: \"(a)\""},
        {"1)", {1, 2}, "ok: \"1)2)\""},
        {"1.", {}, "ok: \".\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(apply_numbers(numbering_of(Value(Str(c.pattern))), c.numbers)), c.expected) << c.pattern;
    // Trimming drops the opening prefix and the suffix, so 1 gives a instead of (a).
    EXPECT_EQ(outcome(apply_numbers(numbering_trimmed(numbering_of(Value("(a)"))), {1})), "ok: \"a\"");
}

TEST(Numbering, FunctionReceivesTheNumbers)
{
    received = {};
    auto result = apply_numbers(numbering_of(func_value(record_fn)), {1, 0, 12});
    EXPECT_EQ(outcome(result), "ok: (1, 0, 12)");
    ASSERT_EQ(received.args.size(), 3u);
    // The unsigned counts must arrive as integer values, the kind that functions such as pair_call
    // expect.
    for (const Value& arg : received.args)
        EXPECT_TRUE(arg.is(ValueKind::Int));
    // The numbers passed in carry no span, so each argument gets the function's.
    for (syntax::Span span : received.spans)
        EXPECT_EQ(span, func_span);

    received = {};
    EXPECT_EQ(outcome(apply_numbers(numbering_of(func_value(record_fn)), {})), "ok: ()");
    // The empty array alone would not prove a call, so the count confirms that the function runs
    // once even without numbers.
    EXPECT_EQ(received.calls, 1);

    // Called with one number too few: the function's own failure, at the function.
    auto missing = apply_numbers(numbering_of(func_value(pair_fn)), {4});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error()[0].message, "missing argument: b");
    EXPECT_EQ(missing.error()[0].span, func_span);
    EXPECT_EQ(outcome(apply_numbers(numbering_of(func_value(pair_fn)), {4, 5})), "ok: \"4-5\"");
    // One too many: the call path refuses the leftover.
    EXPECT_EQ(outcome(apply_numbers(numbering_of(func_value(pair_fn)), {4, 5, 6})), "error: unexpected argument");

    // A type numbering calls the constructor.
    EXPECT_EQ(outcome(apply_numbers(numbering_of(Value(Type{&kind_type(ValueKind::Int)})), {7})), "ok: 7");
}

TEST(Numbering, FunctionFailurePassesUnchanged)
{
    auto result = apply_numbers(numbering_of(func_value(failing_fn)), {1, 2});
    ASSERT_FALSE(result.has_value());
    // Exactly one diagnostic: applying the numbering neither wraps the function's error nor adds
    // another beside it.
    ASSERT_EQ(result.error().size(), 1u);
    const diag::SourceDiagnostic& error = result.error()[0];
    EXPECT_EQ(error.message, "numbering went wrong");
    EXPECT_EQ(error.span, func_span);
    ASSERT_EQ(error.hints.size(), 1u);
    EXPECT_EQ(error.hints[0], "try another numbering");
}

TEST(Numbering, NumberBeyondTheIntegersCannotBePassed)
{
    received = {};
    // This is 2^63, or 9223372036854775808, one above the largest signed value. The cast comes
    // before the addition because adding one to the signed maximum would overflow.
    const std::uint64_t beyond = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    auto result = apply_numbers(numbering_of(func_value(record_fn)), {1, beyond});
    EXPECT_EQ(outcome(result), "error: number too large");
    // The 1 in front converts without trouble, yet no call is made: all numbers are converted
    // before the function is entered.
    EXPECT_EQ(received.calls, 0);
    // A pattern writes every number.
    EXPECT_EQ(outcome(apply_numbers(numbering_of(Value("1")), {beyond})), "ok: \"9223372036854775808\"");
}

TEST(Numbering, TrimmedCopy)
{
    Numbering func = numbering_of(func_value(record_fn));
    // A function has no prefix or suffix to drop, so it comes back equal to what went in.
    EXPECT_EQ(numbering_trimmed(func), func);
    Numbering pattern = numbering_of(Value("(1.a)"));
    Numbering trimmed = numbering_trimmed(pattern);
    EXPECT_TRUE(trimmed.pattern().trimmed);
    EXPECT_FALSE(pattern.pattern().trimmed);
    // Equality takes the trimmed flag into account, although both numberings have the same text
    // form.
    EXPECT_NE(trimmed, pattern);
    // The text form leaves the flag out.
    EXPECT_EQ(value_repr(numbering_to_value(trimmed)), "\"(1.a)\"");
}

TEST(NumberingFunction, Calls)
{
    // These go through the function record, so the casts of the arguments are tested along with
    // the numbering. Numbers arrive signed here, which is why -1 needs a refusal of its own.
    struct Case {
        ArgList args;
        std::string expected;
    } cases[] = {
        {ArgList().pos("1.1)").pos(1).pos(2).pos(3), "ok: \"1.2.3)\""},
        {ArgList().pos("1."), "ok: \".\""},
        {ArgList().pos(Symbol::single("1.a")).pos(1).pos(2), "ok: \"1.b\""},
        {ArgList().pos("*").pos(7), "ok: \"**\""},
        {ArgList().pos("I – 1").pos(12).pos(2), "ok: \"XII – 2\""},
        {ArgList().pos(func_value(record_fn)).pos(3).pos(1), "ok: (3, 1)"},
        {ArgList().pos(func_value(record_fn)), "ok: ()"},
        {ArgList().pos("Step").pos(1), "error: invalid numbering pattern"},
        {ArgList().pos(2.5).pos(1), "error: expected string or function, found float"},
        {ArgList().pos("1").pos(-1), "error: number must be at least zero"},
        {ArgList(), "error: missing argument: numbering"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(numbering_func, c.args)), c.expected) << c.expected;
}

TEST(NumberingFunction, FailuresAtTheirArguments)
{
    auto pattern = call(numbering_func, ArgList().pos("Step").pos(1));
    ASSERT_FALSE(pattern.has_value());
    EXPECT_EQ(pattern.error()[0].span, arg_span(0));

    // Every bad number is reported, each at its own argument; good ones between them are cast too.
    auto numbers = call(numbering_func, ArgList().pos("1").pos(-1).pos(2).pos(1.5).pos("x"));
    ASSERT_FALSE(numbers.has_value());
    // Arguments 1, 3 and 4 are bad and 2 is good, so three errors are expected, in argument order.
    // Index 0 is the pattern.
    ASSERT_EQ(numbers.error().size(), 3u);
    EXPECT_EQ(numbers.error()[0].message, "number must be at least zero");
    EXPECT_EQ(numbers.error()[0].span, arg_span(1));
    EXPECT_EQ(numbers.error()[1].message, "expected integer, found float");
    EXPECT_EQ(numbers.error()[1].span, arg_span(3));
    EXPECT_EQ(numbers.error()[2].message, "expected integer, found string");
    EXPECT_EQ(numbers.error()[2].span, arg_span(4));

    auto missing = call(numbering_func, ArgList());
    ASSERT_FALSE(missing.has_value());
    // With no argument to point at, the error is placed at the call itself.
    EXPECT_EQ(missing.error()[0].span, call_span);
}

TEST(NumberingFunction, NamedArgumentIsRefusedBeforeTheFunctionRuns)
{
    received = {};
    auto result = call(numbering_func, ArgList().pos(func_value(record_fn)).pos(1).named("start", 2).named("x", 3));
    EXPECT_EQ(outcome(result), "error: unexpected argument: start");
    ASSERT_FALSE(result.has_value());
    // Index 2 is `start`, after the function at 0 and the number at 1. The first unknown name is
    // the one reported, ahead of `x`.
    EXPECT_EQ(result.error()[0].span, arg_span(2));
    EXPECT_EQ(received.calls, 0);
}

TEST(NumberingFunction, FunctionFailurePassesThrough)
{
    auto result = call(numbering_func, ArgList().pos(func_value(failing_fn)).pos(1));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error()[0].message, "numbering went wrong");
    EXPECT_EQ(result.error()[0].hints.size(), 1u);
}

TEST(NumberingFunction, Record)
{
    EXPECT_EQ(numbering_func.name, "numbering");
    EXPECT_EQ(numbering_func.title, "Numbering");
    EXPECT_FALSE(numbering_func.contextual);
    ASSERT_EQ(numbering_func.params.size(), 2u);
    const ParamSpec& numbering = numbering_func.params[0];
    EXPECT_TRUE(numbering.positional && numbering.required && !numbering.variadic && !numbering.named);
    EXPECT_EQ(numbering.input(), cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Function)));
    const ParamSpec& numbers = numbering_func.params[1];
    // Required does not mean at least one number here: the calls above accept "1." alone and give
    // ".".
    EXPECT_TRUE(numbers.positional && numbers.required && numbers.variadic && !numbers.named);
    EXPECT_EQ(numbers.input(), CastSpec::of_kind(ValueKind::Int));
    // A pattern gives a string but a function may return anything, such as the array from
    // record_call, so the declared result cannot be narrower.
    EXPECT_EQ(numbering_func.returns(), CastSpec::any_value());
}

} // namespace
