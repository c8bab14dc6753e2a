// sessions_summary.cpp - today's session totals of a book written as JSON text.
#include "folvane/records/sessions_summary.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

std::string sessions_summary_to_json(std::int64_t total_pomodoros, std::int64_t total_words_written)
{
    return write_json(SessionsSummary{total_pomodoros, total_words_written});
}

} // namespace folvane::records
