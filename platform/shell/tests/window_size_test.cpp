/*
 * Checks, case by case, how the first window size is derived from the configured size, the minimum
 * and the screen's work area, each side on its own.
 */
#include "platform/shell/window_size.hpp"

#include <gtest/gtest.h>

using platform::shell::first_window_size;
using platform::shell::WindowConfig;
using platform::shell::WindowSize;

TEST(WindowSize, TheFirstSizeFitsTheWorkArea)
{
    const WindowConfig main{.width = 1400, .height = 900, .min_width = 600, .min_height = 500};
    const struct {
        const char* screen;
        // The minimum wins over the area: 500x400 gives 600x500, larger than the screen. A 0x0
        // area is not clamped to, or it would give 600x500 as well.
        WindowSize area, expected;
    } cases[] = {
        {"a large screen keeps the configured size", {2560, 1400}, {1400, 900}},
        {"a small screen clamps both sides", {1280, 800}, {1280, 800}},
        {"a screen with a panel clamps the height only", {1920, 860}, {1400, 860}},
        {"a narrow screen clamps the width only", {1366, 1000}, {1366, 900}},
        {"a tiny screen never goes below the minimum", {500, 400}, {600, 500}},
        {"an unknown work area leaves the configured size", {0, 0}, {1400, 900}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(first_window_size(main, c.area), c.expected) << c.screen;
}
