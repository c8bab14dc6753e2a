// The "expected X, found Y" messages, as a table over descriptions and found values.
#include "tessary/foundations/casts/cast.hpp"

#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/values/byte_order.hpp"
#include "tessary/foundations/values/float.hpp"
#include "tessary/foundations/values/int.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/casts/named_choice.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tessary::foundations {

// Pins the wording of cast errors and the results of casts that lead to them. A CastSpec describes
// what is accepted, either built by hand, joined with cast_info_union or taken from
// Cast<T>::describe(), and cast_info_error turns it and the found value into a message with hints.
// The later tests run cast_value itself, where an error may come from that general message or from
// an inner cast. This enum and its choice table give the string-choice cases a type of their own
// to describe.
enum class NumberType { Lining, OldStyle };
template <>
struct ChoiceTable<NumberType> {
    // The order of the entries is the order in which messages list them, and a choice appears as
    // its quoted name, without its documentation.
    static constexpr std::array<Choice<NumberType>, 2> choices{{
        {"lining", "Numbers that fit well with capital text (the OpenType `lnum`\nfont feature).", NumberType::Lining},
        {"old-style", "Numbers that fit well into a flow of upper- and lowercase text (the\nOpenType `onum` font "
                      "feature).",
         NumberType::OldStyle},
    }};
};

} // namespace tessary::foundations

