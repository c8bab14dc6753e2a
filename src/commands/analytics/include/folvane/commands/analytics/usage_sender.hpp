// usage_sender.hpp - posting usage events in the background.
//
// A usage event must never delay or fail what the writer is doing: the post runs on
// the runtime's blocking pool, bounded to 5 seconds, and its outcome is dropped
// unread. At most `max_usage_events_in_flight` posts run at once; an event beyond that
// is dropped rather than queued, so that an unreachable service cannot tie up the
// threads that commands need.
#pragma once

#include "platform/runtime/runtime.hpp"
#include "platform/shell/json.hpp"

#include <cstddef>

namespace folvane::commands::analytics {

inline constexpr std::size_t max_usage_events_in_flight = 4;

// Starts the post of `event` and returns at once; false when it was dropped.
bool post_usage_event(platform::runtime::Runtime& runtime, platform::shell::Json event);

} // namespace folvane::commands::analytics
