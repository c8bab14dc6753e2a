#include "gtk_window.hpp"

#include "platform/shell/json_depth.hpp"
#include "platform/shell/page_bridge.hpp"
#include "platform/shell/window_size.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::shell::gtk {

namespace {

// Navigations that stay inside the page: the app's origin and the empty documents of frames.
bool allowed_navigation(std::string_view uri)
{
    return is_app_origin(uri) || uri == "about:blank" || uri == "about:srcdoc";
}

// The work area of the screen the window opens on (the primary one, else the first);
// zero when the display names none.
WindowSize screen_work_area()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return {};
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.width, area.height};
}

// Whether a window manager puts windows into full screen on request. A bare X server
// has none, and GTK's request then changes nothing.
bool manager_does_fullscreen(GtkWidget* window)
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk_widget_get_display(window);
    if (GDK_IS_X11_DISPLAY(display))
        return gdk_x11_screen_supports_net_wm_hint(gtk_widget_get_screen(window),
                                                   gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN"));
#endif
    return true;
}

// The web view's tooltips keep the toolkit's rule: a press or a key hides the tooltip, and
// none shows again until the pointer moves. WebKit learns from its page what lies under
// the pointer a moment after the pointer got there, and then asks for the tooltip anew:
// after a click made as the pointer arrived (a right click that opens the page's menu) the
// tooltip of what was clicked came up over the menu and stayed while the pointer rested.
struct TooltipHold {
    bool held = false;
    // Where the pointer is, and where it was when the tooltip was held (root coordinates).
    double x = 0;
    double y = 0;
    double held_x = 0;
    double held_y = 0;
};

gboolean hold_tooltip(GtkWidget*, GdkEvent* event, gpointer data)
{
    // The barrier key the window sends after the writer's keys (input_order.hpp) is none of theirs.
    if (event->type == GDK_KEY_PRESS && event->key.keyval == GDK_KEY_F35)
        return FALSE;
    auto& hold = *static_cast<TooltipHold*>(data);
    // A press is where it was made; a key, where the pointer last was.
    if (double x = 0, y = 0; gdk_event_get_root_coords(event, &x, &y)) {
        hold.x = x;
        hold.y = y;
    }
    hold.held = true;
    hold.held_x = hold.x;
    hold.held_y = hold.y;
    return FALSE;
}

gboolean release_tooltip(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    auto& hold = *static_cast<TooltipHold*>(data);
    hold.x = event->x_root;
    hold.y = event->y_root;
    if (std::abs(hold.x - hold.held_x) >= 2 || std::abs(hold.y - hold.held_y) >= 2)
        hold.held = false;
    return FALSE;
}

gboolean refuse_held_tooltip(GtkWidget* view, gint, gint, gboolean keyboard, GtkTooltip*, gpointer data)
{
    if (static_cast<TooltipHold*>(data)->held && !keyboard)
        g_signal_stop_emission_by_name(view, "query-tooltip"); // before WebKit's own answer
    return FALSE;
}

void hold_tooltips_after_input(WebKitWebView* view)
{
    auto* hold = new TooltipHold;
    g_object_set_data_full(G_OBJECT(view), "folvane-tooltip-hold", hold,
                           [](gpointer data) { delete static_cast<TooltipHold*>(data); });
    g_signal_connect(view, "button-press-event", G_CALLBACK(hold_tooltip), hold);
    g_signal_connect(view, "key-press-event", G_CALLBACK(hold_tooltip), hold);
    g_signal_connect(view, "motion-notify-event", G_CALLBACK(release_tooltip), hold);
    g_signal_connect(view, "query-tooltip", G_CALLBACK(refuse_held_tooltip), hold);
}

void log_refusal(std::string_view label, std::string_view reason)
{
    std::fprintf(stderr, "shell: refused a call in window %.*s: %.*s\n", static_cast<int>(label.size()), label.data(),
                 static_cast<int>(reason.size()), reason.data());
}

} // namespace

std::shared_ptr<GtkShellWindow> GtkShellWindow::create(Shell& shell, Setup setup)
{
    auto config = setup.config;
    auto default_title = setup.default_title;
    auto window = std::make_shared<GtkShellWindow>(shell, std::move(setup));
    window->build(config, default_title);
    return window;
}

