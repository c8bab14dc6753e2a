// default_settings.cpp - the settings rows seeded at every start, each inserted only
// where it is missing, so a value the user changed is never reset.

#include "folvane/commands/db/default_settings.hpp"

namespace folvane::commands::db {

std::span<const DefaultSetting> default_settings()
{
    static constexpr DefaultSetting list[] = {
        {"last_opened_book", ""},
        {"auto_resume", "1"},
        {"claude_model", ""},
        {"gemini_model", ""},
        {"openai_model", ""},
        // The base address that the Ollama commands take: the local machine, its port.
        {"ollama_url", "http://localhost:11434"},
        {"ollama_model", ""},
        {"app_lock_hash", ""},
        {"app_lock_salt", ""},
        {"pomodoro_work_duration", "25"},
        {"pomodoro_break_duration", "5"},
        {"pomodoro_long_break", "15"},
        {"pomodoro_auto_start_break", "1"},
        {"pomodoro_sound_notification", "1"},
        {"pomodoro_system_notification", "1"},
    };
    return list;
}

void seed_default_settings(platform::sql::Connection& connection)
{
    for (const auto& setting : default_settings()) {
        // Ignored by design: a missing setting only stays absent.
        static_cast<void>(connection.execute("INSERT OR IGNORE INTO settings (key, value) VALUES (?, ?)",
                                       {setting.key, setting.value}));
    }
}

} // namespace folvane::commands::db
