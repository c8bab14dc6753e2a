// The bytes type: construction, indexing and slicing.
#include "tessary/foundations/values/bytes_type.hpp"

#include "tessary/foundations/values/ops.hpp"

#include "call_helper.hpp"
#include "value_builders.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Checks byte values along two routes: script-level calls that pass through call() with an ArgList
// and come back as outcome() text, and direct C++ calls such as bytes_slice, validate_utf8 and
// bytes_add. The tables hold full error messages, so a reworded message fails here just as a wrong
// result does. The later tests look beneath the content, at which storage two holders share and at
// whether a cached hash outlives a change.
TEST(Bytes, Constructor)
{
    auto from_text = call(bytes_constructor, ArgList().pos("h\u00e9llo"));
    ASSERT_TRUE(from_text);
    // Five letters, but the accented one takes two bytes in UTF-8: 1 + 2 + 1 + 1 + 1 = 6.
    EXPECT_EQ(from_text->as_bytes().size(), 6u);
    ASSERT_NE(from_text->as_bytes().original_str(), nullptr);
    EXPECT_EQ(*from_text->as_bytes().original_str(), "h\u00e9llo");

    Bytes shared = Bytes::from_vector({1, 2});
    auto same = call(bytes_constructor, ArgList().pos(shared));
    // Comparing records rather than content shows that passing bytes through the constructor keeps
    // the storage; an equal copy would not be enough.
    EXPECT_TRUE(same->as_bytes().same_record(shared));

    struct Case {
        Value input;
        std::string expected;
    } cases[] = {
        {Value(Array()), "ok: bytes(0)"},
        {Value(array_of({Value(255), Value(0)})), "ok: bytes(2)"},
        {Value(array_of({Value(255), Value(256)})), "error: number must be between 0 and 255"},
        {Value(array_of({Value(-1)})), "error: number must be between 0 and 255"},
        {Value(array_of({Value("a")})), "error: expected integer, found string"},
        {Value(1), "error: expected string, array, or bytes, found integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(bytes_constructor, ArgList().pos(c.input))), c.expected) << c.expected;
}

TEST(Bytes, AtAndSlice)
{
    // A method found in the scope is called like a plain function, so the byte value itself leads
    // each argument list.
    const Scope& s = bytes_scope();
    Bytes five = Bytes::from_vector({10, 11, 12, 13, 14});
    // Negative positions count from the end: -2 in five bytes means 3 and leaves two bytes. A
    // start equal to the length is a valid empty slice, while 6 is out of bounds. An end before
    // the start also gives an empty slice, and an end of none counts as not given, which lets
    // count apply. Messages quote the index as the caller wrote it, so -6 is not shown as -1.
    struct Case {
        const char* method;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"len", ArgList().pos(five), "ok: 5"},
        {"at", ArgList().pos(five).pos(-1), "ok: 14"},
        {"at", ArgList().pos(five).pos(5),
         "error: byte index out of bounds (index: 5, len: 5) and no default value was specified"},
        {"at", ArgList().pos(five).pos(5).named("default", Value()), "ok: none"},
        {"slice", ArgList().pos(five).pos(1), "ok: bytes(4)"},
        {"slice", ArgList().pos(five).pos(-2), "ok: bytes(2)"},
        {"slice", ArgList().pos(five).pos(2).pos(1), "ok: bytes(0)"},
        {"slice", ArgList().pos(five).pos(1).named("count", 2), "ok: bytes(2)"},
        {"slice", ArgList().pos(five).pos(1).pos(Value()).named("count", 2), "ok: bytes(2)"},
        {"slice", ArgList().pos(five).pos(0).pos(4).named("count", 1), "ok: bytes(4)"},  // end wins
        {"slice", ArgList().pos(five).pos(5), "ok: bytes(0)"},
        {"slice", ArgList().pos(five).pos(6), "error: byte index out of bounds (index: 6, len: 5)"},
        {"slice", ArgList().pos(five).pos(0).pos(7), "error: byte index out of bounds (index: 7, len: 5)"},
        {"slice", ArgList().pos(five).pos(0).pos(-6), "error: byte index out of bounds (index: -6, len: 5)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(method(s, c.method), c.args)), c.expected) << c.method << " " << c.expected;

    // The table sees only lengths. Start 1 with count 2 must pick indexes 1 and 2, which hold 11
    // and 12.
    auto sliced = bytes_slice(five, 1, std::nullopt, 2);
    ASSERT_TRUE(sliced);
    EXPECT_EQ(sliced->view()[0], 11);
    EXPECT_EQ(sliced->view()[1], 12);
}

TEST(Bytes, Utf8Validation)
{
    // The validator returns the error, if there is one, so an empty result means valid data.
    auto check = [](std::vector<std::uint8_t> data) { return validate_utf8(data); };
    EXPECT_FALSE(check({'a', 0xc3, 0xa9}));
    auto bad = check({'a', 0xff});
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->valid_up_to, 1u);
    EXPECT_EQ(bad->error_len, 1u);
    // 0xe2 opens a three-byte sequence and 0x88 may follow it, so nothing is wrong yet except that
    // the data stops. A missing error_len tells this apart from a real mismatch.
    auto cut = check({'a', 0xe2, 0x88});
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->error_len.has_value());
    EXPECT_TRUE(check({0xed, 0xa0, 0x80}));  // a surrogate
    EXPECT_TRUE(check({0xc0, 0x80}));        // overlong
}

TEST(Bytes, HashIsCachedContentHash)
{
    Bytes a = Bytes::from_str("same");
    Bytes b = Bytes::from_vector({'s', 'a', 'm', 'e'});
    EXPECT_EQ(a.hash128(), b.hash128());
    EXPECT_EQ(a.hash128(), a.hash128());
    EXPECT_TRUE(a == b);
}

std::string text_of(const Bytes& b) { return {reinterpret_cast<const char*>(b.view().data()), b.size()}; }

TEST(Bytes, AddingSharesOrGrowsWithoutTouchingOtherHolders)
{
    const Bytes empty;
    const Bytes abc = Bytes::from_vector({'a', 'b', 'c'});
    const Bytes de = Bytes::from_str("de");
    struct Case {
        const char* name;
        Bytes left, right;
        const char* want;
        const Bytes* same_as;  // the operand whose storage the result shares, if any
    };
    const Case cases[] = {
        {"empty right: the left value itself", abc, empty, "abc", &abc},
        {"empty left: the right value itself", empty, de, "de", &de},
        {"left held elsewhere: a new buffer", abc, de, "abcde", nullptr},
        {"left made from a string: a new buffer", de, abc, "deabc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes sum = bytes_add(c.left, c.right);
        EXPECT_EQ(text_of(sum), c.want);
        EXPECT_EQ(c.same_as != nullptr && sum.same_record(*c.same_as), c.same_as != nullptr);
    }
    // An append made in place on a shared buffer would show up here, as "abcde" in abc for
    // instance.
    EXPECT_EQ(text_of(abc), "abc");
    EXPECT_EQ(text_of(de), "de");
}

TEST(Bytes, UniqueBufferGrowsInPlaceAndIsHashedAnew)
{
    Bytes acc = Bytes::from_vector({'a'});
    (void)acc.hash128();  // cached now: growing must clear it
    Value joined(acc);
    // Dropping this reference leaves joined as the only holder, the condition for growing in
    // place.
    acc = Bytes();
    for (char c : std::string("bcdefgh")) {
        // The move hands that single reference to the join; passing a copy would leave a second
        // holder during the call.
        joined = *ops_join(std::move(joined), Value(Bytes::from_vector({static_cast<std::uint8_t>(c)})));
    }
    EXPECT_EQ(text_of(joined.as_bytes()), "abcdefgh");
    // A leftover hash of the single byte 'a' would differ from that of a freshly built value.
    EXPECT_EQ(joined.as_bytes().hash128(), Bytes::from_str("abcdefgh").hash128());
    // A value that another variable holds is copied, not changed.
    Value kept = joined;
    Value longer = *ops_add(joined, Value(Bytes::from_str("!")));
    EXPECT_EQ(text_of(kept.as_bytes()), "abcdefgh");
    EXPECT_EQ(text_of(longer.as_bytes()), "abcdefgh!");
}

} // namespace
