// app_menu.hpp - the program's menu bar: its entries, labels and the rebuilds.
#pragma once

#include "folvane/lib/command.hpp"
#include "folvane/menu/menu_state.hpp"
#include "platform/shell/menu.hpp"

#include <expected>
#include <span>

namespace folvane::menu {

// The built-in English label of every key the menu bar uses.
[[nodiscard]] const MenuLabels& default_menu_labels();

// The label map's text for `key`, even when empty; else the default; else the key.
[[nodiscard]] std::string menu_label(const MenuLabels& labels, std::string_view key);

// A complete new menu bar; nothing is installed. While the application is `locked`,
// every entry that reaches a book or the writer's data is disabled and Open Recent
// names no book: only Quit, the zoom and the standard editing entries (for the
// password field) stay enabled.
[[nodiscard]] platform::shell::MenuBar build_app_menu(const MenuLabels& labels, const MenuChecks& checks,
                                                      std::span<const RecentBook> recent, bool locked = false);

// Whether the entry `id` may be chosen while the application is locked.
[[nodiscard]] bool served_while_locked(std::string_view id);

// The setup step's part: registers MenuState, installs the first menu bar and the
// menu-event handler. Fails with the shell's error when the menu cannot be installed.
[[nodiscard]] std::expected<void, std::string> install_app_menu(const platform::shell::AppHandle& app);

// "quit" asks the window "main" to close; every other id goes to the page as "menu-action",
// but for those refused while the application is locked.
void on_menu_event(const platform::shell::AppHandle& app, std::string_view id);
bool handle_quit_menu_item(const platform::shell::AppHandle& app, std::string_view id);

[[nodiscard]] std::expected<void, std::string> rebuild_recent_menu(const platform::shell::AppHandle& app,
                                                                   std::vector<RecentBook> recent);
[[nodiscard]] std::expected<void, std::string> apply_menu_locale(const platform::shell::AppHandle& app,
                                                                 MenuLabels labels);
// Rebuilds the menu bar when the application's lock changed. The bar starts locked, until
// the lock is known; nothing happens where no menu bar was installed.
void apply_menu_lock(const platform::shell::AppHandle& app, bool locked);

// refresh_recent_books, set_menu_checkbox and set_menu_locale.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::menu
