// gtk_shell.hpp - the shell on screen: GTK 3 windows, each with a WebKitGTK web view.
//
// Each window of the context is a toplevel with an optional menu bar above its web view.
// The web view loads "folvane://localhost/<url>" from the context's assets; every
// response of that scheme carries the context's content-security policy. The page talks
// to the program through `window.__FOLVANE__` (page_bridge.hpp); only the top frame of a
// known window, showing the app's own origin and holding the run's token, is heard.
// The page never leaves the app's origin: other navigations and new windows are refused.
// alert() and confirm() of the page show the native message boxes of dialogs().
//
// Threads: create() and run() on the program's main thread, the one that owns GTK.
// Every Shell method may be called from any thread, except where marked.
#pragma once

#include "platform/shell/shell.hpp"

#include <expected>
#include <memory>
#include <string>

namespace platform::shell {

class GtkShell final : public Shell {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // Opens the display; fails when there is none.
    [[nodiscard]] static std::expected<std::shared_ptr<GtkShell>, std::string>
    create(AppContext context, Builder builder, ShellOptions options = {});
    GtkShell(Passkey, AppContext context, Builder builder, ShellOptions options);
    ~GtkShell() override;

    // As if the user chose the menu item `id` in the first window whose menu bar has it:
    // a check item flips and the menu-event handler runs. False when no enabled item has
    // that id. Main thread.
    bool activate_menu_item(std::string_view id);

    // --- Shell ---
    void post_to_main(runtime::Task task) override;
    std::shared_ptr<Window> find_window(std::string_view label) override;
    std::vector<std::shared_ptr<Window>> windows() override;
    [[nodiscard]] std::expected<void, std::string> install_menu(const MenuBar& menu) override;
    void set_menu_checked(std::string_view id, bool checked) override;
    Dialogs& dialogs() override;

private:
    void create_windows() override;
    void run_loop() override;
    void quit_loop() override;
    void after_loop() override;
    // Runs `task` now on the main thread, or posts it there from any other.
    void on_main(runtime::Task task);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::shell
