// gtk_menu.hpp - a GtkMenuBar built from the toolkit-free menu model.
#pragma once

#include "gobject_ptr.hpp"
#include "platform/shell/menu.hpp"

#include <gtk/gtk.h>

#include <expected>
#include <string>
#include <unordered_map>

namespace platform::shell::gtk {

// Every accelerator of the model is one the toolkit understands.
[[nodiscard]] std::expected<void, std::string> check_menu(const MenuBar& menu);

struct BuiltMenu {
    GtkWidget* bar = nullptr;          // floating until packed into a container
    GObjectPtr<GtkAccelGroup> accels;  // to add to the window
    std::unordered_map<std::string, GtkWidget*> items; // by id, items with an id only
    std::unordered_map<std::string, gulong> activate_handlers;
};

// The id of a built item, as given to `on_activate(GtkMenuItem*, gpointer data)`.
[[nodiscard]] const char* menu_item_id(GtkMenuItem* item);
// The web view's editing command of a ready-made entry (cut, copy, paste, select all).
[[nodiscard]] const char* standard_editing_command(GtkMenuItem* item);

// Builds the bar; `menu` must have passed check_menu(). Items with an id call
// `on_activate` with `data` when chosen; check items after their state flipped.
[[nodiscard]] BuiltMenu build_menu_bar(const MenuBar& menu, GCallback on_activate, gpointer data);

// Sets a check item's state without running its activation handler.
void set_check_quietly(BuiltMenu& menu, const std::string& id, bool checked);

} // namespace platform::shell::gtk
