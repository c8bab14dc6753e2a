// The decimal type: construction from every input form, the float conversion, the
// literal warning, text forms, checked arithmetic, order, equality and hashes.
#include "tessary/foundations/values/decimal_type.hpp"

#include "call_helper.hpp"
#include "fixed_host.hpp"
#include "tessary/foundations/values/display.hpp"
#include "tessary/foundations/values/float.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/int.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/quote_key_names.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;
namespace syntax = tessary::syntax;

// Shorthand for valid literals only: the parse result is dereferenced without a check, so text
// that does not parse must go through the constructor instead.
Decimal decimal_dec(std::string_view text) { return *Decimal::parse(text); }

// Text input is strict. An underscore may stand only between two digits, so "1_000.5" passes and
// "_1", "1__0" and "1._5" do not; exponents and surrounding spaces are refused. A minus sign may
// be the hyphen or U+2212, and both come back as a hyphen in the repr.
TEST(Decimal, ConstructorForms)
{
    // Neither value has a decimal counterpart. The error spells them as the float type does,
    // "float.nan" and "-float.inf".
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        // The kind of the input picks the conversion, so the text "0.1" and the float 0.1 give
        // different decimals. The float holds 0.10000000000000000555111512312578..., of which 28
        // fraction digits are kept. A tiny float such as 1e-300 is not refused but becomes zero
        // with all 28 digits.
        Value input;
        // In the row ending in 5033.59, the first 29 digits are exactly 2^96 - 1 and the next
        // digit, 9, rounds them up to 2^96, which does not fit. One more digit is dropped and the
        // result ends in 5034. The row ending in 50335.5 has no further fraction digit to give up,
        // so the same carry is an error.
        std::string expected;
    } cases[] = {
        // Text keeps its scale, trailing zeros included.
        {Value("1.50"), "ok: decimal(\"1.50\")"},
        {Value("\u22123"), "ok: decimal(\"-3\")"},
        {Value("1_000.5"), "ok: decimal(\"1000.5\")"},
        {Value(".5"), "ok: decimal(\"0.5\")"},
        {Value("+7."), "ok: decimal(\"7\")"},
        {Value("-0.00"), "ok: decimal(\"0.00\")"},
        {Value("1e3"), "error: invalid decimal: 1e3"},
        {Value(""), "error: invalid decimal: "},
        {Value("-"), "error: invalid decimal: -"},
        {Value("\u2212"), "error: invalid decimal: \u2212"},
        {Value("_1"), "error: invalid decimal: _1"},
        {Value("1__0"), "error: invalid decimal: 1__0"},
        {Value("1._5"), "error: invalid decimal: 1._5"},
        {Value("1.2.3"), "error: invalid decimal: 1.2.3"},
        {Value(" 1"), "error: invalid decimal:  1"},
        // The coefficient holds 96 bits: 2^96 - 1 fits, 2^96 does not.
        {Value("79228162514264337593543950335"), "ok: decimal(\"79228162514264337593543950335\")"},
        {Value("79228162514264337593543950336"), "error: invalid decimal: 79228162514264337593543950336"},
        // Fraction digits beyond 28 are rounded off, half up.
        {Value("0.12345678901234567890123456785"), "ok: decimal(\"0.1234567890123456789012345679\")"},
        {Value("0.12345678901234567890123456784"), "ok: decimal(\"0.1234567890123456789012345678\")"},
        // Beyond the coefficient the scale gives way; a carry may cost one more digit.
        {Value("7922816251426433759354395033.59"), "ok: decimal(\"7922816251426433759354395034\")"},
        {Value("79228162514264337593543950335.5"), "error: invalid decimal: 79228162514264337593543950335.5"},
        // Integers and booleans are exact.
        {Value(std::numeric_limits<std::int64_t>::min()), "ok: decimal(\"-9223372036854775808\")"},
        {Value(true), "ok: decimal(\"1\")"},
        {Value(false), "ok: decimal(\"0\")"},
        {Value(decimal_dec("2.50")), "ok: decimal(\"2.50\")"},
        // Floats convert their exact binary value, not their shortest text.
        {Value(0.1), "ok: decimal(\"0.1000000000000000055511151231\")"},
        {Value(0.3), "ok: decimal(\"0.2999999999999999888977697536\")"},
        {Value(-2.5), "ok: decimal(\"-2.5\")"},  // exact doubles keep their short form
        {Value(0.75), "ok: decimal(\"0.75\")"},
        {Value(1024.0), "ok: decimal(\"1024\")"},
        {Value(0.0), "ok: decimal(\"0\")"},
        {Value(1e-300), "ok: decimal(\"0.0000000000000000000000000000\")"},
        {Value(39614081257132168796771975168.0), "ok: decimal(\"39614081257132168796771975168\")"},  // 2^95
        {Value(79228162514264337593543950336.0), "error: float is not a valid decimal: 7.922816251426434e28"},
        {Value(nan), "error: float is not a valid decimal: float.nan"},
        {Value(-inf), "error: float is not a valid decimal: -float.inf"},
        {Value(1e30), "error: float is not a valid decimal: 1e30"},
        {Value(), "error: expected decimal, integer, boolean, float, or string, found none"},
        {Value(Array()), "error: expected decimal, integer, boolean, float, or string, found array"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(decimal_constructor, ArgList().pos(c.input))), c.expected) << c.expected;

    // Failures sit at the argument, and leftovers are refused.
    EXPECT_EQ(call(decimal_constructor, ArgList().pos(Value("x"))).error()[0].span, arg_span(0));
    // The float takes another path than the text above, yet its failure is reported at the
    // argument too.
    EXPECT_EQ(call(decimal_constructor, ArgList().pos(Value(1e30))).error()[0].span, arg_span(0));
    EXPECT_EQ(outcome(call(decimal_constructor, ArgList().pos(1).pos(2))), "error: unexpected argument");
    EXPECT_EQ(outcome(call(decimal_constructor, ArgList())), "error: missing argument: value");
}

