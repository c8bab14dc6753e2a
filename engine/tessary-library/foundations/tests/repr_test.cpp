// Representation and display texts of each scalar kind.
#include "tessary/foundations/values/repr.hpp"

#include "tessary/foundations/values/display.hpp"
#include "tessary/foundations/values/int.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tessary::foundations;
using tessary::layout::Angle;
using tessary::layout::Fr;
using tessary::layout::Ratio;

// Compares the two ways a value becomes text: value_repr, which gives code-like text with quotes
// and escapes, and value_display, which gives reader-facing text together with a form. Most tests
// walk a table of inputs and exact expected strings, so a change of a single byte in the output
// shows up. The array test builds its items by byte width to hit the line-breaking and item-count
// limits exactly.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Repr, ScalarKinds)
{
    // Floats keep a ".0" so that they read back as floats, and a non-finite quantity is written as
    // a product with its unit, because "nan" followed by a unit would not be a number literal.
    struct Case {
        Value value;
        const char* expected;
    } cases[] = {
        {Value(), "none"},
        {Value::auto_(), "auto"},
        {Value(true), "true"},
        {Value(-12), "-12"},
        {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Value(1.0), "1.0"},
        {Value(-0.0), "-0.0"},
        {Value(0.1), "0.1"},
        {Value(1e300), "1e300"},
        {Value(0.0001), "0.0001"},
        {Value(0.00001), "1e-5"},
        {Value(1.5e-7), "1.5e-7"},
        {Value(1e16), "1e16"},
        {Value(123456789012345.0), "123456789012345.0"},
        {Value(nan), "float.nan"},
        {Value(inf), "float.inf"},
        {Value(-inf), "-float.inf"},
        {Value(Angle::from_degrees(90)), "90deg"},
        {Value(Angle::from_degrees(120)), "120deg"},
        {Value(Angle{nan}), "float.nan * 1deg"},
        {Value(Ratio{1.0 / 3.0}), "33.33%"},
        {Value(Ratio{-inf}), "-float.inf * 1%"},
        {Value(Fr{1}), "1fr"},
        {Value(Bytes::from_str("hello")), "bytes(5)"},
        {Value(Type{&kind_type(ValueKind::None)}), "type(none)"},
        {Value(Type{&kind_type(ValueKind::Auto)}), "type(auto)"},
        {Value(Type{&kind_type(ValueKind::Int)}), "int"},
        {Value(Func(int_constructor)), "int"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value_repr(c.value), c.expected) << c.expected;
}

TEST(Repr, StringEscapes)
{
    // The inputs hold the real characters, while the raw strings hold the backslash forms with
    // their quotes. A combining accent is escaped even after its letter, but the precomposed
    // letter stays.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\t\"", R"("\t\"")"},
        {"it's", R"("it's")"},
        {"a\\b\n\r", R"("a\\b\n\r")"},
        {"zero\u200bwidth", R"("zero\u{200b}width")"},
        {"e\u0301", R"("e\u{301}")"},
        {"\u00e9 \u4e2d", "\"\u00e9 \u4e2d\""},  // printable letters stay
        {"\u00a0", R"("\u{a0}")"},              // a separator other than the space
    };
    for (const auto& c : cases)
        EXPECT_EQ(value_repr(Value(c.text)), c.expected) << c.expected;
    // The explicit length of 1 is needed: built from a plain C string, the view would stop at the
    // zero byte and be empty.
    EXPECT_EQ(value_repr(Value(Str(std::string_view("\0", 1)))), R"("\u{0}")");
}

TEST(Repr, ArraysBreakPastFiftyBytesAndShowFortyItems)
{
    Array empty;
    EXPECT_EQ(value_repr(Value(empty)), "()");
    Array one;
    one.push(Value(1));
    // The trailing comma tells an array of one item from a number in parentheses.
    EXPECT_EQ(value_repr(Value(one)), "(1,)");

    // Each item is width bytes long once quoted. The subtraction is unsigned, so width must be at
    // least 2.
    auto pieces_of = [](std::size_t n, std::size_t width) {
        Array a;
        for (std::size_t i = 0; i < n; ++i)
            a.push(Value(Str(std::string(width - 2, 'x'))));  // quotes add two bytes
        return a;
    };
    // The 50 bytes leave out the outer parentheses; the whole text is 52 bytes long and still
    // stays on one line.
    std::string fifty = value_repr(Value(pieces_of(2, 24)));  // 24 + 2 + 24
    EXPECT_EQ(fifty.find('\n'), std::string::npos);
    std::string long_form = value_repr(Value(pieces_of(2, 25)));  // 51 bytes
    std::string item(23, 'x');
    EXPECT_EQ(long_form, "(\n  \"" + item + "\",\n  \"" + item + "\",\n)");

    Array many;
    for (int i = 0; i < 41; ++i)
        many.push(Value(i));
    std::string text = value_repr(Value(many));
    // The items run from 0 to 40. The first 40 are shown, so 39 is the last one visible and the
    // marker counts the one left over.
    EXPECT_NE(text.find("  39,\n  .. (1 items omitted),\n)"), std::string::npos) << text;
    // With exactly 40 items nothing is left out, so the marker must disappear.
    many.pop().reset();
    EXPECT_EQ(value_repr(Value(many)).find("omitted"), std::string::npos);
}

TEST(Display, ScalarTexts)
{
    // Display text uses the minus sign U+2212 instead of the hyphen, drops the ".0" of whole
    // floats and the sign of negative zero, and leaves strings unquoted.
    struct Case {
        Value value;
        DisplayPlan::Form form;
        const char* text;
    } cases[] = {
        {Value(), DisplayPlan::Form::Empty, ""},
        {Value(-2), DisplayPlan::Form::Text, "\u22122"},
        {Value(std::numeric_limits<std::int64_t>::min()), DisplayPlan::Form::Text, "\u22129223372036854775808"},
        {Value(0.1 + 0.2), DisplayPlan::Form::Text, "0.30000000000000004"},
        {Value(-0.0), DisplayPlan::Form::Text, "0"},
        {Value(1.0), DisplayPlan::Form::Text, "1"},
        {Value(-2.0), DisplayPlan::Form::Text, "\u22122"},
        {Value(1e21), DisplayPlan::Form::Text, "1000000000000000000000"},
        {Value(nan), DisplayPlan::Form::Text, "NaN"},
        {Value(-inf), DisplayPlan::Form::Text, "\u2212\u221e"},
        {Value("*not markup*"), DisplayPlan::Form::Text, "*not markup*"},
        {Value(true), DisplayPlan::Form::Raw, "true"},
        {Value::auto_(), DisplayPlan::Form::Raw, "auto"},
    };
    for (const auto& c : cases) {
        DisplayPlan plan = value_display(c.value);
        EXPECT_EQ(plan.form, c.form) << c.text;
        EXPECT_EQ(plan.text, c.text);
    }
}

TEST(Display, IntegersInOtherBases)
{
    EXPECT_EQ(int_to_text(0, 2), "0");
    EXPECT_EQ(int_to_text(255, 16), "ff");
    // 35 is the largest digit in base 36, so it is the single letter z.
    EXPECT_EQ(int_to_text(-35, 36), "\u2212z");
    // The magnitude 2^63 does not fit a signed 64-bit integer, so negating the input directly
    // would overflow. In base 2 it is a 1 followed by 63 zeros.
    EXPECT_EQ(int_to_text(std::numeric_limits<std::int64_t>::min(), 2), "\u22121" + std::string(63, '0'));
}

} // namespace
