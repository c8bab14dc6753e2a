// Equality, order and hashes that agree with equality.
#include "tessary/foundations/values/ops.hpp"

#include "tessary/foundations/values/hash.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

using namespace tessary::foundations;

// Checks that equality, hashing and ordering treat values the same way. The first test wants each
// pair equal in both directions with one shared hash, since a keyed lookup would miss an equal key
// whose hash differs. The second covers pairs that must stay unequal, and the third reads
// orderings out of a result that holds either an ordering or an error text.
TEST(Ops, EqualValuesHashEqual)
{
    // The two dictionaries differ in insertion order and in which number is a float, so their hash
    // must ignore both.
    Dictionary ab;
    ab.insert("a", Value(1));
    ab.insert("b", Value(2.0));
    Dictionary ba;
    ba.insert("b", Value(2));
    ba.insert("a", Value(1.0));
    Array ints;
    ints.push(Value(1));
    Array floats;
    floats.push(Value(1.0));
    struct Case {
        Value a, b;
    } equal_pairs[] = {
        {Value(1), Value(1.0)},
        {Value(0), Value(-0.0)},
        {Value(-7), Value(-7.0)},
        {Value(std::numeric_limits<std::int64_t>::min()), Value(-9223372036854775808.0)},
        {Value(ab), Value(ba)},  // order of pairs does not matter
        {Value(ints), Value(floats)},
        {Value("text"), Value(Str("text"))},
        {Value(Bytes::from_str("x")), Value(Bytes::from_vector({'x'}))},
    };
    for (const auto& c : equal_pairs) {
        EXPECT_TRUE(ops_equal(c.a, c.b)) << value_hash128(c.a).low;
        EXPECT_TRUE(ops_equal(c.b, c.a));
        EXPECT_EQ(value_hash128(c.a), value_hash128(c.b));
    }
}

TEST(Ops, UnequalValues)
{
    EXPECT_FALSE(ops_equal(Value(1), Value(1.5)));
    // The integer is 2^63 - 1 and the float is 2^63. Converting the integer to double rounds it up
    // to 2^63, so a comparison made in doubles would wrongly find them equal.
    EXPECT_FALSE(ops_equal(Value(std::numeric_limits<std::int64_t>::max()), Value(9223372036854775808.0)));
    EXPECT_FALSE(ops_equal(Value(NAN), Value(NAN)));
    EXPECT_FALSE(ops_equal(Value(1), Value("1")));
    EXPECT_FALSE(ops_equal(Value(true), Value(1)));
    EXPECT_NE(value_hash128(Value(1)), value_hash128(Value(2)));
    EXPECT_NE(value_hash128(Value("1")), value_hash128(Value(1)));
}

TEST(Ops, Compare)
{
    EXPECT_EQ(*ops_compare(Value(1), Value(1.5)), std::partial_ordering::less);
    EXPECT_EQ(*ops_compare(Value(2.0), Value(1)), std::partial_ordering::greater);
    EXPECT_EQ(*ops_compare(Value(std::numeric_limits<std::int64_t>::max()), Value(9223372036854775808.0)),
              std::partial_ordering::less);
    EXPECT_EQ(*ops_compare(Value("ab"), Value("b")), std::partial_ordering::less);
    EXPECT_EQ(*ops_compare(Value(false), Value(true)), std::partial_ordering::less);
    EXPECT_EQ(ops_compare(Value(1), Value("a")).error().str(), "cannot compare integer and string");
    EXPECT_EQ(ops_compare(Value(NAN), Value(1.0)).error().str(), "cannot compare float.nan with 1.0");
    Array short_a;
    short_a.push(Value(1));
    // The copy is taken before the second push, so short_a stays (1) and long_a becomes (1, 0): a
    // prefix sorts first.
    Array long_a = short_a;
    long_a.push(Value(0));
    EXPECT_EQ(*ops_compare(Value(short_a), Value(long_a)), std::partial_ordering::less);
}

} // namespace
