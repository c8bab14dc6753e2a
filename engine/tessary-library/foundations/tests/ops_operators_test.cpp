// The operators over every pair of kinds: what each pair gives, and the mismatch
// message of every pair an operator does not define.
#include "tessary/foundations/values/ops.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/limits.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/utils/pico.hpp"
#include "value_builders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tessary::foundations;
using tessary::foundations::testing::array_of;
using tessary::foundations::testing::dict_of;
namespace diag = tessary::diag;
using tessary::layout::AbsLength;
using tessary::layout::Alignment;
using tessary::layout::Angle;
using tessary::layout::Em;
using tessary::layout::Fr;
using tessary::layout::HAlignment;
using tessary::layout::Length;
using tessary::layout::Ratio;
using tessary::layout::Rel;
using tessary::layout::VAlignment;

// One more than this no longer fits, which the overflow rows use; as a repeat count it also tests
// that the size calculation does not wrap.
constexpr std::int64_t ops_operators_i64_max = std::numeric_limits<std::int64_t>::max();
constexpr double ops_operators_inf = std::numeric_limits<double>::infinity();

// The helpers up to time_of_day keep the case tables short. A length has an absolute and an em
// part, and pt and em leave the other one at zero, which matters to the rows that divide or order
// lengths.
Value pt(double x) { return Value(Length{AbsLength::pt(x), Em()}); }
Value em(double x) { return Value(Length{AbsLength(), Em(x)}); }
Value len(double points, double ems) { return Value(Length{AbsLength::pt(points), Em(ems)}); }
// Takes percent and stores the fraction: pct(50) holds 0.5.
Value pct(double x) { return Value(Ratio{x / 100}); }
// Arguments run percent, points, ems: rel(10, 1, 1) is 10% + 1pt + 1em, and rel(0, 0, 3) is a
// relative length with just an em part.
Value rel(double percent, double points, double ems = 0) { return Value(Rel{Ratio{percent / 100}, Length{AbsLength::pt(points), Em(ems)}}); }
Value fr(double x) { return Value(Fr{x}); }
// Takes radians, while the repr prints degrees: rad(1) reads as 57.3deg.
Value rad(double x) { return Value(Angle{x}); }
// The parse result is dereferenced unchecked, so the text must be a valid decimal. The number of
// digits after the point is kept, as dec("6.0") / 3 giving 2.0 shows.
Value dec(std::string_view text) { return Value(*Decimal::parse(text)); }
Value secs(std::int64_t s, std::int32_t ns = 0) { return Value(Duration{s, ns}); }
Value align(HAlignment h) { return alignment_value(Alignment::horizontal(h)); }
Value align(VAlignment v) { return alignment_value(Alignment::vertical(v)); }
// The day must exist in the calendar, because the optional is dereferenced unchecked.
Value date(std::int32_t y, unsigned m, unsigned d) { return Value(Datetime::of_date(*calendar_date(y, m, d))); }
Value time_of_day(std::uint8_t h) { return Value(Datetime::of_time(ClockTime{h, 0, 0, 0})); }

// Folds a result into one string so that a case table can list values and failures in the same
// column. A string value is printed with its quotes, so it cannot be confused with the error
// prefix.
std::string str_outcome(const diag::StrResult<Value>& r)
{
    return r ? value_repr(*r) : "error: " + r.error().str();
}

// One value of every kind a script can make, named by its type's short name.
struct Sample {
    // This is the key used in the pair sets. Messages use the type's long name instead, which can
    // differ: int here, integer in the message.
    std::string name;
    Value value;
};

// Numeric samples are nonzero on purpose: division tests for a zero divisor before it looks at the
// kinds, so a zero would hide the mismatch message. The relative length has both a ratio and a
// length part, which puts it outside the conditional rows. A new kind needs a sample here and its
// pairs in operator_rows.
std::vector<Sample> samples()
{
    // Compiled once and kept, since this function is called repeatedly while the tables are built.
    static const Regex regex = *Regex::compile("a");
    return {
        {"none", Value()},
        {"auto", Value::auto_()},
        {"bool", Value(true)},
        {"int", Value(3)},
        {"float", Value(1.5)},
        {"length", pt(2)},
        {"angle", rad(1)},
        {"ratio", pct(50)},
        {"relative", rel(50, 1)},
        {"fraction", fr(1)},
        {"symbol", Value(Symbol::single("x"))},
        {"version", Value(Version(tessary::utils::EcoVec<std::uint32_t>{1, 2}))},
        {"str", Value("ab")},
        {"bytes", Value(Bytes::from_str("b"))},
        {"label", Value(Label{tessary::utils::pico_intern("l")})},
        {"datetime", date(2024, 1, 1)},
        {"decimal", dec("2.5")},
        {"duration", secs(60)},
        {"content", Value(content_text("c"))},
        {"styles", Value(Styles())},
        {"array", Value(array_of({Value(1)}))},
        {"dictionary", Value(dict_of({{"k", Value(1)}}))},
        {"function", Value(Func(regex_constructor))},
        {"arguments", Value(Arguments())},
        {"type", Value(Type{&kind_type(ValueKind::Int)})},
        {"module", Value(module_new("m", Scope()))},
        {"alignment", align(HAlignment::Left)},
        {"regex", regex_value(regex)},
    };
}

using Pairs = std::set<std::pair<std::string, std::string>>;

