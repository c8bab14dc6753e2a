// A compilation's budget: each bound, once passed, stops it at the step that passed it.
#include "tessary/diag/work_budget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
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

// A stand-in for the process's resident memory, and how often the budget read it.
std::atomic<std::uint64_t> probed_memory{0};
std::atomic<int> memory_looks{0};
std::uint64_t probe_memory() noexcept
{
    memory_looks.fetch_add(1);
    return probed_memory.load();
}

TEST(WorkBudget, PluginBytesAndMemoryAreBounded)
{
    WorkBudget plugins({.steps = 1u << 30, .plugin_bytes = 1000, .memory_growth = std::uint64_t{1} << 40});
    EXPECT_FALSE(stopped([&] { plugins.charge_plugin_bytes(1000, here); }));
    const auto past = stopped([&] { plugins.charge_plugin_bytes(1, there); });
    ASSERT_TRUE(past);
    EXPECT_EQ(past->span, there);
    EXPECT_EQ(past->message.view(), "plugins handed the document more than 0 MiB of results and memory");

    // The memory is looked at every memory_check_steps steps and every
    // memory_check_plugin_bytes bytes plugins handed over, not at every call.
    probed_memory = 100u << 20;
    memory_looks = 0;
    WorkBudget heap({.steps = 1u << 30, .plugin_bytes = 1u << 30, .memory_growth = 8u << 20}, &probe_memory);
    EXPECT_EQ(memory_looks, 1) << "where it starts";
    probed_memory += 9u << 20;
    EXPECT_FALSE(stopped([&] { heap.charge_steps(memory_check_steps - 1, here); })) << "no look yet";
    for (std::uint64_t i = 1; i < memory_check_plugin_bytes / 4096; ++i)
        ASSERT_FALSE(stopped([&] { heap.charge_plugin_bytes(4096, here); })) << "no look yet";
    EXPECT_EQ(memory_looks, 1);
    const auto grown = stopped([&] { heap.charge_plugin_bytes(4096, there); });
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->span, there);
    EXPECT_EQ(grown->message.view(), "the program's memory grew by more than 8 MiB while the document was compiled");
    EXPECT_EQ(memory_looks, 2);
    EXPECT_TRUE(stopped([&] { heap.charge_steps(1, there); })) << "a step that completes a round of steps looks too";
}

// The bound measures the process, not the compilation: memory another thread holds from
// after the budget began counts against it, and memory held before does not.
TEST(WorkBudget, TheMemoryBoundCountsWhatTheWholeProcessGrew)
{
    constexpr std::size_t block = 4u << 20;
    const auto hold = [](std::vector<std::unique_ptr<char[]>>& held, int blocks) {
        std::thread([&] {
            for (int i = 0; i < blocks; ++i) {
                held.push_back(std::make_unique<char[]>(block));
                std::fill_n(held.back().get(), block, char{1}); // resident, page by page
            }
        }).join();
    };
    std::vector<std::unique_ptr<char[]>> before;
    hold(before, 4);
    WorkBudget budget({.steps = 1u << 30, .plugin_bytes = 1u << 30, .memory_growth = 8u << 20});
    EXPECT_FALSE(stopped([&] { budget.charge_steps(memory_check_steps, here); })) << "held before it began";
    std::vector<std::unique_ptr<char[]>> beside;
    hold(beside, 4);
    const auto grown = stopped([&] { budget.charge_steps(memory_check_steps, there); });
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->message.view(), "the program's memory grew by more than 8 MiB while the document was compiled");
}

} // namespace
} // namespace tessary::diag
