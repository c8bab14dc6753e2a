// Sorting and deduplication: order, stability, the comparison messages, and a sort that
// stays whole under comparisons that contradict themselves.
#include "array_callbacks.hpp"

#include "tessary/foundations/values/array_sort.hpp"
#include "tessary/foundations/values/stable_sort.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;

// s => s.trim()
Func trimmed()
{
    return callback<[](Values& v) -> diag::SourceResult<Value> {
        std::string_view s = v[0].as_str().view();
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        return Value(Str(s));
    }>();
}

// x => the first item of a pair (for stability checks on (key, tag) pairs).
Func first_item()
{
    return callback<[](Values& v) -> diag::SourceResult<Value> { return v[0].as_array().items()[0]; }>();
}

// A key that fails on the string "bad" with a message naming it, else the item.
Func fails_on_bad()
{
    return callback<[](Values& v) -> diag::SourceResult<Value> {
        if (v[0].is(ValueKind::Str) && v[0].as_str().view() == "bad")
            return fail_with("key failed on \"bad\"");
        return v[0];
    }>();
}

std::minstd_rand& chaos()
{
    static std::minstd_rand engine(7);
    return engine;
}

// Answers at random: false both ways, true both ways, anything.
Func random_by()
{
    return callback<[](Values&) -> diag::SourceResult<Value> { return Value(chaos()() % 2 == 0); }>();
}
// A key that changes at every call.
Func random_key()
{
    return callback<[](Values&) -> diag::SourceResult<Value> { return Value(static_cast<std::int64_t>(chaos()() % 5)); }>();
}

