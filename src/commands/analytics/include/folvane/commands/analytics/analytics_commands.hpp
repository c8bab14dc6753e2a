// analytics_commands.hpp - the usage-event opt-in and track_event.
//
// The opt-in is the setting `analytics_enabled`; only the exact text "1" is "on".
// track_event posts an allow-listed event in the background while the opt-in is on
// and answers null at once either way, so the caller cannot tell whether anything
// was sent.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::analytics {

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::analytics
