// Deep recursion on a small thread through fresh stack segments: results and exceptions
// come back through every segment, and the thread's limit is restored afterwards.
#include "platform/runtime/stack_growth.hpp"
#include "platform/runtime/thread.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

using namespace platform::runtime;

namespace {

constexpr std::size_t small_stack = 256 * 1024;

struct DeepFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each level takes about 4 KiB of stack and makes its next call through maybe_grow, as
// the evaluator makes every call; at the bottom it throws when asked. The result is
// move-only, so it must be moved out of each segment.
std::unique_ptr<std::size_t> descend(std::size_t depth, bool fail_at_bottom)
{
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth == 0) {
        if (fail_at_bottom)
            throw DeepFault("fault at the bottom");
        return std::make_unique<std::size_t>(0);
    }
    auto below = maybe_grow([&] { return descend(depth - 1, fail_at_bottom); });
    return std::make_unique<std::size_t>(*below + 1 + (frame[0] & 0));
}

// Runs `fn` on a thread with a small stack and hands back what it reported.
template <class F>
void on_small_thread(F fn)
{
    auto started = run_on_thread_with_stack("stack-growth", small_stack, std::move(fn));
    ASSERT_TRUE(started.has_value()) << started.error();
}

} // namespace

TEST(StackGrowth, RedZoneDecidesWhereACallRuns)
{
    const struct {
        std::optional<std::size_t> headroom;
        bool fresh;
    } cases[] = {
        {std::nullopt, true},            // no limit known: always a segment
        {0, true},
        {stack_red_zone - 1, true},
        {stack_red_zone, false},         // exactly the red zone: stays
        {stack_segment_size, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needs_fresh_stack(c.headroom), c.fresh) << c.headroom.value_or(-1);
}

TEST(StackGrowth, SegmentHasItsOwnLimitAndTheOldOneReturns)
{
    on_small_thread([] {
        const auto before = stack_headroom();
        ASSERT_TRUE(before.has_value());
        EXPECT_LT(*before, small_stack);
        std::optional<std::size_t> inside;
        run_on_fresh_stack(stack_segment_size, [&] { inside = stack_headroom(); });
        ASSERT_TRUE(inside.has_value());
        EXPECT_GT(*inside, stack_segment_size - 64 * 1024);
        EXPECT_LE(*inside, stack_segment_size);
        EXPECT_EQ(stack_headroom(), before);
    });
}

TEST(StackGrowth, DeepRecursionOnASmallThreadSpansSeveralSegments)
{
    // 2000 levels of 4 KiB are about 8 MiB: 32 times the thread's stack, four segments.
    on_small_thread([] {
        const auto before = stack_headroom();
        auto levels = descend(2000, false);
        EXPECT_EQ(*levels, 2000u);
        EXPECT_EQ(stack_headroom(), before);
    });
}

TEST(StackGrowth, ExceptionThrownDeepInsideCrossesEverySegment)
{
    on_small_thread([] {
        const auto before = stack_headroom();
        try {
            (void)descend(2000, true);
            ADD_FAILURE() << "the fault did not come back";
        } catch (const DeepFault& fault) {
            EXPECT_STREQ(fault.what(), "fault at the bottom");
        }
        EXPECT_EQ(stack_headroom(), before);
        // The thread is whole again: another deep descent works.
        EXPECT_EQ(*descend(2000, false), 2000u);
    });
}

TEST(StackGrowth, SegmentThatCannotBeMadeFailsBeforeAnythingRuns)
{
    bool ran = false;
    const auto before = stack_headroom();
    try {
        run_on_fresh_stack(std::size_t{1} << 40, [&] { ran = true; });
        ADD_FAILURE() << "a 1 TiB segment was made";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("cannot allocate a stack segment"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(stack_headroom(), before);
}
