/*
 * Checks that timing records nothing while off, and start and end events in order while on. The
 * switch and the event lists are global, so both tests set the switch and drain old events first.
 */
#include "tessary/utils/timing_scopes.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace tessary::utils;

TEST(TimingScopes, OffRecordsNothing)
{
    set_timing_enabled(false);
    (void)take_timing_events();
    {
        auto scope = timing_scope_if_enabled("parse");
        EXPECT_FALSE(scope.has_value());
    }
    EXPECT_TRUE(take_timing_events().empty());
}

TEST(TimingScopes, StartAndEndPairPerThread)
{
    set_timing_enabled(true);
    (void)take_timing_events();
    std::uint64_t first = 0, second = 0;
    {
        auto scope = timing_scope_if_enabled("create source", 42u);
        first = scope->thread();
        // The temporary scope closes within the thread, and join waits for it, so the inner pair
        // falls between the outer start and end.
        std::thread([&] { second = timing_scope_start("eval", std::nullopt).thread(); }).join();
    }
    set_timing_enabled(false);
    auto events = take_timing_events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_NE(first, second);
    EXPECT_GE(first, 1u);
    EXPECT_STREQ(events[0].name, "create source");
    EXPECT_EQ(events[0].kind, TimingEventKind::Start);
    EXPECT_EQ(events[0].span, 42u);
    EXPECT_EQ(events[1].span, std::nullopt) << "a scope without span records none";
    EXPECT_EQ(events[2].span, std::nullopt);
    EXPECT_EQ(events[3].kind, TimingEventKind::End);
    EXPECT_EQ(events[3].thread, first);
    // Not strictly less, as both events may fall in one clock tick.
    EXPECT_LE(events[0].timestamp, events[3].timestamp);
}
