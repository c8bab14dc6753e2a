/*
 * Turns the toolkit-free menu model into GTK widgets and keeps the lookups needed to reach them
 * later. check_menu() walks the model first and rejects shortcuts GTK cannot parse;
 * build_menu_bar() relies on that and lets Builder::fill() and item_widget() call each other down
 * the tree. Ids and editing commands are stored on the widgets as object data, so one activation
 * callback can serve the whole bar and ask the widget what was chosen.
 */
#include "gtk_menu.hpp"

#include <webkit2/webkit2.h>

#include <fmt/format.h>

namespace platform::shell::gtk {

namespace {

constexpr const char* id_key = "folvane-menu-id";
constexpr const char* standard_key = "folvane-menu-editing-command";

[[nodiscard]] std::expected<void, std::string> check_items(const std::vector<MenuItem>& items)
{
    for (const auto& item : items) {
        if (item.accelerator) {
            auto accel = accelerator_to_gtk(*item.accelerator);
            // gtk_accelerator_parse reports failure by a key of 0, so a string that converts but
            // means nothing to GTK is refused too. An item is tested before its children, and the
            // first bad one ends the walk.
            guint key = 0;
            GdkModifierType mods{};
            if (accel)
                gtk_accelerator_parse(accel->c_str(), &key, &mods);
            if (!accel || key == 0)
                return std::unexpected(
                    fmt::format("invalid accelerator {} for the menu item {}", *item.accelerator, item.id));
        }
        if (auto ok = check_items(item.children); !ok)
            return ok;
    }
    return {};
}

const char* standard_label(MenuItem::Role role)
{
    switch (role) {
    case MenuItem::Role::Cut:
        return "Cu_t";
    case MenuItem::Role::Copy:
        return "_Copy";
    case MenuItem::Role::Paste:
        return "_Paste";
    case MenuItem::Role::SelectAll:
        return "Select _All";
    case MenuItem::Role::None:
        break;
    }
    return "";
}

struct Builder {
    BuiltMenu& out;
    GCallback on_activate;
    gpointer data;

    // The ready-made editing entries act on the web view and report no menu event.
    // Their shortcuts are left to the web view itself, which handles them in the page.
    void add_standard(GtkWidget* widget, MenuItem::Role role)
    {
        // Indexed by the numeric value of the role, so the order must follow the enum's
        // declaration. Slot 0 has no command, and a role with that value gets neither object data
        // nor a handler.
        static constexpr const char* commands[] = {nullptr, WEBKIT_EDITING_COMMAND_CUT, WEBKIT_EDITING_COMMAND_COPY,
                                                   WEBKIT_EDITING_COMMAND_PASTE, WEBKIT_EDITING_COMMAND_SELECT_ALL};
        const char* command = commands[static_cast<int>(role)];
        if (!command)
            return;
        // The command is a string constant, so no free function is given with it; the cast only
        // fits it to the void pointer parameter.
        g_object_set_data(G_OBJECT(widget), standard_key, const_cast<char*>(command));
        g_signal_connect(widget, "activate", on_activate, data);
    }

    GtkWidget* item_widget(const MenuItem& item)
    {
        auto label = mnemonic_to_gtk(item.label);
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            return gtk_separator_menu_item_new();
        case MenuItem::Kind::Check: {
            GtkWidget* widget = gtk_check_menu_item_new_with_mnemonic(label.c_str());
            // Set while no handler is connected: fill() connects one only after this function
            // returns, so the starting state raises no menu event.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
            return widget;
        }
        case MenuItem::Kind::Submenu: {
            GtkWidget* widget = gtk_menu_item_new_with_mnemonic(label.c_str());
            GtkWidget* submenu = gtk_menu_new();
            gtk_menu_set_accel_group(GTK_MENU(submenu), out.accels.get());
            // The nested call fills the same maps and accelerator group, so items at any depth are
            // found by id like the top-level ones.
            fill(GTK_MENU_SHELL(submenu), item.children);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
            return widget;
        }
        case MenuItem::Kind::Standard:
            return gtk_menu_item_new_with_mnemonic(standard_label(item.role));
        case MenuItem::Kind::Item:
            break;
        }
        return gtk_menu_item_new_with_mnemonic(label.c_str());
    }

    void fill(GtkMenuShell* shell, const std::vector<MenuItem>& items)
    {
        for (const auto& item : items) {
            GtkWidget* widget = item_widget(item);
            gtk_widget_set_sensitive(widget, item.enabled);
            if (item.accelerator) {
                guint key = 0;
                GdkModifierType mods{};
                // The conversion result is used without a test, which is why the menu must have
                // passed check_menu() first.
                gtk_accelerator_parse(accelerator_to_gtk(*item.accelerator)->c_str(), &key, &mods);
                gtk_widget_add_accelerator(widget, "activate", out.accels.get(), key, mods, GTK_ACCEL_VISIBLE);
            }
            // These entries skip the id step below, so menu_item_id() gives null for them and the
            // callback can tell them by standard_editing_command().
            if (item.kind == MenuItem::Kind::Standard) {
                add_standard(widget, item.role);
                gtk_menu_shell_append(shell, widget);
                continue;
            }
            // Submenus report nothing of their own: opening one is not a choice.
            if (!item.id.empty() && item.kind != MenuItem::Kind::Separator && item.kind != MenuItem::Kind::Submenu) {
                // The widget gets its own copy of the id, freed with it, so the model need not
                // outlive the bar. With a repeated id the maps keep the last item, while each
                // widget still carries the id.
                g_object_set_data_full(G_OBJECT(widget), id_key, g_strdup(item.id.c_str()), g_free);
                out.activate_handlers[item.id] = g_signal_connect(widget, "activate", on_activate, data);
                out.items[item.id] = widget;
            }
            gtk_menu_shell_append(shell, widget);
        }
    }
};

} // namespace

std::expected<void, std::string> check_menu(const MenuBar& menu) { return check_items(menu.menus); }

const char* standard_editing_command(GtkMenuItem* item)
{
    return static_cast<const char*>(g_object_get_data(G_OBJECT(item), standard_key));
}

const char* menu_item_id(GtkMenuItem* item)
{
    return static_cast<const char*>(g_object_get_data(G_OBJECT(item), id_key));
}

// The pointers in `items` are not owned and are good only while the bar exists. `data` reaches the
// callback as it is, so it must stay valid as long as the items can be activated.
BuiltMenu build_menu_bar(const MenuBar& menu, GCallback on_activate, gpointer data)
{
    BuiltMenu out;
    out.accels = adopt(gtk_accel_group_new());
    out.bar = gtk_menu_bar_new();
    Builder builder{out, on_activate, data};
    builder.fill(GTK_MENU_SHELL(out.bar), menu.menus);
    return out;
}

void set_check_quietly(BuiltMenu& menu, const std::string& id, bool checked)
{
    // Unknown ids and items that are not check items are left alone, so a caller need not look up
    // the kind first.
    auto item = menu.items.find(id);
    auto handler = menu.activate_handlers.find(id);
    if (item == menu.items.end() || handler == menu.activate_handlers.end()
        || !GTK_IS_CHECK_MENU_ITEM(item->second))
        return;
    // Setting the state activates the item; the handler is blocked so no menu event runs.
    g_signal_handler_block(item->second, handler->second);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item->second), checked);
    g_signal_handler_unblock(item->second, handler->second);
}

} // namespace platform::shell::gtk