// Every combination of the left names with the right names.
Pairs cross(std::initializer_list<const char*> left, std::initializer_list<const char*> right)
{
    // The pairs are ordered, left operand first: cross({"int"}, {"decimal"}) yields int with
    // decimal but not the reverse, which has to be listed separately.
    Pairs out;
    for (const char* a : left)
        for (const char* b : right)
            out.emplace(a, b);
    return out;
}

// Overlapping parts are harmless, because a set keeps a repeated pair once.
Pairs merge(std::initializer_list<Pairs> parts)
{
    Pairs out;
    for (const auto& p : parts)
        out.insert(p.begin(), p.end());
    return out;
}

// These lists have static storage, and so do the arrays behind them, so they can be passed to
// cross at any later time. Binding one to a temporary list inside a function would not give that.
const std::initializer_list<const char*> numbers = {"int", "float"};
const std::initializer_list<const char*> geometric = {"length", "angle", "ratio", "relative", "fraction"};
const std::initializer_list<const char*> decimals = {"int", "decimal"};

// One operator with its expected behaviour by kind. A pair in neither set must fail with the text
// that message builds; a pair in listed must not fail with that text.
struct OperatorRows {
    const char* label;
    // Called with the left operand first. The order matters for subtraction, division and
    // membership.
    BinaryOp op;
    // The message of an undefined pair, from the two kind names.
    std::string (*message)(std::string_view left, std::string_view right);
    // Being listed does not promise success, just that the operator knows the pair. Two left
    // alignments are listed for addition although adding them fails, because that failure has a
    // message of its own.
    Pairs listed;
    // Rows that apply to some values only (the sample values here fall outside them),
    // and rows that are joined in elsewhere; tables below test them.
    Pairs conditional;
};

// Built anew on each call, as are the samples it draws on for none and for membership. The sets
// are by kind, so a rule that depends on the values belongs in the conditional set and in the case
// tables further down.
std::vector<OperatorRows> operator_rows()
{
    // Puts none on either side of each sample. None with itself is inserted twice and kept once.
    auto all_with_none = [] {
        Pairs out;
        for (const auto& s : samples()) {
            out.emplace("none", s.name);
            out.emplace(s.name, "none");
        }
        return out;
    };
    // Integers mix with decimals in both orders but floats do not, so float with decimal is
    // expected to fail.
    const Pairs decimal_rows = merge({cross({"int"}, {"decimal"}), cross({"decimal"}, decimals)});
    const Pairs number_rows = cross(numbers, numbers);
    // Nine pairs: these three kinds combine freely in sums and differences, for instance 10% plus
    // 1pt gives a relative length.
    const Pairs rel_family = cross({"length", "ratio", "relative"}, {"length", "ratio", "relative"});
    // Angles and fractions add and subtract within their own kind and mix with no other geometric
    // kind.
    const Pairs same_geometric = {{"angle", "angle"}, {"fraction", "fraction"}};
    // Shared by addition and joining. Strings and symbols combine into a string, and as soon as
    // one side is content the result is content. Bytes, arrays and dictionaries combine with their
    // own kind alone.
    const Pairs text_rows = merge({cross({"str", "symbol"}, {"str", "symbol"}), cross({"str", "symbol", "content"}, {"content"}),
                                   cross({"content"}, {"str", "symbol"}),
                                   Pairs{{"bytes", "bytes"}, {"array", "array"}, {"dictionary", "dictionary"}}});
    const Pairs arguments = {{"arguments", "arguments"}};
    // The message functions receive left and right in operand order, and subtraction swaps them in
    // its wording: 1 - "a" reads as subtracting string from integer. For division and comparison,
    // a length or ratio against a relative length is conditional, since it works when the relative
    // length has no part of the other sort.
    return {
        {"add", ops_add, [](std::string_view a, std::string_view b) { return "cannot add " + std::string(a) + " and " + std::string(b); },
         merge({all_with_none(), number_rows, decimal_rows, rel_family, same_geometric, text_rows,
                Pairs{{"datetime", "duration"}, {"duration", "datetime"}, {"duration", "duration"}, {"alignment", "alignment"}},
                arguments}),
         {}},
        {"subtract", ops_sub,
         [](std::string_view a, std::string_view b) { return "cannot subtract " + std::string(b) + " from " + std::string(a); },
         merge({number_rows, decimal_rows, rel_family, same_geometric,
                Pairs{{"datetime", "duration"}, {"datetime", "datetime"}, {"duration", "duration"}}}),
         {}},
        {"multiply", ops_mul,
         [](std::string_view a, std::string_view b) { return "cannot multiply " + std::string(a) + " with " + std::string(b); },
         merge({number_rows, decimal_rows, cross(numbers, geometric), cross({"length", "angle", "relative", "fraction"}, {"int", "float", "ratio"}),
                cross({"ratio"}, numbers), cross({"ratio"}, geometric), cross(numbers, {"duration"}), cross({"duration"}, numbers),
                cross({"str", "array", "content"}, {"int"}), cross({"int"}, {"str", "array", "content"})}),
         {}},
        {"divide", ops_div,
         [](std::string_view a, std::string_view b) { return "cannot divide " + std::string(a) + " by " + std::string(b); },
         merge({number_rows, decimal_rows, cross(geometric, numbers),
                Pairs{{"length", "length"}, {"relative", "relative"}, {"angle", "angle"}, {"ratio", "ratio"}, {"fraction", "fraction"}},
                cross({"duration"}, {"int", "float", "duration"})}),
         {{"length", "relative"}, {"relative", "length"}, {"ratio", "relative"}, {"relative", "ratio"}}},
        {"compare", ops_lt,
         [](std::string_view a, std::string_view b) { return "cannot compare " + std::string(a) + " and " + std::string(b); },
         merge({number_rows, decimal_rows,
                Pairs{{"bool", "bool"}, {"length", "length"}, {"relative", "relative"}, {"angle", "angle"}, {"ratio", "ratio"},
                      {"fraction", "fraction"}, {"version", "version"}, {"str", "str"}, {"datetime", "datetime"},
                      {"duration", "duration"}, {"array", "array"}}}),
         {{"length", "relative"}, {"relative", "length"}, {"ratio", "relative"}, {"relative", "ratio"}}},
        {"in", ops_in,
         [](std::string_view a, std::string_view b) { return "cannot apply 'in' to " + std::string(a) + " and " + std::string(b); },
         [] {
             // The needle is the left name. A string can be looked up in a string, a dictionary or
             // a module, and a regex in a string.
             Pairs out = {{"str", "str"}, {"str", "dictionary"}, {"str", "module"}, {"regex", "str"}};
             // An array can be searched for a value of any kind, because equality answers for
             // pairs that have no order.
             for (const auto& s : samples())
                 out.emplace(s.name, "array");
             return out;
         }(),
         {}},
        {"and", ops_and,
         [](std::string_view a, std::string_view b) { return "cannot apply 'and' to " + std::string(a) + " and " + std::string(b); },
         {{"bool", "bool"}},
         {}},
        {"or", ops_or,
         [](std::string_view a, std::string_view b) { return "cannot apply 'or' to " + std::string(a) + " and " + std::string(b); },
         {{"bool", "bool"}},
         {}},
        {"join", ops_join,
         [](std::string_view a, std::string_view b) { return "cannot join " + std::string(a) + " with " + std::string(b); },
         merge({all_with_none(), text_rows, arguments}), {}},
    };
}

