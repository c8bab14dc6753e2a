// gtk_window.hpp - one shell window: a GtkWindow with a menu bar slot and a web view.
//
// Design notes:
//   - GTK objects are touched on the main thread only. The Window methods may be called
//     from any thread; they post their work to the main thread, where the window may
//     already be gone (then the work is dropped).
//   - The shell keeps the window in its list until GTK destroyed the toplevel; signal
//     handlers get the raw pointer, which is therefore valid whenever GTK calls them.
//   - Answers to the page are tagged with the document they belong to: after a reload a
//     late answer must not settle a call of the new document that happens to share its id.
#pragma once

#include "gobject_ptr.hpp"
#include "gtk_menu.hpp"
#include "input_order.hpp"
#include "platform/shell/shell.hpp"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::shell::gtk {

class GtkShellWindow final : public Window, public std::enable_shared_from_this<GtkShellWindow> {
public:
    struct Setup {
        WindowConfig config;
        std::string default_title;   // when the config has none
        WebKitWebContext* context = nullptr;
        std::string page_script;     // run at document start in the top frame
        std::string token;           // the secret that page script sends with each call
        Dialogs* dialogs = nullptr;  // for the page's alert() and confirm()
        std::function<void(GtkShellWindow&)> on_destroyed;
    };

    // Main thread. The window is shown and starts loading its page.
    static std::shared_ptr<GtkShellWindow> create(Shell& shell, Setup setup);
    GtkShellWindow(Shell& shell, Setup setup);
    ~GtkShellWindow() override;

    // --- Window, any thread ---
    const std::string& label() const override { return m_label; }
    [[nodiscard]] std::expected<void, std::string> emit(std::string_view event, const Json& payload) override;
    [[nodiscard]] std::expected<void, std::string> close() override;
    [[nodiscard]] std::expected<void, std::string> print() override;
    [[nodiscard]] std::expected<void, std::string> set_zoom(double factor) override;
    [[nodiscard]] std::expected<void, std::string> set_fullscreen(bool on) override;

    // --- main thread ---
    void set_menu(const MenuBar* menu); // null removes the bar
    void set_checked(const std::string& id, bool checked);
    bool activate_menu_item(const std::string& id);
    GtkWindow* gtk_window() const { return GTK_WINDOW(m_window); }
    // Ends the window without asking the window-event handler.
    void destroy();
    bool destroyed() const { return m_destroyed; }

private:
    void build(const WindowConfig& config, const std::string& default_title);
    void run_script(const std::string& script);
    // Posts `script` to the main thread for the document current at `generation`.
    void post_script(std::string script, std::optional<std::uint64_t> generation);
    void request_close();
    void apply_fullscreen(bool on);
    // Runs `work` on the main thread while the window is still open.
    [[nodiscard]] std::expected<void, std::string> on_main_thread(std::move_only_function<void(GtkShellWindow&)> work);
    void on_message(WebKitJavascriptResult* result);

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
    static void on_menu_activate(GtkMenuItem* item, gpointer self);

    Shell& m_shell;
    std::weak_ptr<Shell> m_weak_shell;
    std::string m_label;
    std::string m_title;
    std::string m_start_url;
    std::string m_token;
    Dialogs* m_dialogs;
    std::function<void(GtkShellWindow&)> m_on_destroyed;

    // main thread only
    GtkWidget* m_window = nullptr; // owned by GTK's list of toplevels
    GtkWidget* m_box = nullptr;
    WebKitWebView* m_view = nullptr;
    GObjectPtr<WebKitUserContentManager> m_content;
    std::unique_ptr<InputOrder> m_input; // while the window and its view are there
    std::optional<BuiltMenu> m_menu;
    std::uint64_t m_generation = 0;
    std::optional<GdkRectangle> m_windowed; // where a window covering its monitor was before
    bool m_destroyed = false;
};

} // namespace platform::shell::gtk
