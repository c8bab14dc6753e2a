/*
 * Runs the GTK main loop and the windows of one shell, and takes requests from other threads.
 * create() opens the display; create_windows() sets up the shared web context before the windows
 * that load through it; run_loop() blocks until quit_loop(); after_loop() tears everything down in
 * a fixed order. The window list is shared between threads under a mutex, while the menu and the
 * quit flag belong to the main thread. Menu changes go through on_main(), which runs a task at
 * once on the main thread and queues it from elsewhere.
 */
#include "platform/shell/gtk_shell.hpp"

#include "app_scheme.hpp"
#include "gobject_ptr.hpp"
#include "gtk_dialogs.hpp"
#include "gtk_menu.hpp"
#include "gtk_window.hpp"
#include "main_task_queue.hpp"
#include "platform/shell/page_bridge.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <thread>

namespace platform::shell {

using gtk::GtkShellWindow;

namespace {

// A tooltip lets clicks through to what lies under it. The toolkit shows it just below
// the pointer, over the row or the button beneath the one it names: without this, a click
// there lands on the tooltip and does nothing, and a second click is needed.
gboolean let_tooltip_clicks_through(GSignalInvocationHint*, guint, const GValue* params, gpointer)
{
    // The hook runs for every widget that is mapped, with the widget itself in params[0]. The
    // tooltip window's type is private to GTK, so it is recognised by its name.
    GObject* object = G_OBJECT(g_value_get_object(&params[0]));
    if (GTK_IS_WINDOW(object) && std::string_view(G_OBJECT_TYPE_NAME(object)) == "GtkTooltipWindow") {
        // With an empty input region no point of the window takes pointer events, though it is
        // still drawn.
        cairo_region_t* nowhere = cairo_region_create();
        gtk_widget_input_shape_combine_region(GTK_WIDGET(object), nowhere);
        cairo_region_destroy(nowhere);
    }
    return TRUE; // stays for every tooltip to come
}

void install_toolkit_hooks()
{
    // An emission hook is process-wide, so a second shell must not add another copy.
    static std::once_flag once;
    std::call_once(once, [] {
        g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, let_tooltip_clicks_through, nullptr,
                                   nullptr);
    });
}

} // namespace

struct GtkShell::Impl {
    // The thread that builds the shell counts as the main thread, so create() has to be called on
    // the one that will run the loop.
    std::thread::id main_thread = std::this_thread::get_id();
    std::shared_ptr<gtk::MainTaskQueue> queue = gtk::MainTaskQueue::create();
    std::string token = new_bridge_token();
    gtk::GObjectPtr<WebKitWebContext> web_context;
    std::unique_ptr<gtk::GtkDialogs> dialogs;

    mutable std::mutex mutex; // guards `windows`
    std::vector<std::shared_ptr<GtkShellWindow>> windows;

    // main thread only
    std::optional<MenuBar> menu;
    bool quit = false;

    // Copies the list so that callers can use the windows without holding the mutex. A window call
    // that led to on_destroyed would lock the same non-recursive mutex and deadlock. The copied
    // shared_ptrs also keep the windows alive meanwhile.
    std::vector<std::shared_ptr<GtkShellWindow>> snapshot() const
    {
        std::lock_guard lock(mutex);
        return windows;
    }
};

std::expected<std::shared_ptr<GtkShell>, std::string> GtkShell::create(AppContext context, Builder builder,
                                                                        ShellOptions options)
{
    if (!gtk_init_check(nullptr, nullptr))
        return std::unexpected("cannot open the display: is DISPLAY or WAYLAND_DISPLAY set?");
    install_toolkit_hooks();
    return std::make_shared<GtkShell>(Passkey{}, std::move(context), std::move(builder), std::move(options));
}

GtkShell::GtkShell(Passkey, AppContext context, Builder builder, ShellOptions options)
    : Shell(std::move(context), std::move(builder), std::move(options))
    , m_impl(std::make_unique<Impl>())
{
    m_impl->dialogs = std::make_unique<gtk::GtkDialogs>(
        this->context().product_name,
        [this]() -> GtkWindow* {
            // Asked anew for each dialog: the first window not yet destroyed becomes the parent,
            // and null gives a dialog without one.
            for (auto& window : m_impl->snapshot())
                if (!window->destroyed())
                    return window->gtk_window();
            return nullptr;
        },
        [this](runtime::Task task) { on_main(std::move(task)); });
}

GtkShell::~GtkShell()
{
    m_impl->queue->close();
    std::vector<std::shared_ptr<GtkShellWindow>> windows;
    {
        // Swapped into a local so that window destructors run after the lock is released but while
        // m_impl still exists.
        std::lock_guard lock(m_impl->mutex);
        windows.swap(m_impl->windows);
    }
}

void GtkShell::on_main(runtime::Task task)
{
    if (std::this_thread::get_id() == m_impl->main_thread) {
        task();
        return;
    }
    post_to_main(std::move(task));
}

bool GtkShell::activate_menu_item(std::string_view id)
{
    const std::string key(id);
    // The same menu is set on each window, so the search stops at the first one that accepts the
    // id and the item is activated once.
    for (auto& window : m_impl->snapshot())
        if (window->activate_menu_item(key))
            return true;
    return false;
}

