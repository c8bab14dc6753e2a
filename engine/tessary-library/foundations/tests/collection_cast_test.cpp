// Collections converted item by item (arrays of one type, lent lists, per-cell settings):
// the results in order, or the first failing item's error alone.
#include "value_builders.hpp"

#include "tessary/foundations/casts/array_list_cast.hpp"
#include "tessary/foundations/calls/eval.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/elements/per_cell.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
using tessary::layout::Alignment;
using tessary::layout::HAlignment;

std::string joined(const std::vector<std::int64_t>& items)
{
    std::string out;
    for (auto i : items)
        out += (out.empty() ? "" : " ") + std::to_string(i);
    return out;
}

TEST(CollectCast, ResultsInOrderOrTheFirstFailureAlone)
{
    struct Case {
        const char* name;
        Value input;
        std::string expected;  // the items, or "error: " and the message
    } cases[] = {
        {"in order", Value(array_of({3, 1, 2})), "3 1 2"},
        {"empty", Value(Array()), ""},
        {"first item fails", Value(array_of({"a", 1})), "error: expected integer, found string"},
        // The later failure is hidden behind the first one.
        {"only the first failure", Value(array_of({1, 2.5, "c"})), "error: expected integer, found float"},
        {"not an array", Value(1), "error: expected array, found integer"},
        {"a symbol is not an array", Value(Symbol::single("x")), "error: expected array, found symbol"},
    };
    for (auto& c : cases) {
        auto r = cast_list<std::int64_t>(c.input);
        EXPECT_EQ(r ? joined(*r) : "error: " + r.error().message().str(), c.expected) << c.name;
    }
}

TEST(CollectCast, StopsAtTheFailingItemAndLeavesASharedArrayIntact)
{
    Array shared = array_of({1, 2, -3, 4, 5});
    std::vector<std::int64_t> visited;
    auto step = [&](Value item) -> tessary::diag::HintedResult<std::uint64_t> {
        visited.push_back(item.as_int());
        return cast_value<std::uint64_t>(std::move(item));
    };
    auto r = collect_cast(shared, step);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "number must be at least zero");
    EXPECT_EQ(joined(visited), "1 2 -3");
    EXPECT_EQ(shared.size(), 5u);
    EXPECT_EQ(shared.items()[2].as_int(), -3);

    // A lent list is read, not taken.
    const std::vector<std::int64_t> offsets{0, 1, 2};
    auto doubled = collect_cast(offsets, [](std::int64_t i) -> std::expected<std::int64_t, std::string> {
        return 2 * i;
    });
    ASSERT_TRUE(doubled);
    EXPECT_EQ(joined(*doubled), "0 2 4");
}

TEST(PerCell, AlignTakesOneValueAListOrAFunction)
{
    const Value left = alignment_value(Alignment::horizontal(HAlignment::Left));
    const Value center = alignment_value(Alignment::horizontal(HAlignment::Center));
    auto form = [](Value v) -> std::string {
        auto r = cast_value<CellAlign>(std::move(v));
        if (!r)
            return "error: " + r.error().message().str();
        if (const auto* one = r->single())
            return one->is_auto() ? "single auto" : "single " + one->custom().repr();
        if (const auto* list = r->list()) {
            std::string out = "list";
            for (const auto& item : *list)
                out += " " + (item.is_auto() ? std::string("auto") : item.custom().repr());
            return out;
        }
        return "function";
    };
    struct Case {
        const char* name;
        Value input;
        std::string expected;
    } cases[] = {
        {"one alignment", left, "single left"},
        {"auto", Value::auto_(), "single auto"},
        {"per column", Value(array_of({left, Value::auto_(), center})), "list left auto center"},
        {"no columns", Value(Array()), "list"},
        {"function of the cell", Value(Func(eval_function)), "function"},
        // A list item keeps its own failure, which does not name array or function.
        {"bad column", Value(array_of({left, 1})), "error: expected alignment or auto, found integer"},
        {"length", Value(tessary::layout::Length{}), "error: expected alignment, auto, array, or function, found length"},
        // A type is not taken as its constructor here.
        {"type", Value(Type{&kind_type(ValueKind::Str)}),
         "error: expected alignment, auto, array, or function, found type"},
    };
    for (auto& c : cases)
        EXPECT_EQ(form(c.input), c.expected) << c.name;
}

} // namespace
