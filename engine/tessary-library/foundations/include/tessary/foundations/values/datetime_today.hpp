// datetime_today.hpp - the date of today, from an instant of the system clock.
//
// Apart from the datetime type so that the clock's header stays out of every file that
// holds a value.
#pragma once

#include "tessary/foundations/values/datetime.hpp"

#include <chrono>
#include <cstdint>
#include <optional>

namespace tessary::foundations {

// The calendar date at a UTC instant shifted by an offset in hours; none when the
// shift or the date leaves the representable range.
[[nodiscard]] std::optional<Datetime> host_today(std::chrono::system_clock::time_point instant,
                                                 std::optional<std::int64_t> offset_hours);

} // namespace tessary::foundations