GtkShellWindow::GtkShellWindow(Shell& shell, Setup setup)
    : m_shell(shell)
    , m_weak_shell(shell.weak_from_this())
    , m_label(setup.config.label)
    , m_start_url(app_url(setup.config.url))
    , m_token(std::move(setup.token))
    , m_dialogs(setup.dialogs)
    , m_on_destroyed(std::move(setup.on_destroyed))
{
    // The content manager is per window, so a message tells by its signal which view sent it.
    m_content = adopt(webkit_user_content_manager_new());
    const char* allowed[] = {"folvane://localhost/*", nullptr};
    WebKitUserScript* script = webkit_user_script_new(setup.page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(m_content.get(), script);
    webkit_user_script_unref(script);
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", setup.context, "user-content-manager",
                                          m_content.get(), nullptr));
    // The page is drawn by the processor, without OpenGL. With it, WebKit's compositor
    // threads draw through the system's GL driver, and where that is Mesa's software
    // renderer (a machine without a GPU driver, a virtual machine, a headless X server) two
    // of those threads inside it at once could end the page's process: the window came back
    // with its start page, and what had been typed since the last save was gone. A page of
    // text loses nothing by it.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(m_view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

GtkShellWindow::~GtkShellWindow()
{
    m_input.reset();
    if (m_content)
        g_signal_handlers_disconnect_by_data(m_content.get(), this);
    if (!m_destroyed && m_window) {
        // Too late for the destroy handler: nothing may hold on to this object any more.
        g_signal_handlers_disconnect_by_data(m_window, this);
        g_signal_handlers_disconnect_by_data(m_view, this);
        gtk_widget_destroy(m_window);
    }
}

void GtkShellWindow::build(const WindowConfig& config, const std::string& default_title)
{
    m_title = config.title.empty() ? default_title : config.title;
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), m_title.c_str());
    const auto size = first_window_size(config, screen_work_area());
    gtk_window_set_default_size(GTK_WINDOW(m_window), size.width, size.height);
    if (config.min_width > 0 || config.min_height > 0) {
        GdkGeometry hints{};
        hints.min_width = config.min_width;
        hints.min_height = config.min_height;
        gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_resizable(GTK_WINDOW(m_window), config.resizable);
    // Placement is the window manager's unless the window asks to be centred.
    if (config.center)
        gtk_window_set_position(GTK_WINDOW(m_window), GTK_WIN_POS_CENTER);

    m_box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_end(GTK_BOX(m_box), GTK_WIDGET(m_view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(m_window), m_box);

    if (const char* console = std::getenv("FOLVANE_WEBVIEW_CONSOLE"); console && *console == '1') {
        WebKitSettings* settings = webkit_web_view_get_settings(m_view);
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    }

    g_signal_connect(m_window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(on_destroy), this);
    const std::string detailed = fmt::format("script-message-received::{}", message_handler_name);
    g_signal_connect(m_content.get(), detailed.c_str(), G_CALLBACK(on_script_message), this);
    webkit_user_content_manager_register_script_message_handler(m_content.get(),
                                                                std::string(message_handler_name).c_str());
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(m_view, "script-dialog", G_CALLBACK(on_script_dialog), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    g_signal_connect(m_view, "context-menu", G_CALLBACK(on_context_menu), this);
    m_input = std::make_unique<InputOrder>(m_window, m_view, m_content.get());
    hold_tooltips_after_input(m_view);

    gtk_widget_show_all(m_window);
    // The page has the keys from the start: a window whose focus is on no widget sends the
    // first keys nowhere until a click, and a resumed book's caret would wait for one.
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
    webkit_web_view_load_uri(m_view, m_start_url.c_str());
}

// --- Window ---

std::expected<void, std::string> GtkShellWindow::emit(std::string_view event, const Json& payload)
{
    post_script(emit_script(event, payload), std::nullopt);
    return {};
}

std::expected<void, std::string> GtkShellWindow::on_main_thread(std::move_only_function<void(GtkShellWindow&)> work)
{
    auto shell = m_weak_shell.lock();
    if (!shell)
        return std::unexpected(fmt::format("window {} is closed", m_label));
    shell->post_to_main([weak = weak_from_this(), work = std::move(work)]() mutable {
        if (auto self = weak.lock(); self && !self->m_destroyed)
            work(*self);
    });
    return {};
}

std::expected<void, std::string> GtkShellWindow::close()
{
    return on_main_thread([](GtkShellWindow& self) { self.request_close(); });
}

std::expected<void, std::string> GtkShellWindow::print()
{
    return on_main_thread([](GtkShellWindow& self) {
        WebKitPrintOperation* operation = webkit_print_operation_new(self.m_view);
        // The operation lives until printing finished; a cancelled dialog prints nothing.
        g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer) {
                             g_object_unref(op);
                         }),
                         nullptr);
        if (webkit_print_operation_run_dialog(operation, self.gtk_window()) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL)
            g_object_unref(operation);
    });
}

