// The optional form of a setting (none switches it off) and its automatic form (auto
// lets the engine choose): none and auto are told apart from each other and from a
// given value, and a failure names the target's kinds, then none, then auto.
#include "value_builders.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/none_only.hpp"
#include "tessary/foundations/values/str_pattern.hpp"
#include "tessary/foundations/values/symbol.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
using tessary::layout::Length;
using tessary::layout::Rel;

template <typename T>
std::string optional(Value v)
{
    auto r = cast_value<std::optional<T>>(std::move(v));
    if (!r)
        return "error: " + r.error().message().str();
    return r->has_value() ? "given" : "none";
}

template <typename T>
std::string automatic_optional(Value v)
{
    auto r = cast_value<Smart<std::optional<T>>>(std::move(v));
    if (!r)
        return "error: " + r.error().message().str();
    if (r->is_auto())
        return "auto";
    return r->custom().has_value() ? "given" : "none";
}

TEST(OptionalCasts, NoneAutoAndGivenValues)
{
    const Value pt = Value(Length{tessary::layout::AbsLength::pt(1), {}});
    struct Case {
        const char* name;
        std::function<std::string(Value)> cast;
        Value input;
        std::string expected;
    } cases[] = {
        // Content would take none as empty content; the optional form sees none first.
        {"content none", optional<Content>, Value(), "none"},
        {"content string", optional<Content>, Value("x"), "given"},
        {"content integer", optional<Content>, Value(5), "error: expected content or none, found integer"},
        {"content auto", optional<Content>, Value::auto_(), "error: expected content or none, found auto"},
        {"string from a symbol", optional<Str>, Value(Symbol::single("→")), "given"},
        {"pattern", optional<StrPattern>, Value(1), "error: expected string, regex, or none, found integer"},
        // The inner cast's own failure is kept, not the list of kinds.
        {"positive count zero", optional<PositiveCount>, Value(0), "error: number must be positive"},
        {"positive count none", optional<PositiveCount>, Value(), "none"},
        {"point of one item", optional<Axes<Rel>>, Value(array_of({pt})), "error: array must contain exactly two items"},
        {"point none", optional<Axes<Rel>>, Value(), "none"},
        {"end index", optional<std::int64_t>, Value(1.5), "error: expected integer or none, found float"},
        {"automatic alignment", optional<Smart<tessary::layout::Alignment>>, Value::auto_(), "given"},
        {"automatic alignment length", optional<Smart<tessary::layout::Alignment>>, pt,
         "error: expected alignment, auto, or none, found length"},

        // The automatic optional form: auto first, then none, then the target.
        {"auto", automatic_optional<Content>, Value::auto_(), "auto"},
        {"none", automatic_optional<Content>, Value(), "none"},
        {"given", automatic_optional<Content>, Value("x"), "given"},
        {"other kind", automatic_optional<Content>, Value(1), "error: expected content, none, or auto, found integer"},
        {"inner failure", automatic_optional<PositiveCount>, Value(0), "error: number must be positive"},
        {"point", automatic_optional<Axes<Rel>>, pt, "error: expected array, none, or auto, found length"},
        {"nothing but none or auto", [](Value v) {
             auto r = cast_value<Smart<NoneOnly>>(std::move(v));
             return r ? std::string(r->is_auto() ? "auto" : "none") : "error: " + r.error().message().str();
         },
         pt, "error: expected none or auto, found length"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.cast(c.input), c.expected) << c.name;
}

} // namespace
