// window_size.hpp - the size a window opens at on a given screen.
#pragma once

#include "platform/shell/context.hpp"

namespace platform::shell {

struct WindowSize {
    int width = 0, height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The configured size, made no larger than the screen's work area (the screen less its
// panels) so that the whole window is visible at its first opening. The minimum size
// still holds: a window never opens smaller than it may be made. A work area of zero
// width or height (none known) leaves the configured size.
[[nodiscard]] inline WindowSize first_window_size(const WindowConfig& config, WindowSize work_area)
{
    auto fit = [](int wanted, int room, int least) {
        if (room > 0 && wanted > room)
            wanted = room;
        return wanted < least ? least : wanted;
    };
    return {fit(config.width, work_area.width, config.min_width), fit(config.height, work_area.height, config.min_height)};
}

} // namespace platform::shell