// The span of the first node of a kind in a tree.
std::optional<syntax::Span> find_kind(const syntax::SyntaxNode& node, syntax::SyntaxKind kind)
{
    // The node is tested before its children, so an outer match wins over one inside it, and
    // children are tried from left to right.
    if (node.kind() == kind)
        return node.span();
    for (const auto& child : node.children())
        if (auto found = find_kind(child, kind))
            return found;
    // The callers below dereference the result at once, so the kind they ask for has to be present
    // in the tree.
    return std::nullopt;
}

// Whether a warning is raised depends on the syntax node found at the argument's span, not on the
// value passed. The test therefore needs a real parsed source in the host, with spans taken from
// its tree.
TEST(Decimal, FloatLiteralWarns)
{
    auto id = *syntax::FileId::from_raw(7);
    FixedHost host;
    // The source is stored under the id that its spans carry, which is how the constructor can get
    // from a span back to a node.
    host.add(syntax::source_new(id, "#decimal(0.1) #let x = 0.3; #decimal(x)"));
    const auto& root = host.source(id)->root();
    // The search goes in document order, so this is the 0.1 in the first call and not the 0.3
    // bound later.
    syntax::Span literal = *find_kind(root, syntax::SyntaxKind::Float);
    // Only the last call is searched here. What counts for the test is that the span leads to an
    // identifier and not to a Float node.
    syntax::Span variable = *find_kind(root.children().back(), syntax::SyntaxKind::Ident);

    // Value and span are given separately, so a row can pair any float with any place in the
    // source. The caller keeps the sink in order to read the warnings afterwards.
    auto run = [&](double value, syntax::Span span, Sink& sink) {
        Arguments args(call_span);
        args.push_positional(Value(value), span);
        return call_hosted(host, sink, Func(decimal_constructor), std::move(args));
    };

    Sink sink;
    auto made = run(0.1, literal, sink);
    ASSERT_TRUE(made);
    EXPECT_EQ(value_repr(*made), "decimal(\"0.1000000000000000055511151231\")");
    // This has to stop the test on failure, since the next line takes the first warning without a
    // check.
    ASSERT_EQ(sink.warnings().size(), 1u);
    const auto& warning = sink.warnings()[0];
    EXPECT_EQ(warning.severity, diag::Severity::Warning);
    EXPECT_EQ(warning.span, literal);
    EXPECT_EQ(warning.message.view(), "creating a decimal using imprecise float literal");
    ASSERT_EQ(warning.hints.size(), 1u);
    EXPECT_EQ(warning.hints[0].view(),
              "use a string in the decimal constructor to avoid loss of precision: `decimal(\"0.1\")`");

    // A float held in a variable, or at a detached span, converts silently.
    Sink quiet;
    EXPECT_TRUE(run(0.3, variable, quiet));
    // The same 0.1 raised a warning above. A detached span leads to no node, so nothing shows that
    // a literal was written.
    EXPECT_TRUE(run(0.1, syntax::Span::detached(), quiet));
    EXPECT_TRUE(quiet.warnings().empty());

    // The warning comes before the conversion, also when the conversion fails.
    Sink failing;
    EXPECT_FALSE(run(1e30, literal, failing));
    EXPECT_EQ(failing.warnings().size(), 1u);
}