TEST(ArraySort, SortedAndDedup)
{
    Array pairs = arr({arr({2, "a"}), arr({1, "b"}), arr({2, "c"}), arr({1, "d"})});
    struct Case {
        const char* method;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"sorted", ArgList().pos(arr({3, 1, 2})), "ok: (1, 2, 3)"},
        {"sorted", ArgList().pos(arr({2, 1.5, 1})), "ok: (1, 1.5, 2)"},
        {"sorted", ArgList().pos(arr({arr({1, 2}), arr({1}), arr({0, 9})})), "ok: ((0, 9), (1,), (1, 2))"},
        {"sorted", ArgList().pos(arr({"bb", "a", "cc"})).named("key", str_len()), "ok: (\"a\", \"bb\", \"cc\")"},
        {"sorted", ArgList().pos(pairs).named("key", first_item()),
         "ok: ((1, \"b\"), (1, \"d\"), (2, \"a\"), (2, \"c\"))"},
        {"sorted", ArgList().pos(arr({1, 2, 3})).named("by", at_least()), "ok: (3, 2, 1)"},
        {"sorted", ArgList().pos(arr({"cc", "a", "bb"})).named("key", str_len()).named("by", at_least()),
         "ok: (\"cc\", \"bb\", \"a\")"},
        {"sorted", ArgList().pos(arr({1, "a"})).named("key", zero()), "ok: (1, \"a\")"},
        {"sorted", ArgList().pos(arr({3, 1, 2})).named("by", always(false)), "ok: (2, 1, 3)"},
        {"sorted", ArgList().pos(arr({3, 1, 2})).named("by", always(true)), "ok: (3, 1, 2)"},
        {"sorted", ArgList().pos(arr({1, 2})).named("by", one()),
         "error: expected boolean from `by` function, got integer"},
        {"sorted", ArgList().pos(arr({1, "a"})), "error: cannot compare string and integer"},
        {"sorted", ArgList().pos(arr({1, 2})).named("key", 1), "error: expected function, found integer"},
        {"sorted", ArgList().pos(arr({1, 2})).named("reverse", true), "error: unexpected argument: reverse"},
        {"dedup", ArgList().pos(arr({1, 2, 1, 3, 2})), "ok: (1, 2, 3)"},
        {"dedup", ArgList().pos(arr({1, 1.0, 2})), "ok: (1, 2)"},
        {"dedup", ArgList().pos(arr({"apple", "banana", " apple "})).named("key", trimmed()),
         "ok: (\"apple\", \"banana\")"},
        {"dedup", ArgList().pos(Array()), "ok: ()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call_array(c.method, c.args)), c.expected) << c.method << " " << c.expected;
}

TEST(ArraySort, FailuresOfComparisonsAreReportedAtTheCall)
{
    struct Case {
        ArgList args;
        std::string hint;  // empty: no hint
    } cases[] = {
        {ArgList().pos(arr({1, "a"})), "consider choosing a `key` or defining the comparison with `by`"},
        {ArgList().pos(arr({1, "a"})).named("key", identity()),
         "consider defining the comparison with `by` or choosing a different `key`"},
        {ArgList().pos(arr({1, 2})).named("by", one()), ""},
    };
    for (const auto& c : cases) {
        auto result = call_array("sorted", c.args);
        ASSERT_FALSE(result);
        ASSERT_EQ(result.error().size(), 1u);
        const auto& d = result.error()[0];
        EXPECT_EQ(d.span, call_span) << d.message.view();
        ASSERT_EQ(d.hints.size(), c.hint.empty() ? 0u : 1u) << d.message.view();
        if (!c.hint.empty())
            EXPECT_EQ(d.hints[0].view(), c.hint);
    }
}

TEST(ArraySort, TheFirstFailureWinsAndTheSortStillFinishes)
{
    // Wherever "bad" meets the sort, the key's own error is the result.
    for (Array input : {arr({"bad", "x", "y", "z"}), arr({"x", "y", "z", "bad"}), arr({"y", "bad", 1, "x"})}) {
        for (bool with_by : {false, true}) {
            ArgList args = ArgList().pos(input).named("key", fails_on_bad());
            if (with_by)
                args.named("by", at_least());
            EXPECT_EQ(outcome(call_array("sorted", args)), "error: key failed on \"bad\"") << value_repr(input);
        }
    }
    // An error of `by` itself passes through unchanged.
    EXPECT_EQ(outcome(call_array("sorted", ArgList().pos(arr({1, 2})).named("by", panics()))),
              "error: panicked with: \"boom\"");
    // dedup stops at the first failing key, before the second item.
    callback_calls() = 0;
    EXPECT_EQ(outcome(call_array("dedup", ArgList().pos(arr({1, 2})).named("key", panics()))),
              "error: panicked with: \"boom\"");
    EXPECT_EQ(callback_calls(), 1);
    // Nothing to compare: neither `key` nor `by` is called; dedup keys every item.
    for (Array small : {Array(), arr({1})}) {
        callback_calls() = 0;
        ASSERT_TRUE(call_array("sorted", ArgList().pos(small).named("key", panics()).named("by", panics())));
        EXPECT_EQ(callback_calls(), 0);
    }
    callback_calls() = 0;
    ASSERT_TRUE(call_array("dedup", ArgList().pos(arr({1})).named("key", identity())));
    EXPECT_EQ(callback_calls(), 1);
}

TEST(ArraySort, ContradictoryComparisonsKeepEveryItemOnce)
{
    // Random answers, a key that changes between calls, and both together: the result is
    // always a permutation of the input, whatever the order.
    for (std::int64_t n : {2, 3, 17, 64, 257}) {
        Array input = *array_range(0, n, 1);
        const std::pair<const char*, Func> options[] = {{"by", random_by()}, {"key", random_key()}};
        for (int mask = 1; mask < 4; ++mask) {
            ArgList args = ArgList().pos(input);
            for (int bit = 0; bit < 2; ++bit)
                if (mask & (1 << bit))
                    args.named(options[bit].first, options[bit].second);
            auto result = call_array("sorted", args);
            ASSERT_TRUE(result) << n << " " << mask;
            std::vector<std::int64_t> seen;
            for (const Value& v : result->as_array().items())
                seen.push_back(v.as_int());
            std::sort(seen.begin(), seen.end());
            std::vector<std::int64_t> expected(static_cast<std::size_t>(n));
            std::iota(expected.begin(), expected.end(), 0);
            EXPECT_EQ(seen, expected) << n << " " << mask;
        }
    }
}

TEST(ArraySort, MergeSortIsStableAndSurvivesAnyComparator)
{
    // Many equal keys: items with equal keys keep their input order.
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < 1000; ++i)
        items.emplace_back((i * 7919) % 13, i);
    auto expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.first < b.first; });
    stable_merge_sort(items, [](auto& a, auto& b) { return a.first < b.first; });
    EXPECT_EQ(items, expected);

    // "Always less" both ways (what breaks the library sorts) still ends with each item once.
    std::vector<int> values(1000);
    std::iota(values.begin(), values.end(), 0);
    stable_merge_sort(values, [](int, int) { return true; });
    std::sort(values.begin(), values.end());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(values[static_cast<std::size_t>(i)], i);
}

TEST(ArraySort, TheReceiverNeverChanges)
{
    Array input = arr({3, 1, 2});
    Array copy = input;
    ASSERT_TRUE(call_array("sorted", ArgList().pos(input)));
    ASSERT_FALSE(call_array("sorted", ArgList().pos(arr({1, "a"}))));
    EXPECT_EQ(value_repr(input), "(3, 1, 2)");
    EXPECT_TRUE(input.vec().shares_buffer_with(copy.vec()));
}

} // namespace
