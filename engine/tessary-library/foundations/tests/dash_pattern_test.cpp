// Dash patterns from names, arrays and dictionaries, and every way the cast fails.
#include "tessary/foundations/values/dash_pattern.hpp"

#include "value_builders.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessary::foundations {

// A stand-in for the stroke's length: a float counts as that many points, and the
// messages name the length type as the real one does.
struct PtLength {
    double pt = 0;
    [[nodiscard]] static PtLength from_pt(double p) { return {p}; }
    friend bool operator==(const PtLength&, const PtLength&) = default;
};

template <>
struct Cast<PtLength> {
    // Only floats count as lengths. An integer such as Value(2) is refused, which is what the
    // cases with "a length needs a unit" rely on.
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Float); }
    // Reads the float without checking the kind, so `is` must have accepted the value first.
    [[nodiscard]] static diag::HintedResult<PtLength> cast(Value v) { return PtLength{v.as_float()}; }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Length); }
};

} // namespace tessary::foundations

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;

// The double parameter is what makes this a length: dash_pattern_pt(1) gives a float value, while
// Value(1) gives an integer, which the cast refuses.
Value dash_pattern_pt(double p) { return Value(p); }

std::string fmt_pt(double p)
{
    // std::to_string writes six decimals, so 2 becomes "2.000000", loses its zeros to become "2."
    // and then loses the point. For 10 the search stops at the point, so the zero of the whole
    // part is kept.
    std::string text = std::to_string(p);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// "dot 2 | phase 0" or "error: ..." with the hints after " / ".
std::string shown(const diag::HintedResult<DashPattern<PtLength>>& r)
{
    if (!r) {
        std::string out = "error: " + r.error().message().str();
        for (const auto& hint : r.error().hints())
            out += " / " + hint.str();
        return out;
    }
    std::string out;
    // The line-width test comes first because only the other items have a length to read. Each
    // item ends with a space, so an empty pattern prints as "| phase 0".
    for (const auto& d : r->array)
        out += (d.is_line_width() ? std::string("dot") : fmt_pt(d.length->pt)) + " ";
    return out + "| phase " + fmt_pt(r->phase.pt);
}

TEST(DashPattern, Casts)
{
    // Shared by the cases that are refused outright. The names come first in this fixed order,
    // then the two other accepted kinds.
    const std::string names = "expected \"solid\", \"dotted\", \"densely-dotted\", \"loosely-dotted\", \"dashed\", "
                              "\"densely-dashed\", \"loosely-dashed\", \"dash-dotted\", \"densely-dash-dotted\", "
                              "\"loosely-dash-dotted\", array, or dictionary";
    struct Case {
        const char* name;
        Value input;
        std::string expected;
    } cases[] = {
        // Names.
        {"solid", Value("solid"), "| phase 0"},
        {"dotted", Value("dotted"), "dot 2 | phase 0"},
        {"densely dotted", Value("densely-dotted"), "dot 1 | phase 0"},
        {"dashed", Value("dashed"), "3 3 | phase 0"},
        {"loosely dashed", Value("loosely-dashed"), "3 6 | phase 0"},
        {"dash dotted", Value("dash-dotted"), "3 2 dot 2 | phase 0"},
        {"loosely dash dotted", Value("loosely-dash-dotted"), "3 4 dot 4 | phase 0"},
        // A string that names no pattern makes the string type match: no found part.
        {"capital letter", Value("Dotted"), "error: " + names},
        {"unknown name", Value("dash-dot"), "error: " + names},
        {"another kind", Value(1), "error: " + names + ", found integer"},
        // Arrays.
        {"empty array", Value(Array()), "| phase 0"},
        {"lengths and dot", Value(array_of({dash_pattern_pt(1), Value("dot")})), "1 dot | phase 0"},
        {"bad item", Value(array_of({dash_pattern_pt(1), Value(2)})),
         "error: expected \"dot\" or length, found integer / a length needs a unit - did you mean 2pt?"},
        {"bad string item", Value(array_of({Value("dots")})), "error: expected \"dot\" or length"},
        // Dictionaries.
        {"array only", Value(dict_of({{"array", Value(array_of({dash_pattern_pt(2), dash_pattern_pt(1)}))}})), "2 1 | phase 0"},
        {"array and phase", Value(dict_of({{"array", Value(array_of({dash_pattern_pt(2), dash_pattern_pt(1)}))}, {"phase", dash_pattern_pt(1)}})),
         "2 1 | phase 1"},
        {"phase only", Value(dict_of({{"phase", dash_pattern_pt(1)}})), "error: dictionary does not contain key \"array\""},
        {"array of another kind", Value(dict_of({{"array", Value(3)}})), "error: expected array, found integer"},
        {"bad item in the array before an extra key",
         Value(dict_of({{"array", Value(array_of({Value(true)}))}, {"x", Value(1)}})),
         "error: expected \"dot\" or length, found boolean"},
        {"extra key", Value(dict_of({{"array", Value(Array())}, {"phase", dash_pattern_pt(1)}, {"x", Value(1)}})),
         "error: unexpected key \"x\", valid keys are \"array\" and \"phase\""},
        {"two extra keys", Value(dict_of({{"array", Value(Array())}, {"x", Value(1)}, {"y", Value(2)}})),
         "error: unexpected keys \"x\" and \"y\", valid keys are \"array\" and \"phase\""},
        {"bad phase before the extra key", Value(dict_of({{"array", Value(Array())}, {"phase", Value(1)}, {"x", Value(1)}})),
         "error: expected length, found integer / a length needs a unit - did you mean 1pt?"},
    };
    // The dictionary rows also fix which error wins when there are several: a bad item in the
    // array or a bad phase is reported before an extra key. A single extra key gives the singular
    // wording, and two or more are listed together.
    for (const auto& c : cases)
        EXPECT_EQ(shown(dash_pattern_from_value<PtLength>(c.input)), c.expected) << c.name;
}

TEST(DashPattern, TheCallersDictionaryIsLeftAlone)
{
    Dictionary given = dict_of({{"array", Value(Array())}, {"phase", dash_pattern_pt(1)}});
    // `given` keeps a handle on the same record, so a cast that changed the dictionary would
    // either change what both see or give the value a record of its own.
    Value value(given);
    ASSERT_TRUE(dash_pattern_from_value<PtLength>(value));
    EXPECT_EQ(value.as_dict().size(), 2u);
    // The size alone would miss a cast that copied the dictionary and put equal contents back; the
    // shared record shows that nothing was written.
    EXPECT_TRUE(value.as_dict().shares_record_with(given));
}

TEST(DashPattern, AutomaticOptionalForm)
{
    using Dash = Smart<std::optional<DashPattern<PtLength>>>;
    // The type has two layers: auto is the outer state, and none is a custom value that holds an
    // empty optional. Code that reads a pattern has to check both before using it.
    EXPECT_TRUE(cast_value<Dash>(Value::auto_())->is_auto());
    EXPECT_FALSE(cast_value<Dash>(Value())->custom().has_value());
    // The name reaches the pattern cast through both layers; "dashed" stands for the two lengths 3
    // and 3.
    EXPECT_EQ(cast_value<Dash>(Value("dashed"))->custom()->array.size(), 2u);
    // The form lists the pattern's alternatives, then none, then auto.
    EXPECT_EQ(cast_value<Dash>(Value(1)).error().message(),
              "expected \"solid\", \"dotted\", \"densely-dotted\", \"loosely-dotted\", \"dashed\", \"densely-dashed\", "
              "\"loosely-dashed\", \"dash-dotted\", \"densely-dash-dotted\", \"loosely-dash-dotted\", array, "
              "dictionary, none, or auto, found integer");
    // An accepted kind that the pattern refuses keeps the pattern's own message.
    EXPECT_EQ(cast_value<Dash>(Value(Dictionary())).error().message(),
              "dictionary does not contain key \"array\"");
}

} // namespace