std::expected<void, std::string> GtkShellWindow::set_zoom(double factor)
{
    // The view keeps its zoom level across page loads, so it is set once per change.
    return on_main_thread([factor](GtkShellWindow& self) { webkit_web_view_set_zoom_level(self.m_view, factor); });
}

std::expected<void, std::string> GtkShellWindow::set_fullscreen(bool on)
{
    return on_main_thread([on](GtkShellWindow& self) { self.apply_fullscreen(on); });
}

// --- main thread ---

void GtkShellWindow::apply_fullscreen(bool on)
{
    if (manager_does_fullscreen(m_window)) {
        if (on)
            gtk_window_fullscreen(gtk_window());
        else
            gtk_window_unfullscreen(gtk_window());
        return;
    }
    // Without a window manager the window covers its monitor itself, and goes back to
    // where it was.
    GdkWindow* surface = gtk_widget_get_window(m_window);
    if (on && !m_windowed && surface) {
        GdkRectangle was{};
        gtk_window_get_position(gtk_window(), &was.x, &was.y);
        gtk_window_get_size(gtk_window(), &was.width, &was.height);
        GdkRectangle monitor{};
        gdk_monitor_get_geometry(gdk_display_get_monitor_at_window(gtk_widget_get_display(m_window), surface),
                                 &monitor);
        m_windowed = was;
        gtk_window_move(gtk_window(), monitor.x, monitor.y);
        gtk_window_resize(gtk_window(), monitor.width, monitor.height);
    } else if (!on && m_windowed) {
        gtk_window_move(gtk_window(), m_windowed->x, m_windowed->y);
        gtk_window_resize(gtk_window(), m_windowed->width, m_windowed->height);
        m_windowed.reset();
    }
}

void GtkShellWindow::request_close()
{
    if (m_destroyed)
        return;
    auto self = shared_from_this(); // the handlers below may drop the shell's reference
    if (m_shell.handle_close_request(*this))
        destroy();
}

void GtkShellWindow::destroy()
{
    if (!m_destroyed && m_window)
        gtk_widget_destroy(m_window); // runs on_destroy
}

void GtkShellWindow::set_menu(const MenuBar* menu)
{
    if (m_destroyed)
        return;
    if (m_menu) {
        gtk_window_remove_accel_group(gtk_window(), m_menu->accels.get());
        gtk_widget_destroy(m_menu->bar);
        m_menu.reset();
    }
    if (!menu)
        return;
    m_menu = build_menu_bar(*menu, G_CALLBACK(on_menu_activate), this);
    gtk_window_add_accel_group(gtk_window(), m_menu->accels.get());
    gtk_box_pack_start(GTK_BOX(m_box), m_menu->bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(m_box), m_menu->bar, 0);
    gtk_widget_show_all(m_menu->bar);
}

void GtkShellWindow::set_checked(const std::string& id, bool checked)
{
    if (m_menu && !m_destroyed)
        set_check_quietly(*m_menu, id, checked);
}

bool GtkShellWindow::activate_menu_item(const std::string& id)
{
    if (!m_menu || m_destroyed)
        return false;
    auto it = m_menu->items.find(id);
    if (it == m_menu->items.end() || !gtk_widget_is_sensitive(it->second))
        return false;
    gtk_menu_item_activate(GTK_MENU_ITEM(it->second));
    return true;
}

