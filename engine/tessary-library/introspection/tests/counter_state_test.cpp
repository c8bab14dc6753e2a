// The numbers of a counter: stepping, conversion to and from values, and changes.
#include "tessary/introspection/counter_state.hpp"

#include "call_helper.hpp"
#include "tessary/introspection/counter_change.hpp"
#include "tessary/introspection/counter_state_value.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace tessary;
using namespace tessary::introspection;
using foundations::Value;

// Copies into a vector so that states can be compared with plain lists and printed on failure.
std::vector<std::uint64_t> numbers_of(const CounterState& s) { return {s.numbers().begin(), s.numbers().end()}; }

constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

TEST(CounterState, Step)
{
    // Levels count from 1. A step cuts the list to the level or pads it with zeros up to it, then
    // adds the amount to the last number: {2, 3, 1} at level 2 becomes {2, 3} and then {2, 4},
    // while {5} at level 3 becomes {5, 0, 0} and then {5, 0, 1}.
    struct Case {
        std::vector<std::uint64_t> before;
        std::size_t level;
        std::uint64_t amount;
        std::vector<std::uint64_t> after;
    } cases[] = {
        {{}, 1, 1, {1}},
        {{}, 2, 1, {0, 1}},
        {{3, 7}, 1, 1, {4}},           // deeper levels are dropped
        {{2, 3, 1}, 2, 1, {2, 4}},
        {{5}, 3, 1, {5, 0, 1}},
        {{5, 6, 7}, 5, 0, {5, 6, 7, 0, 0}},  // a zero step still pads, and outgrows the inline room
        {{u64_max}, 1, 1, {u64_max}},  // saturates
        {{u64_max - 1}, 1, 5, {u64_max}},
    };
    for (const auto& c : cases) {
        // A fresh state for each row, since step changes it in place.
        CounterState s(c.before);
        s.step(c.level, c.amount);
        EXPECT_EQ(numbers_of(s), c.after) << c.level;
    }
}