void GtkShell::post_to_main(runtime::Task task) { m_impl->queue->post(std::move(task)); }

std::shared_ptr<Window> GtkShell::find_window(std::string_view label)
{
    std::lock_guard lock(m_impl->mutex);
    for (auto& window : m_impl->windows)
        if (window->label() == label)
            return window;
    return nullptr;
}

std::vector<std::shared_ptr<Window>> GtkShell::windows()
{
    std::lock_guard lock(m_impl->mutex);
    return {m_impl->windows.begin(), m_impl->windows.end()};
}

std::expected<void, std::string> GtkShell::install_menu(const MenuBar& menu)
{
    // Checked on the calling thread, because a queued task could no longer return the error. The
    // menu is then captured by copy, as the task may run after this call has ended.
    if (auto ok = gtk::check_menu(menu); !ok)
        return ok;
    on_main([this, menu] {
        m_impl->menu = menu;
        for (auto& window : m_impl->snapshot())
            window->set_menu(&*m_impl->menu);
    });
    return {};
}

void GtkShell::set_menu_checked(std::string_view id, bool checked)
{
    on_main([this, id = std::string(id), checked] {
        if (!m_impl->menu)
            return;
        // The model is updated along with the widgets, so a window created later starts with the
        // current state.
        if (auto* item = m_impl->menu->find(id); item && item->kind == MenuItem::Kind::Check)
            item->checked = checked;
        for (auto& window : m_impl->snapshot())
            window->set_checked(id, checked);
    });
}

Dialogs& GtkShell::dialogs() { return *m_impl->dialogs; }

void GtkShell::create_windows()
{
    // The web view's storage lives in the program's data folder, beside its other data.
    auto base = paths().data_dir / "webview";
    auto cache = base / "cache";
    auto manager = gtk::adopt(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER,
                                                                      "base-data-directory", base.c_str(),
                                                                      "base-cache-directory", cache.c_str(), nullptr)));
    m_impl->web_context = gtk::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
    gtk::register_app_scheme(m_impl->web_context.get(), context().assets, context().content_security_policy);
    // An empty scope stays an empty path, which the scheme's handler answers with 404; joined to
    // data_dir it would name the whole data folder. A scope of "media" gives data_dir/media.
    gtk::register_asset_scheme(m_impl->web_context.get(), context().asset_scope.empty()
                                                              ? std::filesystem::path()
                                                              : paths().data_dir / context().asset_scope);

    const auto script = bridge_script(m_impl->token, page_scripts());
    for (const auto& config : context().windows) {
        auto window = GtkShellWindow::create(
            *this, {.config = config,
                    .default_title = context().product_name,
                    .context = m_impl->web_context.get(),
                    .page_script = script,
                    .token = m_impl->token,
                    .dialogs = m_impl->dialogs.get(),
                    .on_destroyed = [this](GtkShellWindow& gone) {
                        // Erasing may drop the last reference in the list, so `keep` holds the
                        // window until handle_window_destroyed() is done with `gone`. That call
                        // comes after the lock has ended, which leaves it free to use
                        // find_window() or windows().
                        std::shared_ptr<GtkShellWindow> keep;
                        {
                            std::lock_guard lock(m_impl->mutex);
                            auto it = std::ranges::find_if(m_impl->windows, [&](auto& w) { return w.get() == &gone; });
                            if (it == m_impl->windows.end())
                                return; // torn down with the loop
                            keep = *it;
                            m_impl->windows.erase(it);
                        }
                        handle_window_destroyed(gone);
                    }});
        if (m_impl->menu)
            window->set_menu(&*m_impl->menu);
        std::lock_guard lock(m_impl->mutex);
        m_impl->windows.push_back(std::move(window));
    }
}

void GtkShell::run_loop()
{
    // A quit asked for before the loop starts is remembered in this flag; without it gtk_main()
    // would start after the request to stop had already passed.
    if (!m_impl->quit)
        gtk_main();
}

void GtkShell::quit_loop()
{
    m_impl->quit = true;
    // gtk_main_quit() needs a running loop, so before or after one only the flag is set.
    if (gtk_main_level() > 0)
        gtk_main_quit();
}

void GtkShell::after_loop()
{
    // No loop runs the queue any more. Tasks still in it often hold handles to this shell;
    // dropping them now breaks that cycle, so the shell is freed with its last owner.
    m_impl->queue->close();
    std::vector<std::shared_ptr<GtkShellWindow>> windows;
    {
        // The list is emptied before destroy() is called: an on_destroyed during teardown then
        // finds no entry and returns without handle_window_destroyed(). It also needs this mutex,
        // so the lock must not be held while destroying.
        std::lock_guard lock(m_impl->mutex);
        windows.swap(m_impl->windows);
    }
    for (auto& window : windows)
        window->destroy();
    windows.clear();
    // Let GTK and WebKit finish what the destroyed windows left (bounded: a busy source
    // must not keep the program from ending).
    for (int i = 0; i < 200 && gtk_events_pending(); ++i)
        gtk_main_iteration_do(FALSE);
    // Released last, because the windows were given this context as a bare pointer.
    m_impl->web_context.reset();
}

} // namespace platform::shell