// plain_text() writes a hyphen for the minus sign and display_text() writes U+2212. Both keep the
// trailing zeros of the scale, and value_display uses the second form.
TEST(Decimal, TextForms)
{
    EXPECT_EQ(decimal_dec("-1.50").plain_text(), "-1.50");
    EXPECT_EQ(decimal_dec("-1.50").display_text(), "\u22121.50");
    EXPECT_EQ(decimal_dec("0.007").plain_text(), "0.007");
    EXPECT_EQ(decimal_dec("-0.0").plain_text(), "0.0");  // zero carries no sign
    auto shown = value_display(Value(decimal_dec("-1.50")));
    EXPECT_EQ(shown.form, DisplayPlan::Form::Text);
    EXPECT_EQ(shown.text, "\u22121.50");
}

TEST(Decimal, ToIntAndFloat)
{
    struct Case {
        // Held by reference, so the constructor tables must outlive the rows. One table of cases
        // can then cover both target types.
        const FuncTable& constructor;
        // For integers the fraction is cut toward zero before the range is checked:
        // -9223372036854775808.9 becomes the smallest 64-bit integer and fits, while a whole part
        // one lower does not. For floats the nearest double is taken, so 2^96 - 1, which needs 96
        // bits where a double has 53, comes out as 7.922816251426434e28.
        std::string input;
        std::string expected;
    } cases[] = {
        {int_constructor, "3.8", "ok: 3"},
        {int_constructor, "-3.8", "ok: -3"},
        {int_constructor, "-9223372036854775808.9", "ok: -9223372036854775808"},
        {int_constructor, "9223372036854775808", "error: number too large"},
        {int_constructor, "-9223372036854775809", "error: number too large"},
        {float_constructor, "0.1", "ok: 0.1"},
        {float_constructor, "-2.50", "ok: -2.5"},
        {float_constructor, "0.1000000000000000055511151231", "ok: 0.1"},
        {float_constructor, "79228162514264337593543950335", "ok: 7.922816251426434e28"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(c.constructor, ArgList().pos(Value(decimal_dec(c.input))))), c.expected) << c.input;
}