namespace {

using namespace tessary::foundations;
using tessary::layout::Ratio;

CastSpec type(ValueKind k) { return CastSpec::of_kind(k); }

// Puts the message first and the hints after it, so that one comparison catches a wrong text as
// well as a missing or surplus hint.
std::vector<std::string> texts(const tessary::diag::HintedString& e)
{
    std::vector<std::string> out{e.message().str()};
    for (const auto& h : e.hints())
        out.push_back(h.str());
    return out;
}

TEST(CastMessages, RenderExpectedFoundAndHints)
{
    // Two alternatives are joined by "or" alone, longer lists use commas. When a string meets a
    // set of string choices, the "found" part is dropped, since the kind was right and only the
    // value was wrong; an integer keeps it. Choices match by exact case, so "Big" is refused. A
    // label with a blank has no <...> form, which is why its hint offers only the label() call.
    struct Case {
        const char* name;
        CastSpec spec;
        Value found;
        std::vector<std::string> expected;  // message, then hints
    } cases[] = {
        {"unit hint", type(ValueKind::Length), Value(12),
         {"expected length, found integer", "a length needs a unit - did you mean 12pt?"}},
        // No text equals "length", so no hint.
        {"relative or auto", cast_info_union(type(ValueKind::Relative), type(ValueKind::Auto)), Value(12),
         {"expected relative length or auto, found integer"}},
        {"label literal", type(ValueKind::Label), Value("intro"),
         {"expected label, found string", "use `<intro>` or `label(\"intro\")` to create a label"}},
        {"label with a blank", type(ValueKind::Label), Value("my label"),
         {"expected label, found string", "use `label(\"my label\")` to create a label"}},
        {"one", type(ValueKind::Content), Value(1), {"expected content, found integer"}},
        {"two", cast_info_union(type(ValueKind::Content), type(ValueKind::None)), Value(1),
         {"expected content or none, found integer"}},
        {"four", cast_info_union({type(ValueKind::Color), type(ValueKind::Gradient), type(ValueKind::Tiling),
                                  type(ValueKind::None), type(ValueKind::Auto)}),
         Value(1), {"expected color, gradient, tiling, none, or auto, found integer"}},
        {"string choice of a string", Cast<Smart<NumberType>>::describe(), Value("bold"),
         {"expected \"lining\", \"old-style\", or auto"}},
        {"string choice of an integer", Cast<Smart<NumberType>>::describe(), Value(3),
         {"expected \"lining\", \"old-style\", or auto, found integer"}},
        {"nothing", CastSpec::any_of({}), Value(1), {"expected nothing, found integer"}},
        {"anything", CastSpec::any_value(), Value(1), {"expected anything, found integer"}},
        {"int constructor", Cast<ToInt>::describe(), Value(Array()),
         {"expected boolean, integer, float, decimal, or string, found array"}},
        {"float constructor", Cast<ToFloat>::describe(), Value(),
         {"expected float, boolean, integer, decimal, ratio, or string, found none"}},
        {"byte order", Cast<ByteOrder>::describe(), Value("Big"), {"expected \"big\" or \"little\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(cast_info_error(c.spec, c.found)), c.expected) << c.name;
}

TEST(CastMessages, UnionsKeepOrderAndDropRepeats)
{
    CastSpec a = cast_info_union(type(ValueKind::Int), type(ValueKind::Str));
    CastSpec b = cast_info_union(type(ValueKind::Str), type(ValueKind::None));
    // String occurs in both unions but is listed once, at the place where it first appeared.
    CastSpec joined = cast_info_union(a, b);
    EXPECT_EQ(texts(cast_info_error(joined, Value(1.5))), std::vector<std::string>{
                                                             "expected integer, string, or none, found float"});
    // Order follows the arguments, so auto leads here even though it joins a finished union.
    CastSpec front = cast_info_union(type(ValueKind::Auto), a);
    EXPECT_EQ(texts(cast_info_error(front, Value(1.5))).front(), "expected auto, integer, or string, found float");
    // Same value, different documentation: both kept, both rendered.
    CastSpec twice = cast_info_union(CastSpec::one_value(Value("x"), "one"), CastSpec::one_value(Value("x"), "two"));
    // An entry repeats another only if value and documentation both match: "x" with "one" is
    // already present and is dropped, leaving two members.
    CastSpec again = cast_info_union(twice, CastSpec::one_value(Value("x"), "one"));
    EXPECT_EQ(again.members().size(), 2u);
    EXPECT_EQ(texts(cast_info_error(again, Value(1))).front(), "expected \"x\" or \"x\", found integer");
}

TEST(Casts, OptionalAndAutomaticFormsAndTheirInnerErrors)
{
    using SmartOptCount = Smart<std::optional<PositiveCount>>;
    EXPECT_TRUE(cast_value<SmartOptCount>(Value::auto_())->is_auto());
    // None and auto end up on different layers: auto is the outer state, while none is a custom
    // value that holds an empty optional.
    EXPECT_FALSE(cast_value<SmartOptCount>(Value())->custom().has_value());
    EXPECT_EQ(cast_value<SmartOptCount>(Value(3))->custom()->value, 3u);
    // An accepted kind that the inner cast refuses keeps the inner message.
    EXPECT_EQ(cast_value<SmartOptCount>(Value(0)).error().message(), "number must be positive");
    // No layer accepts a string, so the message names the accepted kinds of all layers, unlike the
    // 0 above, which has the right kind and fails on its value.
    EXPECT_EQ(cast_value<SmartOptCount>(Value("1")).error().message(),
              "expected integer, none, or auto, found string");
    EXPECT_EQ(*cast_value<double>(Value(3)), 3.0);
}

TEST(Casts, IntegerWidths)
{
    // The generic parameter lets one formatter serve each width, and widening to 64 bits first
    // prints small types as plain numbers.
    auto show = [](auto r) {
        return r ? "ok: " + std::to_string(static_cast<std::int64_t>(*r)) : "error: " + r.error().message().str();
    };
    // The largest 32-bit value passes and the next one fails, which shows that the range is
    // checked before narrowing; a bare conversion would wrap.
    EXPECT_EQ(show(cast_value<std::int32_t>(Value(std::int64_t{2147483647}))), "ok: 2147483647");
    EXPECT_EQ(show(cast_value<std::int32_t>(Value(std::int64_t{2147483648}))), "error: number too large");
    EXPECT_EQ(show(cast_value<std::int32_t>(Value(std::int64_t{-2147483649}))), "error: number too large");
    // Unsigned widths report a negative number by its sign, not as too large, whatever the width.
    EXPECT_EQ(show(cast_value<std::uint8_t>(Value(-1))), "error: number must be at least zero");
    EXPECT_EQ(show(cast_value<std::uint8_t>(Value(256))), "error: number too large");
    EXPECT_EQ(show(cast_value<std::uint8_t>(Value(255))), "ok: 255");
    EXPECT_EQ(show(cast_value<std::uint32_t>(Value(std::int64_t{4294967296}))), "error: number too large");
    EXPECT_EQ(show(cast_value<std::uint64_t>(Value(-5))), "error: number must be at least zero");
    EXPECT_EQ(show(cast_value<std::uint32_t>(Value("1"))), "error: expected integer, found string");
}

TEST(Casts, AxisPairs)
{
    Array pair;
    pair.push(Value(Ratio{0.5}));
    pair.push(Value(Ratio{0.25}));
    auto ok = cast_value<Axes<Ratio>>(Value(pair));
    ASSERT_TRUE(ok);
    // 0.25 was pushed second, so finding it in y confirms that the first item is x.
    EXPECT_EQ(ok->y.value, 0.25);

    Array one;
    one.push(Value(Ratio{0.5}));
    EXPECT_EQ(texts(cast_value<Axes<Ratio>>(Value(one)).error()),
              (std::vector<std::string>{"array must contain exactly two items",
                                        "the first item determines the value for the X axis and the second item "
                                        "the value for the Y axis"}));
    Array wrong;
    wrong.push(Value(Ratio{0.5}));
    wrong.push(Value(1.0));
    // The array has the right length, so the error comes from casting its second item and names
    // the kinds of that item, not of the array.
    EXPECT_EQ(cast_value<Axes<Ratio>>(Value(wrong)).error().message(), "expected ratio, found float");
    EXPECT_EQ(cast_value<Axes<Ratio>>(Value(1)).error().message(), "expected array, found integer");
    // The Smart wrapper adds auto to the accepted kinds, and the message grows with it.
    EXPECT_EQ(cast_value<Smart<Axes<Ratio>>>(Value(1)).error().message(), "expected array or auto, found integer");
}

} // namespace
