// settings.hpp - application settings by key, and a book's own settings fields.
//
// Values are stored exactly as sent. The keys of the locks ("app_lock_" or "book_lock_"
// followed by anything) are refused by get_setting and save_setting alike: the lock
// commands alone read and write them, so the page can neither learn the password hash
// nor replace it, nor end a lockout.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::db {

[[nodiscard]] bool is_app_lock_key(std::string_view key);
// "The setting \"<key>\" belongs to the application lock" (or "to a book's lock")
[[nodiscard]] std::string app_lock_key_refused(std::string_view key);

// get_setting, save_setting, save_book_settings.
[[nodiscard]] std::span<const lib::CommandSpec> settings_commands();

} // namespace folvane::commands::db
