// menu.hpp - the model of a native menu bar, independent of the toolkit that shows it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::shell {

struct MenuItem {
    enum class Kind { Item, Check, Separator, Submenu, Standard };
    // The shell's ready-made entries: they bring their own text, shortcut and action.
    enum class Role { None, Cut, Copy, Paste, SelectAll };

    Kind kind = Kind::Item;
    std::string id;                  // reported by menu events; empty for separators
    std::string label;               // with "&" marking the mnemonic, as written
    std::optional<std::string> accelerator; // "CmdOrCtrl+Shift+S" and the like
    bool enabled = true;
    bool checked = false;            // check items only
    std::vector<MenuItem> children;  // submenus only
    Role role = Role::None;          // standard entries only

    static MenuItem item(std::string id, std::string label, std::optional<std::string> accel = {},
                         bool enabled = true);
    static MenuItem check(std::string id, std::string label, bool checked,
                          std::optional<std::string> accel = {});
    static MenuItem separator();
    static MenuItem standard(Role role);
    static MenuItem submenu(std::string id, std::string label, std::vector<MenuItem> children);
};

struct MenuBar {
    std::vector<MenuItem> menus; // top-level submenus, left to right

    [[nodiscard]] const MenuItem* find(std::string_view id) const;
    MenuItem* find(std::string_view id);
};

// Turns "CmdOrCtrl+Shift+S" into the toolkit's accelerator text "<Control><Shift>s".
// Returns nothing when a part is not understood.
[[nodiscard]] std::optional<std::string> accelerator_to_gtk(std::string_view accelerator);

// Turns a label with "&" mnemonics ("&File", "Save && Close") into the toolkit's form
// with "_" ("_File", "Save & Close"); a "_" of the label stays a plain underscore.
[[nodiscard]] std::string mnemonic_to_gtk(std::string_view label);

} // namespace platform::shell