TEST(CounterState, InitialFirstAndStorage)
{
    // The flag chooses the starting number, 1 when true and 0 when false; either way the list has
    // one entry.
    EXPECT_EQ(numbers_of(CounterState::initial(true)), (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(numbers_of(CounterState::initial(false)), (std::vector<std::uint64_t>{0}));
    // An empty state has no first number and answers 1, not 0; an empty set of the page counter
    // relies on this.
    EXPECT_EQ(CounterState().first(), 1u);
    EXPECT_EQ((CounterState{4, 2}).first(), 4u);

    // Three numbers fit in the object itself and the fourth moves the list to the heap, so the
    // copy below exercises heap storage.
    CounterState three{1, 2, 3};
    EXPECT_TRUE(three.is_inline());
    CounterState four{1, 2, 3, 4};
    EXPECT_FALSE(four.is_inline());
    CounterState copy = four;  // a heap list is copied, not shared
    // Stepping at level 1 cuts the copy to one number and raises it to 2. If the heap list were
    // shared, `four` would change as well.
    copy.step(1);
    EXPECT_EQ(numbers_of(four), (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(numbers_of(copy), (std::vector<std::uint64_t>{2}));
}

// Folds success and failure into one text so that a single table can hold both. The space is put
// before each number, so an empty list gives "ok:" with nothing after it.
std::string from_value(Value v)
{
    auto r = counter_state_from_value(std::move(v));
    if (!r)
        return "error: " + std::string(r.error().message().view());
    std::string out = "ok:";
    for (std::uint64_t n : r->numbers())
        out += " " + std::to_string(n);
    return out;
}

Value array_of(std::vector<Value> items)
{
    return Value(foundations::Array(utils::EcoVec<Value>(std::move(items))));
}

TEST(CounterState, FromValue)
{
    // A lone integer becomes a list of one. One bad item fails the whole array, and its message
    // asks for an integer only, whereas a bad outer value is told that an array would do too. The
    // text "1" is not parsed as a number.
    struct Case {
        Value input;
        std::string expected;
    } cases[] = {
        {Value(3), "ok: 3"},
        {array_of({Value(1), Value(2)}), "ok: 1 2"},
        {array_of({}), "ok:"},
        {Value(-1), "error: number must be at least zero"},
        {array_of({Value(1), Value(-2)}), "error: number must be at least zero"},
        {array_of({Value(1), Value(2.5)}), "error: expected integer, found float"},
        {Value("1"), "error: expected integer or array, found string"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(from_value(c.input), c.expected) << c.expected;
}

TEST(CounterState, ToValueUsesFloatsFromTwoToTheSixtyThree)
{
    // The second number is one above the largest signed 64-bit integer, so it cannot be an Int.
    // Each number is converted by itself, and the 7 beside it stays an Int.
    CounterState s{7, std::uint64_t{1} << 63};
    Value v = counter_state_to_value(s);
    // Asserted before the items are indexed below.
    ASSERT_EQ(v.as_array().size(), 2u);
    EXPECT_TRUE(v.as_array().items()[0].is(foundations::ValueKind::Int));
    EXPECT_TRUE(v.as_array().items()[1].is(foundations::ValueKind::Float));
}

// An integer or an array turns into a change of kind Set that holds those numbers.
TEST(CounterChange, FromValue)
{
    auto set = counter_change_from_value(Value(3));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->kind(), CounterChange::Kind::Set);
    EXPECT_EQ(numbers_of(set->numbers()), (std::vector<std::uint64_t>{3}));

    auto pair = counter_change_from_value(array_of({Value(1), Value(2)}));
    ASSERT_TRUE(pair);
    EXPECT_EQ(numbers_of(pair->numbers()), (std::vector<std::uint64_t>{1, 2}));

    auto bad = counter_change_from_value(Value("x"));
    ASSERT_FALSE(bad);
    // The message also names a function, which a change accepts and a plain state does not.
    EXPECT_EQ(bad.error().message().view(), "expected integer, array, or function, found string");
}

// A native stand-in for a script function: adds one to the first number, or returns 2.5
// when asked with two numbers.
diag::SourceResult<Value> bump(foundations::EngineContext&, foundations::Arguments& args)
{
    // The counter's numbers arrive as separate arguments, not as one array: {4} gives one argument
    // and {1, 2} gives two. TESSARY_TRY returns early if an argument is no integer.
    std::vector<std::int64_t> got = TESSARY_TRY(args.all<std::int64_t>());
    if (got.size() == 2)
        return Value(2.5);
    // Answers with an array of one number, a form the counter can read back; without arguments it
    // starts at 1.
    return array_of({Value(got.empty() ? 1 : got[0] + 1)});
}
constexpr foundations::ParamSpec bump_params[] = {
    {"n", "", &foundations::describe_of<std::int64_t>, nullptr, true, false, true, false, false}};
const foundations::FuncTable bump_table{"bump", "Bump", "", {}, bump_params, nullptr, &bump};

TEST(CounterChange, ApplyFunction)
{
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext engine{sink, route};
    // Attached to the function value below, so a bad result can be reported at a place the test
    // knows.
    syntax::Span span = foundations::testing::arg_span(7);
    CounterChange change = CounterChange::func(foundations::Func(bump_table, span));

    CounterState numbers{4};
    // The state is passed by reference and replaced by the function's result, 4 + 1 = 5.
    ASSERT_TRUE(counter_state_apply(numbers, engine, change));
    EXPECT_EQ(numbers_of(numbers), (std::vector<std::uint64_t>{5}));

    // A result that is no number list fails at the function's span and changes nothing.
    CounterState two{1, 2};
    // Two numbers make bump return 2.5. The call itself succeeds and the failure comes from
    // reading its result as numbers.
    auto failed = counter_state_apply(two, engine, change);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error()[0].message.str(), "expected integer or array, found float");
    EXPECT_EQ(failed.error()[0].span, span);
    // The old numbers survive, so the state may be written only once the result has been
    // converted.
    EXPECT_EQ(numbers_of(two), (std::vector<std::uint64_t>{1, 2}));

    CounterState stepped{2, 3, 1};
    // A step goes through the same function as the others but calls no script function: {2, 3, 1}
    // at level 2 drops the third number and raises the second.
    ASSERT_TRUE(counter_state_apply(stepped, engine, CounterChange::step(2)));
    EXPECT_EQ(numbers_of(stepped), (std::vector<std::uint64_t>{2, 4}));
    EXPECT_EQ(CounterChange::step(2).debug(), "Step(2)");
}

} // namespace
