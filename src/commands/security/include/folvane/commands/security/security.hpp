// security.hpp - the password locks of the application and of single books, and
// journal books (password-guarded diaries of one section a day).
//
// Application lock: its salt and hash live in the settings app_lock_salt and
// app_lock_hash (empty: no password); a password is set when the hash is not empty.
// Book lock: the book row's lock_salt and lock_hash (NULL or empty: none). Checks of
// either count failures under the lockout rules (lockout.hpp). Changing or removing a
// password that is set needs the current one (currentPassword), and a wrong current
// password counts as a failed check. Salt and hash of a pair are written together.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>
#include <string_view>

namespace folvane::commands::security {

inline constexpr std::string_view current_password_required = "The current password is required";
inline constexpr std::string_view current_password_wrong = "The current password is wrong";

// get_app_lock_status, set_app_password, verify_app_password.
[[nodiscard]] std::span<const lib::CommandSpec> app_lock_commands();

// set_book_password, verify_book_password, get_book_lock_status.
[[nodiscard]] std::span<const lib::CommandSpec> book_lock_commands();

// create_journal_book, ensure_journal_today.
[[nodiscard]] std::span<const lib::CommandSpec> journal_commands();

} // namespace folvane::commands::security
