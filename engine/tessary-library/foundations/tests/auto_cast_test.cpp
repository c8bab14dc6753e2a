// The automatic (auto or a value) casts of the library whose target types exist, each
// given auto, an accepted value, a value its inner cast refuses and a value of another
// kind. Accepted values show as "ok"; auto shows as "auto".
#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/none_only.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace tessary::foundations;
using tessary::layout::Ratio;

template <typename T>
std::string outcome(Value v)
{
    auto r = cast_value<Smart<T>>(std::move(v));
    if (!r)
        return "error: " + r.error().message().str();
    return r->is_auto() ? "auto" : "ok";
}

Array pair_of(Value a, Value b)
{
    Array out;
    out.push(std::move(a));
    out.push(std::move(b));
    return out;
}

TEST(AutomaticCasts, RowsWhoseTypesExist)
{
    struct Case {
        const char* row;  // the target and a parameter it serves
        std::function<std::string(Value)> cast;
        Value input;
        std::string expected;
    } cases[] = {
        {"or none (cjk-latin-spacing)", outcome<NoneOnly>, Value::auto_(), "auto"},
        {"or none (cjk-latin-spacing)", outcome<NoneOnly>, Value(), "ok"},
        {"or none (cjk-latin-spacing)", outcome<NoneOnly>, Value(1), "error: expected none or auto, found integer"},

        {"positive count (heading level)", outcome<PositiveCount>, Value(2), "ok"},
        {"positive count (heading level)", outcome<PositiveCount>, Value(0), "error: number must be positive"},
        {"positive count (heading level)", outcome<PositiveCount>, Value("1"),
         "error: expected integer or auto, found string"},

        {"boolean (hyphenate)", outcome<bool>, Value(true), "ok"},
        {"boolean (hyphenate)", outcome<bool>, Value(), "error: expected boolean or auto, found none"},

        {"non-negative index (table.cell x)", outcome<std::uint64_t>, Value(0), "ok"},
        {"non-negative index (table.cell x)", outcome<std::uint64_t>, Value(-1),
         "error: number must be at least zero"},
        {"non-negative index (table.cell x)", outcome<std::uint64_t>, Value(1.5),
         "error: expected integer or auto, found float"},

        {"integer (datetime.today offset)", outcome<std::int64_t>, Value(-5), "ok"},
        {"integer (datetime.today offset)", outcome<std::int64_t>, Value::auto_(), "auto"},
        {"integer (datetime.today offset)", outcome<std::int64_t>, Value(1.0),
         "error: expected integer or auto, found float"},

        {"pair of ratios (focal-center)", outcome<Axes<Ratio>>, Value(pair_of(Value(Ratio{0.5}), Value(Ratio{1}))),
         "ok"},
        {"pair of ratios (focal-center)", outcome<Axes<Ratio>>, Value(pair_of(Value(Ratio{0.5}), Value(1))),
         "error: expected ratio, found integer"},
        {"pair of ratios (focal-center)", outcome<Axes<Ratio>>, Value(Ratio{0.5}),
         "error: expected array or auto, found ratio"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cast(c.input), c.expected) << c.row;
}

} // namespace