TEST(Operators, EveryPairOutsideTheTableFailsWithTheMismatchMessage)
{
    // Held for the whole test, as the loops below walk the same samples twice for each operator.
    const auto values = samples();
    for (const auto& rows : operator_rows()) {
        for (const auto& a : values) {
            for (const auto& b : values) {
                const std::pair<std::string, std::string> key{a.name, b.name};
                // Kinds alone do not settle these pairs: 1pt divided by 10% + 1pt is a mismatch,
                // while 3pt divided by 0% + 1.5pt gives 2.0.
                if (rows.conditional.contains(key))
                    continue;
                auto result = rows.op(a.value, b.value);
                // Built from the long names of the actual values, so the wording is checked
                // together with the order of the operands.
                const std::string mismatch = rows.message(a.value.type().long_name, b.value.type().long_name);
                // A failure with another text counts as defined. Dividing the relative sample by
                // itself fails over its mixed parts, yet the pair is listed and must not produce
                // the mismatch message.
                const bool mismatched = !result && result.error().view() == mismatch;
                // Works in both directions: it reports an unlisted pair that succeeds or fails
                // differently, and a listed pair that is refused as a mismatch.
                EXPECT_EQ(mismatched, !rows.listed.contains(key))
                    << rows.label << " " << a.name << " " << b.name << ": " << str_outcome(result);
            }
        }
    }
}

TEST(Operators, UnaryOperatorsOverEveryKind)
{
    // For these kinds a plus sign gives back an equal value. The remaining kinds fail with one of
    // two wordings, and the next set chooses which.
    const std::set<std::string> pos_ok = {"int", "float", "decimal", "length", "angle", "ratio", "relative", "fraction"};
    // Kinds whose message says "unary '+'". Others that cannot take the sign, such as bool or
    // duration, get the wording without that word.
    const std::set<std::string> pos_unary = {"symbol", "str", "bytes", "datetime", "content", "array", "dictionary", "alignment"};
    // The kinds that accept a plus sign, and duration, which can be negated although it refuses
    // the plus.
    const std::set<std::string> neg_ok = {"int", "float", "decimal", "length", "angle", "ratio", "relative", "fraction", "duration"};
    for (const auto& s : samples()) {
        const std::string name(s.value.type().long_name);
        auto pos = ops_pos(s.value);
        if (pos_ok.contains(s.name))
            EXPECT_TRUE(pos && ops_equal(*pos, s.value)) << s.name;
        else if (pos_unary.contains(s.name))
            EXPECT_EQ(str_outcome(pos), "error: cannot apply unary '+' to " + name);
        else
            EXPECT_EQ(str_outcome(pos), "error: cannot apply '+' to " + name);

        // Success is enough at this point, since the exact results are listed in the table of
        // negations. Among the refusals, datetime alone gets the "unary" wording.
        auto neg = ops_neg(s.value);
        if (neg_ok.contains(s.name))
            EXPECT_TRUE(neg.has_value()) << s.name;
        else if (s.name == "datetime")
            EXPECT_EQ(str_outcome(neg), "error: cannot apply unary '-' to datetime");
        else
            EXPECT_EQ(str_outcome(neg), "error: cannot apply '-' to " + name);

        // There is no truthiness: integers, none and the rest are refused instead of being turned
        // into a boolean. The bool sample is true, so its negation prints false.
        auto negated = ops_not(s.value);
        if (s.name == "bool")
            EXPECT_EQ(str_outcome(negated), "false");
        else
            EXPECT_EQ(str_outcome(negated), "error: cannot apply 'not' to " + name);
    }
    // Negation reaches each part separately: 1pt - 2em becomes -1pt + 2em, and a relative length
    // flips its ratio, points and ems. Minus one radian becomes one radian, 57.2958 degrees,
    // printed as 57.3deg. Negative zero turns into plain 0.0. The duration has one extra
    // nanosecond, which does not appear in the printed text.
    struct Case {
        Value operand;
        std::string expected;
    } negations[] = {
        {len(1, -2), "-1pt + 2em"},
        {rel(10, 1, 1), "-10% + -1pt + -1em"},
        {rad(-1), "57.3deg"},
        {fr(2), "-2fr"},
        {pct(5), "-5%"},
        {Value(-0.0), "0.0"},
        {secs(5, 1), "duration(seconds: -5)"},
    };
    for (const auto& c : negations)
        EXPECT_EQ(str_outcome(ops_neg(c.operand)), c.expected) << value_repr(c.operand);
}

