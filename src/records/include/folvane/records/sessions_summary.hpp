// sessions_summary.hpp - today's writing sessions of a book, summed.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <cstdint>
#include <string>

namespace folvane::records {

struct SessionsSummary {
    std::int64_t total_pomodoros = 0;
    std::int64_t total_words_written = 0;

    friend bool operator==(const SessionsSummary&, const SessionsSummary&) = default;
};

template <>
struct RecordFields<SessionsSummary> {
    static constexpr std::string_view name = "SessionsSummary";
    static constexpr auto fields = std::make_tuple(field("total_pomodoros", &SessionsSummary::total_pomodoros),
                                                   field("total_words_written",
                                                         &SessionsSummary::total_words_written));
};

// The complete compact JSON text of a SessionsSummary.
[[nodiscard]] std::string sessions_summary_to_json(std::int64_t total_pomodoros, std::int64_t total_words_written);

} // namespace folvane::records