void GtkShellWindow::run_script(const std::string& script)
{
    if (m_destroyed)
        return;
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void GtkShellWindow::post_script(std::string script, std::optional<std::uint64_t> generation)
{
    auto shell = m_weak_shell.lock();
    if (!shell)
        return;
    shell->post_to_main([weak = weak_from_this(), script = std::move(script), generation] {
        auto self = weak.lock();
        if (!self || (generation && *generation != self->m_generation))
            return;
        self->run_script(script);
    });
}

void GtkShellWindow::on_message(WebKitJavascriptResult* result)
{
    if (m_destroyed)
        return;
    const char* uri = webkit_web_view_get_uri(m_view);
    if (!uri || !is_app_origin(uri)) {
        log_refusal(m_label, fmt::format("the page is not on the app's origin ({})", uri ? uri : ""));
        return;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    G_GNUC_END_IGNORE_DEPRECATIONS
    // The bridge posts each call as JSON text; an object posted by other means is read too.
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    // Read with its nesting bounded: a deep value is never built, and the call refused.
    Json message;
    const DepthRead read = text ? parse_within_depth(text, message) : DepthRead::NotJson;
    g_free(text);

    auto call = read_page_message(message, m_token);
    if (call && read == DepthRead::TooDeep)
        call = std::unexpected(RefusedCall{call->id, depth_refusal_text(call->command)});
    if (!call) {
        if (call.error().answer_id) {
            post_script(settle_script(*call.error().answer_id, false, call.error().reason), m_generation);
            return;
        }
        log_refusal(m_label, call.error().reason);
        return;
    }
    Responder responder(
        [weak = weak_from_this(), id = call->id, generation = m_generation](bool ok, Json payload) {
            if (auto self = weak.lock())
                self->post_script(settle_script(id, ok, payload), generation);
        },
        [weak = weak_from_this(), id = call->id, generation = m_generation](JsonTextPieces text) {
            if (auto self = weak.lock())
                self->post_script(settle_script_text(id, std::move(text)), generation);
        });
    m_shell.handle_invoke({std::move(call->command), std::move(call->args), m_label, std::move(responder)});
}

// --- signal handlers ---

gboolean GtkShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self)
{
    // The window is ended here, not by GTK's default handler, so the close request is
    // answered the same way as Window::close().
    static_cast<GtkShellWindow*>(self)->request_close();
    return TRUE;
}

void GtkShellWindow::on_destroy(GtkWidget*, gpointer data)
{
    auto* raw = static_cast<GtkShellWindow*>(data);
    auto self = raw->shared_from_this();
    if (self->m_destroyed)
        return;
    self->m_destroyed = true;
    self->m_input.reset();
    g_signal_handlers_disconnect_by_data(self->m_content.get(), raw);
    if (self->m_menu) {
        self->m_menu.reset(); // the bar went with the window
    }
    self->m_window = nullptr;
    self->m_view = nullptr;
    if (self->m_on_destroyed)
        self->m_on_destroyed(*self);
}

void GtkShellWindow::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self)
{
    static_cast<GtkShellWindow*>(self)->on_message(result);
}

gboolean GtkShellWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer)
{
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri && allowed_navigation(uri))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        // The program has one window per configuration; links meant for a new window go
        // to the opener plugin's page script instead.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        break;
    }
    return FALSE;
}

gboolean GtkShellWindow::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    auto type = webkit_script_dialog_get_dialog_type(dialog);
    if (!self->m_dialogs || (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM))
        return FALSE; // prompt() and the leave-page question keep the web view's own boxes
    // The page's script waits until the dialog is closed, so confirm() stays synchronous.
    webkit_script_dialog_ref(dialog);
    std::shared_ptr<WebKitScriptDialog> held(dialog, webkit_script_dialog_unref);
    std::string text = webkit_script_dialog_get_message(dialog);
    if (type == WEBKIT_SCRIPT_DIALOG_ALERT) {
        self->m_dialogs->message(self->m_title, std::move(text), [held] { webkit_script_dialog_close(held.get()); });
        return TRUE;
    }
    self->m_dialogs->confirm(self->m_title, std::move(text), [held](bool yes) {
        webkit_script_dialog_confirm_set_confirmed(held.get(), yes);
        webkit_script_dialog_close(held.get());
    });
    return TRUE;
}

void GtkShellWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    ++self->m_generation;
    if (self->m_input)
        self->m_input->drop(); // nothing held was meant for the new document
}

void GtkShellWindow::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                               gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    if (self->m_input)
        self->m_input->drop();
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        return;
    // A crashed page would leave an empty window; the start page comes back instead.
    std::fprintf(stderr, "shell: the page of window %s ended unexpectedly (%s); loading it again\n",
                 self->m_label.c_str(),
                 reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it used more memory than allowed" : "it crashed");
    webkit_web_view_load_uri(view, self->m_start_url.c_str());
}

// The web view's own menu offers Back, Forward, Stop and Reload of the program's page:
// each would leave the page, and with it the text the editor has not saved yet. The page
// opens menus of its own where it has them; elsewhere a right click shows nothing.
gboolean GtkShellWindow::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    return TRUE;
}

// A choice acts on the page once the page has the keys typed before it.
void GtkShellWindow::on_menu_activate(GtkMenuItem* item, gpointer data)
{
    auto* self = static_cast<GtkShellWindow*>(data);
    std::function<void()> act;
    if (const char* command = standard_editing_command(item)) {
        act = [weak = self->weak_from_this(), command] {
            if (auto window = weak.lock(); window && window->m_view)
                webkit_web_view_execute_editing_command(window->m_view, command);
        };
    } else if (const char* id = menu_item_id(item)) {
        act = [weak = self->weak_from_this(), id = std::string(id)] {
            if (auto window = weak.lock(); window && !window->m_destroyed)
                window->m_shell.handle_menu_event(id);
        };
    }
    if (!act)
        return;
    if (self->m_input)
        self->m_input->after_keys(std::move(act));
    else
        act();
}

} // namespace platform::shell::gtk