TEST(Operators, ArithmeticRows)
{
    // Meets two policies in the rows below: a length multiplied by it becomes 0pt, while a
    // duration multiplied by it is an error.
    const Value nan = Value(std::nan(""));
    // The integer rows sit at the edge of 64 bits: 4294967296 is 2^32 and its square 2^64 does not
    // fit, and the negated maximum minus 2 lands one below the minimum. These must be errors and
    // not wrap around.
    struct Case {
        BinaryOp op;
        // Some operands are themselves results, such as left + top for a 2D alignment. They are
        // dereferenced while the table is built, so the inner addition has to succeed.
        Value a, b;
        // Compared as printed text, which rounds: 1rad + 2rad is 171.887 degrees and shows as
        // 171.89deg. Durations print whole seconds, so 90 seconds divided by 4, which is 22.5,
        // shows as 22.
        std::string expected;
    } cases[] = {
        // none gives way in addition, but not in subtraction.
        {ops_add, Value(), Value(5), "5"},
        {ops_add, Value(5), Value(), "5"},
        {ops_add, Value(), Value(), "none"},
        {ops_add, Value("a"), Value(), "\"a\""},
        {ops_sub, Value(), Value(1), "error: cannot subtract integer from none"},
        {ops_sub, Value(1), Value("a"), "error: cannot subtract string from integer"},
        {ops_add, Value("a"), Value(1), "error: cannot add string and integer"},
        {ops_add, Value(1.5), dec("1"), "error: cannot add float and decimal"},
        {ops_add, Value(ops_operators_i64_max), Value(1), "error: value is too large"},
        {ops_mul, Value(4294967296), Value(4294967296), "error: value is too large"},
        {ops_sub, Value(-ops_operators_i64_max), Value(2), "error: value is too large"},
        {ops_add, Value(ops_operators_inf), Value(-ops_operators_inf), "float.nan"},
        // Lengths, ratios and relative lengths.
        {ops_add, pt(1), em(2), "1pt + 2em"},
        {ops_add, pt(1), pct(10), "10% + 1pt"},
        {ops_add, pct(10), rel(5, 2), "15% + 2pt"},
        {ops_add, rel(10, 1), pt(1), "10% + 2pt"},
        {ops_add, pct(10), pct(15), "25%"},
        {ops_sub, pct(10), pt(1), "10% + -1pt"},
        {ops_sub, pt(1), pct(10), "-10% + 1pt"},
        {ops_sub, rel(30, 3), rel(10, 1), "20% + 2pt"},
        {ops_add, pt(ops_operators_inf), pt(-ops_operators_inf), "0pt"},  // a part that would be NaN is 0
        {ops_add, rad(1), rad(2), "171.89deg"},
        {ops_sub, fr(1), fr(3), "-2fr"},
        // Factors: numbers and ratios scale, a NaN factor counts as 0.
        {ops_mul, Value(2), pt(1.5), "3pt"},
        {ops_mul, len(1, 1), Value(0.5), "0.5pt + 0.5em"},
        {ops_mul, pct(50), pt(4), "2pt"},
        {ops_mul, pt(4), pct(50), "2pt"},
        {ops_mul, pct(50), pct(50), "25%"},
        {ops_mul, rel(10, 2), Value(3), "30% + 6pt"},
        {ops_mul, fr(2), pct(25), "0.5fr"},
        {ops_mul, pct(50), rad(2), "57.3deg"},
        {ops_mul, pt(1), nan, "0pt"},
        {ops_mul, Value(ops_operators_inf), pt(0), "0pt"},
        {ops_mul, pt(1), pt(1), "error: cannot multiply length with length"},
        {ops_mul, dec("1.5"), pt(1), "error: cannot multiply decimal with length"},
        // Durations times numbers, to the nanosecond.
        {ops_mul, secs(90), Value(2), "duration(minutes: 3)"},
        {ops_mul, Value(0.5), secs(90), "duration(seconds: 45)"},
        {ops_div, secs(90), Value(4), "duration(seconds: 22)"},
        {ops_mul, secs(1), Value(1e300), "error: number too large"},
        {ops_mul, secs(1), nan, "error: number too large"},
        {ops_div, secs(1), Value(1e-300), "error: number too large"},
        // Alignments.
        {ops_add, align(HAlignment::Left), align(VAlignment::Top), "left + top"},
        {ops_add, align(VAlignment::Top), align(HAlignment::Left), "left + top"},
        {ops_add, align(HAlignment::Left), align(HAlignment::Right), "error: cannot add two horizontal alignments"},
        {ops_add, align(VAlignment::Top), align(VAlignment::Bottom), "error: cannot add two vertical alignments"},
        {ops_add, *ops_add(align(HAlignment::Left), align(VAlignment::Top)), align(VAlignment::Bottom),
         "error: cannot add a vertical and a 2D alignment"},
        {ops_add, align(HAlignment::Center), *ops_add(align(HAlignment::Left), align(VAlignment::Top)),
         "error: cannot add a horizontal and a 2D alignment"},
        {ops_add, *ops_add(align(HAlignment::Left), align(VAlignment::Top)), *ops_add(align(HAlignment::End), align(VAlignment::Horizon)),
         "error: cannot add two 2D alignments"},
        // Dates and times.
        {ops_sub, date(2024, 1, 1), time_of_day(3), "error: cannot subtract time from date"},
        // Collections: the right entries win and keep the left order.
        {ops_add, Value(dict_of({{"a", Value(1)}})), Value(dict_of({{"a", Value(2)}, {"b", Value(3)}})), "(a: 2, b: 3)"},
        {ops_add, Value(array_of({Value(1)})), Value(array_of({Value(2)})), "(1, 2)"},
        {ops_add, Value(Bytes::from_str("ab")), Value(Bytes::from_str("c")), "bytes(3)"},
        {ops_add, Value("a"), Value(Symbol::single("b")), "\"ab\""},
        {ops_add, Value(Symbol::single("a")), Value(Symbol::single("b")), "\"ab\""},
        {ops_add, Value("a"), Value(content_text("b")), "sequence([a], [b])"},
        {ops_add, Value(content_text("a")), Value(Symbol::single("b")), "sequence([a], [b])"},
    };
    // The operands are streamed into the failure output, as the rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(str_outcome(c.op(c.a, c.b)), c.expected) << value_repr(c.a) << ", " << value_repr(c.b);
    // The far end of the range of durations is reached, not refused.
    EXPECT_EQ(ops_mul(secs(1), Value(-9223372036854775808.0))->as_duration(), (Duration{std::numeric_limits<std::int64_t>::min(), 0}));
}

