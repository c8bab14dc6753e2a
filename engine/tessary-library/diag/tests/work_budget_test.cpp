// A compilation's budget: each bound, once passed, stops it at the step that passed it.
#include "tessary/diag/work_budget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tessary::diag {
namespace {

const syntax::Span here = syntax::Span::from_raw(41);
const syntax::Span there = syntax::Span::from_raw(42);

// The error a charge threw, or none.
template <class Charge>
std::optional<SourceDiagnostic> stopped(Charge&& charge)
{
    try {
        charge();
    } catch (const WorkLimitReached& limit) {
        return limit.diagnostic();
    }
    return std::nullopt;
}

TEST(WorkBudget, StepsAndPluginInstructionsShareOneBound)
{
    WorkBudget budget({.steps = 1000, .plugin_bytes = 1 << 20, .memory_growth = std::uint64_t{1} << 40});
    EXPECT_FALSE(stopped([&] { budget.charge_steps(999, here); }));
    EXPECT_FALSE(stopped([&] { budget.charge_instructions(plugin_instructions_per_step, here); })); // at the bound
    EXPECT_EQ(budget.steps_taken(), 1000u);
    const auto past = stopped([&] { budget.charge_instructions(1, there); }); // one instruction is a step
    ASSERT_TRUE(past);
    EXPECT_EQ(past->span, there);
    EXPECT_EQ(past->message.view(), "the document's code and plugins ran more than 1000 steps");
    ASSERT_EQ(past->hints.size(), 1u);
    // Every later charge stops as well, wherever it comes from.
    EXPECT_TRUE(stopped([&] { budget.charge_steps(1, here); }));
}

TEST(WorkBudget, PluginBytesAndTheHeapAreBounded)
{
    WorkBudget plugins({.steps = 1u << 30, .plugin_bytes = 1000, .memory_growth = std::uint64_t{1} << 40});
    EXPECT_FALSE(stopped([&] { plugins.charge_plugin_bytes(1000, here); }));
    const auto past = stopped([&] { plugins.charge_plugin_bytes(1, there); });
    ASSERT_TRUE(past);
    EXPECT_EQ(past->span, there);
    EXPECT_EQ(past->message.view(), "plugins handed the document more than 0 MiB of results and memory");

    // Resident memory is looked at every memory_check_steps steps.
    WorkBudget heap({.steps = 1u << 30, .plugin_bytes = 1u << 30, .memory_growth = 8u << 20});
    std::vector<std::unique_ptr<char[]>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<char[]>(4u << 20));
        std::fill_n(held.back().get(), 4u << 20, char{1}); // resident, page by page
    }
    EXPECT_FALSE(stopped([&] { heap.charge_steps(memory_check_steps - 1, here); })) << "no look yet";
    const auto grown = stopped([&] { heap.charge_steps(1, there); });
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->span, there);
    EXPECT_EQ(grown->message.view(), "the document needs more than 8 MiB of memory");
}

} // namespace
} // namespace tessary::diag