// The scale follows the operation. A sum or difference keeps the larger scale, so 1.50 + 2.5 is
// 4.00 and 1.00 - 1 is 0.00, and a product adds the scales, so 1.5 times 1.5 is 2.25.
TEST(Decimal, CheckedArithmetic)
{
    // The largest decimal, 2^96 - 1. Any growth in its whole part has to fail.
    const Decimal max = decimal_dec("79228162514264337593543950335");
    using Op = std::function<diag::StrResult<Value>(const Value&, const Value&)>;
    Op add = ops_add, sub = ops_sub, mul = ops_mul;
    struct Case {
        Op op;
        // Integers mix with decimals on either side, because they convert exactly; a float operand
        // is refused.
        Value a, b;
        // In the small product, 10^-14 times 5 * 10^-15 is 5 * 10^-29, one digit past the scale
        // limit, and rounding half up makes it 10^-28. Adding 0.4 to the maximum would need a 30th
        // digit, so the fraction is rounded away and the maximum stays.
        std::string expected;  // repr, or "error: ..."
    } cases[] = {
        {add, Value(decimal_dec("1.50")), Value(decimal_dec("2.5")), "decimal(\"4.00\")"},
        {add, Value(decimal_dec("1.5")), Value(2), "decimal(\"3.5\")"},
        {add, Value(2), Value(decimal_dec("-1.25")), "decimal(\"0.75\")"},
        {sub, Value(decimal_dec("1.00")), Value(decimal_dec("1")), "decimal(\"0.00\")"},
        {sub, Value(decimal_dec("-1")), Value(decimal_dec("0.5")), "decimal(\"-1.5\")"},
        {mul, Value(decimal_dec("1.5")), Value(decimal_dec("1.5")), "decimal(\"2.25\")"},
        {mul, Value(decimal_dec("-2")), Value(3), "decimal(\"-6\")"},
        // Scales beyond 28 digits are rounded away instead of failing.
        {mul, Value(decimal_dec("0.00000000000001")), Value(decimal_dec("0.000000000000005")),
         "decimal(\"0.0000000000000000000000000001\")"},
        {add, Value(max), Value(decimal_dec("0.4")), "decimal(\"79228162514264337593543950335\")"},
        // The whole digits never wrap.
        {add, Value(max), Value(1), "error: value is too large"},
        {sub, Value(decimal_neg(max)), Value(1), "error: value is too large"},
        {mul, Value(max), Value(decimal_dec("1.5")), "error: value is too large"},
        {add, Value(decimal_dec("1")), Value(1.0), "error: cannot add decimal and float"},
    };
    for (const auto& c : cases) {
        auto r = c.op(c.a, c.b);
        EXPECT_EQ(r ? value_repr(*r) : "error: " + r.error().str(), c.expected) << c.expected;
    }
    // Negation changes the sign and keeps the scale.
    EXPECT_EQ(value_repr(*ops_neg(Value(decimal_dec("1.50")))), "decimal(\"-1.50\")");
}