TEST(Operators, DivisionRows)
{
    // The zero check comes first, so "a" / 0 reports division by zero, whereas "a" / 1 reports the
    // kinds. A relative length counts as zero when its ratio and its length both are.
    struct Case {
        // Lengths divide when both use the same single unit: 1pt / 2pt is 0.5, but 1pt + 1em over
        // 1pt has no single quotient and is refused. A relative length joins in when one of its
        // parts is zero: 10% / (20% + 0pt) is 0.1 / 0.2, so 0.5.
        Value a, b;
        // Two integers give a float even when the division is exact: 6 / 3 prints 2.0. The
        // reciprocal of 1e-320 overflows to infinity, yet 0pt divided by it must remain 0pt.
        // Decimals round the last digit they can hold, so 2 / 3 ends in 7, and a quotient ten
        // times too large for the type is an error.
        std::string expected;
    } cases[] = {
        {Value(7), Value(2), "3.5"},
        {Value(6), Value(3), "2.0"},
        {Value(1.0), Value(std::nan("")), "float.nan"},
        // Zero divisors of every kind, checked before the kinds are.
        {Value(1), Value(0), "error: cannot divide by zero"},
        {Value(1.0), Value(0.0), "error: cannot divide by zero"},
        {Value(1.0), Value(-0.0), "error: cannot divide by zero"},
        {Value("a"), Value(0), "error: cannot divide by zero"},
        {Value("a"), pt(0), "error: cannot divide by zero"},
        {Value(1), rad(0), "error: cannot divide by zero"},
        {Value(1), pct(0), "error: cannot divide by zero"},
        {Value(1), rel(0, 0), "error: cannot divide by zero"},
        {Value(1), fr(0), "error: cannot divide by zero"},
        {Value(1), dec("0.00"), "error: cannot divide by zero"},
        {Value(1), secs(0), "error: cannot divide by zero"},
        {Value("a"), Value(1), "error: cannot divide string by integer"},
        // Quotients of lengths in one unit.
        {pt(1), pt(2), "0.5"},
        {em(1), em(2), "0.5"},
        {len(1, 1), pt(1), "error: cannot divide these two lengths"},
        {pt(1), em(1), "error: cannot divide these two lengths"},
        {pt(3), rel(0, 1.5), "2.0"},
        {rel(0, 0, 3), em(1.5), "2.0"},
        {pt(1), rel(10, 1), "error: cannot divide length by relative length"},
        {rel(10, 1), pt(1), "error: cannot divide relative length by length"},
        {pct(50), pct(25), "2.0"},
        {pct(10), rel(20, 0), "0.5"},
        {rel(20, 0), pct(10), "2.0"},
        {pct(10), rel(10, 1), "error: cannot divide ratio by relative length"},
        {rel(10, 1), pct(10), "error: cannot divide relative length by ratio"},
        {rel(0, 2), rel(0, 4), "0.5"},
        {rel(50, 0), rel(25, 0), "2.0"},
        {rel(0, 1), rel(0, 0, 1), "error: cannot divide these two relative lengths"},
        {rel(10, 1), rel(10, 1), "error: cannot divide these two relative lengths"},
        {rad(2), rad(4), "0.5"},
        {fr(3), fr(2), "1.5"},
        {secs(90), secs(60), "1.5"},
        // Geometric values divided by numbers.
        {pt(3), Value(2), "1.5pt"},
        {rel(10, 1), Value(0.5), "20% + 2pt"},
        {pt(0), Value(1e-320), "0pt"},
        {pt(1), Value(-ops_operators_inf), "-0pt"},
        // Decimal quotients keep what digits fit.
        {dec("1"), dec("3"), "decimal(\"0.3333333333333333333333333333\")"},
        {dec("2"), dec("3"), "decimal(\"0.6666666666666666666666666667\")"},
        {dec("6.0"), Value(3), "decimal(\"2.0\")"},
        {Value(1), dec("0.5"), "decimal(\"2\")"},
        {dec("-7.5"), dec("2.5"), "decimal(\"-3\")"},
        {dec("79228162514264337593543950335"), dec("0.1"), "error: value is too large"},
        {dec("1"), Value(1.0), "error: cannot divide decimal by float"},
    };
    // Each row goes through the same operator, so the cases carry operands and a result but no
    // function.
    for (const auto& c : cases)
        EXPECT_EQ(str_outcome(ops_div(c.a, c.b)), c.expected) << value_repr(c.a) << " / " << value_repr(c.b);
}

