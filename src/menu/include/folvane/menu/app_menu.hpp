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

// A complete new menu bar; nothing is installed.
[[nodiscard]] platform::shell::MenuBar build_app_menu(const MenuLabels& labels, const MenuChecks& checks,
                                                      std::span<const RecentBook> recent);

// The setup step's part: registers MenuState, installs the first menu bar and the
// menu-event handler. Fails with the shell's error when the menu cannot be installed.
[[nodiscard]] std::expected<void, std::string> install_app_menu(const platform::shell::AppHandle& app);

// "quit" asks the window "main" to close; every other id goes to the page as "menu-action".
void on_menu_event(const platform::shell::AppHandle& app, std::string_view id);
bool handle_quit_menu_item(const platform::shell::AppHandle& app, std::string_view id);

[[nodiscard]] std::expected<void, std::string> rebuild_recent_menu(const platform::shell::AppHandle& app,
                                                                   std::vector<RecentBook> recent);
[[nodiscard]] std::expected<void, std::string> apply_menu_locale(const platform::shell::AppHandle& app,
                                                                 MenuLabels labels);

// refresh_recent_books, set_menu_checkbox and set_menu_locale.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::menu