// Division and remainder are exact where 96 bits and 28 fraction digits hold the result;
// powers are checked at every squaring.
TEST(Decimal, DivisionRemainderAndPowers)
{
    const Decimal max = decimal_dec("79228162514264337593543950335");
    // An empty optional becomes "none", so failures can stand in the same table as results.
    auto shown = [](std::optional<Decimal> d) { return d ? d->plain_text() : std::string("none"); };
    // decimal_div returns another result type than the remainder and power functions, so this
    // turns it into an optional and drops the error detail.
    auto div = [](const Decimal& a, const Decimal& b) -> std::optional<Decimal> {
        auto q = decimal_div(a, b);
        return q ? std::optional(*q) : std::nullopt;
    };
    struct Case {
        // A remainder takes the sign of the dividend: -7.5 by 2 leaves -1.5, and 7 by -0.3 leaves
        // 0.1. The maximum by 0.11 must still be exact, although the maximum written with two
        // fraction digits would not fit in 96 bits.
        std::optional<Decimal> result;
        // 2^95 fits, but the squares on the way reach 2^64, and one squaring more would be 2^128.
        // The power function must not let a square that it does not need turn a valid result into
        // a failure.
        std::string expected;
    } cases[] = {
        {div(decimal_dec("1"), decimal_dec("3")), "0.3333333333333333333333333333"},
        {div(decimal_dec("2"), decimal_dec("3")), "0.6666666666666666666666666667"},
        {div(decimal_dec("-1"), decimal_dec("8")), "-0.125"},
        {div(decimal_dec("7.50"), decimal_dec("2.5")), "3.0"},
        {div(decimal_dec("1"), decimal_dec("0.0000000000000000000000000001")), "10000000000000000000000000000"},
        {div(max, decimal_dec("0.5")), "none"},
        {div(max, decimal_dec("3")), "26409387504754779197847983445"},
        {div(decimal_dec("1"), decimal_dec("0")), "none"},
        {decimal_rem(decimal_dec("-7.5"), decimal_dec("2")), "-1.5"},
        {decimal_rem(decimal_dec("7"), decimal_dec("-0.3")), "0.1"},
        {decimal_rem(max, decimal_dec("0.11")), "0.08"},
        {decimal_rem(decimal_dec("1"), decimal_dec("0.0")), "none"},
        {decimal_powi(decimal_dec("1.5"), 3), "3.375"},
        {decimal_powi(decimal_dec("2"), 96), "none"},
        {decimal_powi(decimal_dec("2"), 95), "39614081257132168796771975168"},
        {decimal_powi(decimal_dec("0"), -1), "none"},
        {decimal_powi(decimal_dec("-2"), -3), "-0.125"},
        {decimal_powi(decimal_dec("7"), 0), "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.result), c.expected) << c.expected;
}

// Scale has no part in comparison: 1.50 and 1.5 are equal, and so are the decimal 1 and the
// integer 1. Their hashes then have to agree as well, or equal values would be told apart wherever
// hashes are used.
TEST(Decimal, OrderEqualityAndHash)
{
    struct Case {
        Value a, b;
        int order;
    } cases[] = {
        {Value(decimal_dec("1.50")), Value(decimal_dec("1.5")), 0},
        {Value(decimal_dec("1")), Value(1), 0},
        {Value(decimal_dec("-0.5")), Value(decimal_dec("0.25")), -1},
        {Value(decimal_dec("-2")), Value(decimal_dec("-10")), 1},
        {Value(3), Value(decimal_dec("2.999")), 1},
        {Value(decimal_dec("0.0000000000000000000000000001")), Value(decimal_dec("0")), 1},
    };
    for (const auto& c : cases) {
        auto order = *ops_compare(c.a, c.b);
        // An unordered result would also come out as 0 here, but the equality check two lines down
        // would then fail.
        int got = order < 0 ? -1 : (order > 0 ? 1 : 0);
        EXPECT_EQ(got, c.order) << value_repr(c.a) << " vs " << value_repr(c.b);
        EXPECT_EQ(ops_equal(c.a, c.b), c.order == 0);
        // Only equal values are held to equal hashes; for the other rows nothing is claimed.
        if (c.order == 0)
            EXPECT_EQ(value_hash128(c.a), value_hash128(c.b)) << value_repr(c.a);
    }
    // The sign must reach the hash, not just the digits.
    EXPECT_NE(value_hash128(Value(decimal_dec("1.5"))), value_hash128(Value(decimal_dec("-1.5"))));
    // Decimals and floats are kept apart even for a whole number such as 1, in contrast to
    // integers and floats, which do compare equal.
    EXPECT_FALSE(ops_equal(Value(decimal_dec("1")), Value(1.0)));
    EXPECT_EQ(ops_compare(Value(decimal_dec("1")), Value(1.0)).error().str(), "cannot compare decimal and float");
}

TEST(Decimal, RegistrationAndKeyQuoting)
{
    const TypeTable& t = kind_type(ValueKind::Decimal);
    // This compares addresses: the type record must point at the very table that the other tests
    // call.
    EXPECT_EQ(t.constructor, &decimal_constructor);
    EXPECT_EQ(t.constructor->returns(), CastSpec::of_kind(ValueKind::Decimal));
    // The type has a scope, but no methods are registered in it.
    EXPECT_EQ(t.scope().size(), 0u);

    constexpr std::string_view names[] = {"a", "b", "say \"hi\"", "a-name-well-past-fifteen-bytes"};
    auto quoted = quote_key_names(names);
    ASSERT_EQ(quoted.size(), 4u);
    EXPECT_EQ(quoted[0].view(), "\"a\"");
    EXPECT_EQ(quoted[1].view(), "\"b\"");
    // The inner quotes are copied as they stand. The `at` method of dictionaries differs here, as
    // it writes the missing key as an escaped string literal.
    EXPECT_EQ(quoted[2].view(), "\"say \"hi\"\"");  // not escaped
    EXPECT_EQ(quoted[3].view(), "\"a-name-well-past-fifteen-bytes\"");
}

} // namespace