TEST(Operators, ComparisonRows)
{
    // Lengths are ordered when one unit is zero on both sides: 0pt against -1em leaves 0 against
    // -1. With both units in play the pair is refused, even 1pt + 1em against 2pt + 1em, where the
    // em parts agree.
    struct Case {
        // Differs from row to row, so that the same kinds can be seen passing equality and failing
        // an order.
        BinaryOp op;
        // The array rows compare item by item: the leading 1s are equal, then "a" meets 2, and the
        // error names string and integer instead of the two arrays.
        Value a, b;
        // Strings compare by character code, which puts "B" before "a", and a prefix before the
        // longer string. NaN is refused by the order operators on either side. The logic operators
        // look at both operands, so false and 1 is an error although the left side already decides
        // the answer.
        std::string expected;
    } cases[] = {
        {ops_lt, pt(1), pt(2), "true"},
        {ops_lt, em(1), em(2), "true"},
        {ops_geq, pt(0), em(-1), "true"},  // zero parts on both sides leave the other unit
        {ops_lt, pt(1), em(1), "error: cannot compare 1pt with 1em"},
        {ops_lt, len(1, 1), len(2, 1), "error: cannot compare 1pt + 1em with 2pt + 1em"},
        {ops_leq, pt(1), rel(0, 1), "true"},
        {ops_lt, rel(0, 1), pt(2), "true"},
        {ops_lt, pt(1), rel(10, 1), "error: cannot compare length and relative length"},
        {ops_lt, rel(0, 1), rel(0, 0, 1), "error: cannot compare 1pt with 1em"},
        {ops_gt, rel(20, 0), rel(10, 0), "true"},
        {ops_lt, rel(10, 1), rel(20, 1), "error: cannot compare 10% + 1pt with 20% + 1pt"},
        {ops_lt, pct(10), rel(20, 0), "true"},
        {ops_lt, pct(10), rel(20, 1), "error: cannot compare ratio and relative length"},
        {ops_gt, rad(2), rad(1), "true"},
        {ops_leq, fr(2), fr(1), "false"},
        {ops_lt, Value("B"), Value("a"), "true"},
        {ops_lt, Value("a"), Value("ab"), "true"},
        {ops_gt, Value(true), Value(false), "true"},
        {ops_lt, Value(1), Value("a"), "error: cannot compare integer and string"},
        {ops_geq, Value(std::nan("")), Value(1), "error: cannot compare float.nan with 1"},
        {ops_lt, Value(1), Value(std::nan("")), "error: cannot compare 1 with float.nan"},
        {ops_lt, date(2024, 1, 1), time_of_day(1), "error: cannot compare date and time"},
        {ops_lt, Value(array_of({Value(1), Value("a")})), Value(array_of({Value(1), Value(2)})),
         "error: cannot compare string and integer"},
        // Equality never fails, and answers pairs that order refuses.
        {ops_eq, pt(1), rel(0, 1), "true"},
        {ops_eq, pct(10), rel(10, 0), "true"},
        {ops_eq, rel(10, 0), pct(10), "true"},
        {ops_eq, pct(10), rel(10, 1), "false"},
        {ops_eq, pt(1), em(1), "false"},
        {ops_neq, Value(1), Value("1"), "true"},
        {ops_eq, Value(1), Value(1.0), "true"},
        {ops_eq, dec("1.0"), dec("1.00"), "true"},
        // Logic.
        {ops_and, Value(true), Value(false), "false"},
        {ops_or, Value(false), Value(true), "true"},
        {ops_and, Value(false), Value(1), "error: cannot apply 'and' to boolean and integer"},
        {ops_or, Value(1), Value(true), "error: cannot apply 'or' to integer and boolean"},
        // Membership: the needle is on the left.
        {ops_in, Value("b"), Value("abc"), "true"},
        {ops_in, Value(""), Value("abc"), "true"},
        {ops_in, Value("d"), Value("abc"), "false"},
        {ops_in, Value(1.0), Value(array_of({Value(1), Value(2)})), "true"},
        {ops_in, Value("x"), Value(dict_of({{"x", Value(1)}})), "true"},
        {ops_in, Value(1), Value(dict_of({{"x", Value(1)}})), "error: cannot apply 'in' to integer and dictionary"},
        {ops_in, Value(1), Value("123"), "error: cannot apply 'in' to integer and string"},
        {ops_not_in, Value("a"), Value(array_of({Value(1), Value(2)})), "true"},
        {ops_not_in, Value("a"), Value("cat"), "false"},
        {ops_not_in, Value("a"), Value(1), "error: cannot apply 'not in' to string and integer"},
        {ops_in, regex_value(*Regex::compile("b+")), Value("abbc"), "true"},
        {ops_in, regex_value(*Regex::compile("^b")), Value("abbc"), "false"},
    };
    // An undefined pair under "not in" keeps that operator's name in its message, so the failure
    // is passed on and not turned into true by the negation.
    for (const auto& c : cases)
        EXPECT_EQ(str_outcome(c.op(c.a, c.b)), c.expected) << value_repr(c.a) << ", " << value_repr(c.b);

    // A module needs a filled scope, so it is tested outside the table. The needle is the name of
    // a definition, not its value.
    Scope scope;
    scope.define("x", Value(1));
    // The scope is moved into the module, so definitions have to be made before this line.
    const Value module(module_new("m", std::move(scope)));
    EXPECT_EQ(str_outcome(ops_in(Value("x"), module)), "true");
    // An unknown name is an ordinary false, not an error.
    EXPECT_EQ(str_outcome(ops_in(Value("y"), module)), "false");
}

