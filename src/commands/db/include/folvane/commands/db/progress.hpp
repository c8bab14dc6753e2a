// progress.hpp - the writer's progress: words of a day, the day streak, writing sessions.
//
// The daily word counts are written by the section save; here they are only read. The
// streak counts back from `today` itself: each consecutive calendar day whose count
// reached the goal adds one, and the first day below the goal or without a row ends
// it. Days after `today` are passed over. Sessions are logged as given and summed over
// one local day by comparing their start texts with the day's bounds, both inclusive.
#pragma once

#include "folvane/lib/command.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folvane::commands::db {

// A "%Y-%m-%d" day, or the date parser's message: "input is out of range", "input
// contains invalid characters", "premature end of input" or "trailing input".
[[nodiscard]] std::expected<std::chrono::year_month_day, std::string> parse_day(std::string_view text);

// One daily_progress row as read: its day text and word count, or why it could not be
// read. A row that failed is an error only when the walk reaches it.
using DayRow = std::expected<std::pair<std::string, std::int64_t>, std::string>;

// The streak over rows newest first. A goal of 0 or less is 0 without looking at
// anything; otherwise `today` and every row the walk reaches must read and parse.
[[nodiscard]] std::expected<std::int64_t, std::string> streak_days(const std::vector<DayRow>& rows_newest_first,
                                                                   std::string_view today, std::int64_t daily_goal);

// get_today_words, get_streak, log_writing_session, get_today_sessions_summary.
[[nodiscard]] std::span<const lib::CommandSpec> progress_commands();

} // namespace folvane::commands::db
