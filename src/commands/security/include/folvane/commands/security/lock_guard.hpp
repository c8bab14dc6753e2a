// lock_guard.hpp - the application lock and the book locks, held for every command.
//
// While the application is locked (a password is set and was not given in this run),
// every command is refused with app_locked_text but the few that the lock screen needs
// and that touch none of the writer's data. While a book is locked (it has a password
// that was not given in this run), every command that names the book, one of its
// nodes or lore items, or a file among its backups is refused with the book's
// book_locked_text: its text, outline, lore, covers, settings, backups, exports and
// copies stay out of reach, and nothing of it changes. Only the lock commands, its
// word count and its restore from the trash reach a locked book; the book reads
// (get_book, get_books, get_last_opened_book) list it with its texts left out.
//
// Each command of the program has one rule here; a command without one is refused
// while the application is locked, and make_application checks that none lacks one.
#pragma once

#include "folvane/lib/command.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::security {

inline constexpr std::string_view app_locked_text = "Folvane is locked: enter your password to continue";

// "The book "Night Train" is locked: enter its password to open it"
[[nodiscard]] std::string book_locked_text(std::string_view title);

// The dispatcher's guard: the refusal of a call that a lock holds, else nothing. While
// the database is not ready nothing can be known of the locks, and every command but
// those the lock screen needs is refused with "database not initialized".
[[nodiscard]] std::optional<std::string> refuse_while_locked(const lib::CommandSpec& spec, const lib::Json& args,
                                                             const platform::shell::AppHandle& app);

// Whether the command has a rule.
[[nodiscard]] bool has_lock_rule(std::string_view command);

// Whether the application is locked: its password is set and was not given in this run.
[[nodiscard]] std::expected<bool, std::string> app_locked(const platform::sql::Pool& pool,
                                                          const lib::LockoutState& state);

} // namespace folvane::commands::security