TEST(Operators, CheckedComparisons)
{
    using O = std::partial_ordering;
    // These calls use the overloads for plain numbers, lengths and relative lengths directly,
    // without a Value around them. The result is an ordering or a message.
    EXPECT_EQ(*ops_compare_checked(1.0, 2.0), O::less);
    // The message prints the operands themselves and not their kinds, and a whole float keeps its
    // decimal point: 2.0.
    EXPECT_EQ(ops_compare_checked(std::nan(""), 2.0).error().view(), "cannot compare float.nan with 2.0");
    // Both absolute parts are zero, so the em parts 2 and 1 decide.
    EXPECT_EQ(*ops_compare_checked(Length{AbsLength(), Em(2)}, Length{AbsLength(), Em(1)}), O::greater);
    // The two lengths are identical and still refused. Mixed units rule out an order before the
    // values are looked at for equality.
    EXPECT_EQ(ops_compare_checked(Length{AbsLength::pt(1), Em(1)}, Length{AbsLength::pt(1), Em(1)}).error().view(),
              "cannot compare 1pt + 1em with 1pt + 1em");
    // With the length parts zero on both sides, the ratios alone are compared.
    EXPECT_EQ(*ops_compare_checked(Rel{Ratio{0.5}, {}}, Rel{Ratio{0.5}, {}}), O::equivalent);
    // The left side has a ratio and a length, so neither part can be ignored, even against a zero
    // right side. The default relative length prints as 0% + 0pt.
    EXPECT_EQ(ops_compare_checked(Rel{Ratio{0.5}, Length{AbsLength::pt(1), Em()}}, Rel{}).error().view(),
              "cannot compare 50% + 1pt with 0% + 0pt");
}

// Argument lists have no short literal form, so the join rows get theirs from here:
// one_positional(1) prints as arguments(1).
static Arguments one_positional(std::int64_t n)
{
    Arguments args;
    args.push_positional(Value(n));
    return args;
}

TEST(Operators, JoinRows)
{
    // Joining does no arithmetic: 1 and 2 are refused here although adding them works. None on
    // either side yields the other operand, and text, bytes, arrays and argument lists are
    // concatenated left to right.
    struct Case {
        Value a, b;
        std::string expected;
    } cases[] = {
        {Value(), Value(1), "1"},
        {Value(1), Value(), "1"},
        {Value(1), Value(2), "error: cannot join integer with integer"},
        {pt(1), pt(2), "error: cannot join length with length"},
        {Value("a"), Value("b"), "\"ab\""},
        {Value(Symbol::single("a")), Value("b"), "\"ab\""},
        {Value(array_of({Value(1)})), Value(array_of({Value(2)})), "(1, 2)"},
        {Value(Symbol::single("a")), Value(content_text("b")), "sequence([a], [b])"},
        {Value(content_text("a")), Value("b"), "sequence([a], [b])"},
        {Value(Bytes::from_str("a")), Value(Bytes::from_str("b")), "bytes(2)"},
        {Value(one_positional(1)), Value(one_positional(2)), "arguments(1, 2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str_outcome(ops_join(c.a, c.b)), c.expected) << value_repr(c.a) << ", " << value_repr(c.b);
}

TEST(Operators, JoiningAppendsToAnUnsharedLeftOperand)
{
    // The starting length of 40 gives the later arithmetic its base: 1000 steps of one byte end at
    // 1040.
    Value text(std::string(40, 'x'));
    // Counts how often the text ends up at another address, which stands for a reallocation and a
    // copy of the whole text.
    int moves = 0;
    for (int i = 0; i < 1000; ++i) {
        // Kept for the comparison alone. After the join the old buffer may be gone, so this
        // pointer must not be read through.
        const char* before = text.as_str().view().data();
        // The move is what makes the operand unshared. Passing a copy would leave a second owner,
        // and the join would have to build a new string in every step.
        text = *ops_join(std::move(text), Value("y"));
        moves += text.as_str().view().data() != before;
    }
    EXPECT_EQ(text.as_str().size(), 1040u);
    // Doubling from 40 bytes passes 1040 after 5 moves (1280), and growing by half takes 9 (about
    // 1537). Twelve therefore leaves room for either policy, while a fresh copy per step would
    // come near 1000.
    EXPECT_LE(moves, 12) << "the buffer grows by a share of its size, not by one piece per step";
    // A second owner of the same text. From here on an append in place would be visible through
    // it.
    const Value kept = text;
    // The operand is passed without a move, so the addition must write its result elsewhere.
    Value grown = *ops_add(text, Value("z"));
    EXPECT_EQ(kept.as_str().size(), 1040u) << "a shared left operand is left alone";
    // The result has the extra byte, 1041 in total, while the shared text keeps its 1040.
    EXPECT_EQ(grown.as_str().size(), 1041u);

    // The same loop for content: one starting piece and 1000 joined ones make 1001 children.
    Value content(content_text("a"));
    for (int i = 0; i < 1000; ++i)
        content = *ops_join(std::move(content), Value(content_text("b")));
    // Stops the test if the result is another element, since its children are read as a sequence
    // next.
    ASSERT_TRUE(content.as_content().is(SequenceElem::table));
    // Had each join wrapped the previous result, the outermost sequence would hold just 2
    // children.
    EXPECT_EQ(sequence_children(content.as_content()).size(), 1001u) << "one flat sequence, not a nested one";
}

TEST(Operators, RepetitionStopsAtTheCaps)
{
    // The caps are converted to the signed type of script integers, so that they can be used as
    // repeat counts and raised by one without a change of type.
    const auto max_bytes = static_cast<std::int64_t>(max_bytes_size);
    // Serves arrays and content alike: both are refused at 33554433 repetitions of a single item.
    const auto max_items = static_cast<std::int64_t>(max_array_len);
    // The cap applies to the size of the result, not to the count: "ab" repeated 536870913 times
    // would be 1073741826 bytes and is refused, though the count is far below the cap. Twice the
    // largest integer does not fit in 64 bits, so that row also needs a check that cannot
    // overflow. An empty operand is exempt.
    struct Case {
        Value a, b;
        // The counts are written out in the messages, so changing a cap in limits.hpp means
        // changing these texts. Content repeated once prints as the bare element, not as a
        // sequence of one, and zero times gives empty content.
        std::string expected;
    } cases[] = {
        {Value("ab"), Value(3), "\"ababab\""},
        {Value(3), Value("ab"), "\"ababab\""},
        {Value("ab"), Value(0), "\"\""},
        {Value("ab"), Value(-1), "error: number must be at least zero"},
        {Value(array_of({Value(1), Value(2)})), Value(2), "(1, 2, 1, 2)"},
        {Value(0), Value(array_of({Value(1)})), "()"},
        {Value(content_text("a")), Value(0), "[]"},
        {Value(content_text("a")), Value(1), "[a]"},
        {Value(2), Value(content_text("a")), "sequence([a], [a])"},
        // Nothing repeated any number of times is still nothing.
        {Value(""), Value(ops_operators_i64_max), "\"\""},
        {Value(Array()), Value(ops_operators_i64_max), "()"},
        // Just past each cap.
        {Value("a"), Value(max_bytes + 1), "error: cannot repeat this string 1073741825 times"},
        {Value("ab"), Value(max_bytes / 2 + 1), "error: cannot repeat this string 536870913 times"},
        {Value("ab"), Value(ops_operators_i64_max), "error: cannot repeat this string 9223372036854775807 times"},
        {Value(array_of({Value(1)})), Value(max_items + 1), "error: cannot repeat this array 33554433 times"},
        {Value(array_of({Value(1), Value(2)})), Value(max_items / 2 + 1), "error: cannot repeat this array 16777217 times"},
        {Value(content_text("a")), Value(max_items + 1), "error: cannot repeat this content 33554433 times"},
    };
    // Streaming the operands is cheap, because the rows hold the short inputs and the refused
    // results are never built.
    for (const auto& c : cases)
        EXPECT_EQ(str_outcome(ops_mul(c.a, c.b)), c.expected) << value_repr(c.a) << " * " << value_repr(c.b);
}

// At each cap the whole result is made: up to a gibibyte, so one test per kind.
TEST(Operators, StringRepetitionAtTheCap)
{
    // Equality with the cap is accepted; the row with one repetition more is refused in the test
    // above. Reducing the count to save memory would stop testing that boundary.
    EXPECT_EQ(ops_mul(Value("a"), Value(static_cast<std::int64_t>(max_bytes_size)))->as_str().size(), max_bytes_size);
}

TEST(Operators, ArrayRepetitionAtTheCap)
{
    // The array holds one item, so the repeat count equals the length of the result and meets the
    // cap exactly.
    Value made = *ops_mul(Value(array_of({Value(1)})), Value(static_cast<std::int64_t>(max_array_len)));
    EXPECT_EQ(made.as_array().size(), max_array_len);
}

TEST(Operators, ContentRepetitionAtTheCap)
{
    // The count stands on the left here, so the mirrored operand order is covered at full size as
    // well.
    Value made = *ops_mul(Value(static_cast<std::int64_t>(max_array_len)), Value(content_text("a")));
    // The children are counted on the outer sequence, so the pieces must lie flat in it to reach
    // the cap.
    EXPECT_EQ(sequence_children(made.as_content()).size(), max_array_len);
}

} // namespace
