/*
 * Runs the application's life cycle and routes page calls to plugins or to the application's own
 * handler. The builder collects plugins and hooks, the shell takes them over, and run() stays in
 * the main loop until an exit is accepted. AppHandle is the face that plugins and hooks see; its
 * exit and restart requests are posted to the main loop, where the ending flag and exit code are
 * set. The exit code is fixed by the first ending, and later ones change nothing.
 */
#include "platform/shell/shell.hpp"

#include "platform/shell/json_depth.hpp"

#include "platform/shell/launch.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace platform::shell {

std::string command_not_found(std::string_view name) { return fmt::format("Command {} not found", name); }

// The first source that is set wins, and an empty environment variable counts as unset. The
// identifier is appended only to the shared locations; an override or FOLVANE_DATA_DIR is used
// exactly as given.
AppPaths resolve_app_paths(std::string_view identifier, const std::optional<std::filesystem::path>& override_dir,
                           const std::optional<std::filesystem::path>& program)
{
    std::filesystem::path data;
    if (override_dir) {
        data = *override_dir;
    } else if (const char* env = std::getenv("FOLVANE_DATA_DIR"); env && *env) {
        data = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        data = std::filesystem::path(xdg) / identifier;
    } else {
        const char* home = std::getenv("HOME");
        // Without a usable HOME the data goes under "/tmp/.local/share".
        data = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" / identifier;
    }
    std::filesystem::path program_file = program ? *program : running_program_file();
    std::optional<std::filesystem::path> resources;
    // Going up twice leaves the program's own folder: "/opt/x/bin/app" gives
    // "/opt/x/share/folvane". If the program's path is unknown too, no resource folder is set.
    if (const char* env = std::getenv("FOLVANE_RESOURCE_DIR"); env && *env)
        resources = std::filesystem::path(env);
    else if (!program_file.empty())
        resources = program_file.parent_path().parent_path() / "share" / "folvane";
    return {.data_dir = data, .log_dir = data / "logs", .program = std::move(program_file), .resource_dir = resources};
}

// --- Builder ---

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin)
{
    // The order of adding counts: calls are offered to plugins, and page scripts are joined, in
    // this order.
    m_plugins.push_back(std::move(plugin));
    return *this;
}
Builder& Builder::setup(SetupFn fn)
{
    // There is one slot for each hook, so a second call replaces the first.
    m_setup = std::move(fn);
    return *this;
}
Builder& Builder::on_window_event(WindowEventFn fn)
{
    m_window_event = std::move(fn);
    return *this;
}
Builder& Builder::invoke_handler(InvokeFn fn)
{
    m_invoke = std::move(fn);
    return *this;
}

// --- Shell ---

Shell::Shell(AppContext context, Builder builder, ShellOptions options)
    : m_context(std::move(context))
    , m_paths(resolve_app_paths(m_context.identifier, options.data_dir, options.program))
    , m_runtime(std::make_unique<runtime::Runtime>(options.runtime))
    , m_plugins(std::move(builder.m_plugins))
    , m_setup(std::move(builder.m_setup))
    , m_window_event(std::move(builder.m_window_event))
    , m_invoke(std::move(builder.m_invoke))
{
}

// A destructor's body runs before any member is destroyed, so the plugins and hooks still exist
// while the runtime shuts down.
Shell::~Shell() { m_runtime->shutdown(); }

std::expected<int, std::string> Shell::run(RunEventFn run_event)
{
    m_run_event = std::move(run_event);
    std::optional<std::string> setup_error;
    // Startup runs as the loop's task, not before it. Capturing the local by reference works
    // because run() stays on the stack while the loop runs. The order is the Ready event, then the
    // windows, then the setup hook.
    post_to_main([this, &setup_error] {
        RunEvent ready(RunEventKind::Ready, std::nullopt);
        if (m_run_event)
            m_run_event(handle(), ready);
        create_windows();
        if (m_setup) {
            auto app = handle();
            if (auto ok = m_setup(app); !ok) {
                setup_error = fmt::format("error encountered during setup hook: {}", ok.error());
                // Ends directly, without an exit request, so a run-event handler cannot keep a
                // failed start alive.
                end_on_main(1);
            }
        }
    });
    run_loop();
    // After a failed setup the Exit event is left out and the caller gets the error text instead
    // of code 1, but after_loop() still runs.
    if (!setup_error) {
        RunEvent exit(RunEventKind::Exit, m_exit_code);
        if (m_run_event)
            m_run_event(handle(), exit);
    }
    after_loop();
    if (setup_error)
        return std::unexpected(*setup_error);
    return m_exit_code;
}

void Shell::handle_invoke(Invoke call)
{
    // Before any plugin or command sees them: arguments too deep to walk safely.
    if (auto refused = depth_refusal(call.command, call.args)) {
        call.responder.reject(std::move(*refused));
        return;
    }
    static constexpr std::string_view plugin_prefix = "plugin:";
    if (call.command.starts_with(plugin_prefix)) {
        // For "plugin:opener|open_url" the rest is "opener|open_url", which splits into the plugin
        // "opener" and its command "open_url". Without a bar the call ends as not found.
        std::string_view rest = std::string_view(call.command).substr(plugin_prefix.size());
        auto bar = rest.find('|');
        if (bar != std::string_view::npos) {
            auto plugin_name = rest.substr(0, bar);
            auto command = rest.substr(bar + 1);
            bool allowed = false;
            // The list holds full names, prefix included, as they are compared with the whole
            // command.
            for (const auto& allowed_command : m_context.allowed_plugin_commands)
                allowed = allowed || allowed_command == call.command;
            bool window_allowed = false;
            for (const auto& label : m_context.plugin_windows)
                window_allowed = window_allowed || label == call.window;
            // Both must hold: the command is listed and the calling window is one that may use
            // plugins.
            allowed = allowed && window_allowed;
            for (auto& plugin : m_plugins) {
                if (plugin->name() != plugin_name)
                    continue;
                // Tested only once the plugin is found, so an unknown plugin gives "not found" and
                // a known one "not allowed".
                if (!allowed) {
                    call.responder.reject(fmt::format("{}.{} not allowed", plugin_name, command));
                    return;
                }
                // A plugin that returns false must leave the responder unused, since the rejection
                // below still needs it.
                if (plugin->handle(command, call, handle()))
                    return;
                break;
            }
        }
        call.responder.reject(command_not_found(call.command));
        return;
    }
    auto app = handle();
    // The same agreement holds for the application's handler: true means it has taken charge of
    // the answer.
    if (m_invoke && m_invoke(call, app))
        return;
    call.responder.reject(command_not_found(call.command));
}

bool Shell::handle_close_request(Window& window)
{
    // Once the shell is ending, windows close without asking the handler, so it cannot hold up the
    // exit.
    if (m_ending)
        return true;
    WindowEvent event(WindowEventKind::CloseRequested);
    if (m_window_event)
        m_window_event(handle(), window, event);
    return !event.close_prevented();
}

void Shell::handle_window_destroyed(Window& window)
{
    WindowEvent event(WindowEventKind::Destroyed);
    if (m_window_event)
        m_window_event(handle(), window, event);
    // Closing the last window asks for an exit without a code. During an ending this is skipped,
    // as the exit is already under way.
    if (!m_ending && windows().empty())
        request_exit_on_main(std::nullopt);
}

void Shell::handle_menu_event(std::string_view id)
{
    if (m_menu_event)
        m_menu_event(handle(), id);
}

std::string Shell::page_scripts() const
{
    std::string scripts;
    for (const auto& plugin : m_plugins) {
        auto script = plugin->page_script();
        if (!script.empty()) {
            scripts += script;
            // The line break keeps a script that ends in a line comment from swallowing the start
            // of the next one.
            scripts += "\n";
        }
    }
    return scripts;
}

// The handler sees the code as it was asked for, possibly none, and may prevent the exit; nothing
// has changed by then. If it does not, a missing code becomes 0.
void Shell::request_exit_on_main(std::optional<int> code)
{
    if (m_ending)
        return;
    RunEvent event(RunEventKind::ExitRequested, code);
    if (m_run_event)
        m_run_event(handle(), event);
    if (!event.exit_prevented())
        end_on_main(code.value_or(0));
}

void Shell::end_on_main(int code)
{
    if (m_ending)
        return;
    // Set before the loop is told to quit, so close and destroy events that follow already see the
    // ending.
    m_ending = true;
    m_exit_code = code;
    quit_loop();
}

// --- AppHandle ---

bool AppHandle::manage_erased(std::type_index type, std::shared_ptr<void> value) const
{
    std::lock_guard lock(m_shell->m_state_mutex);
    // Keeps the first value stored for a type; a second one is dropped and the result is false.
    return m_shell->m_states.try_emplace(type, std::move(value)).second;
}

std::shared_ptr<void> AppHandle::state_erased(std::type_index type) const
{
    std::lock_guard lock(m_shell->m_state_mutex);
    auto it = m_shell->m_states.find(type);
    // The shared pointer is copied under the lock, so the value stays alive for the caller after
    // the lock is released.
    return it == m_shell->m_states.end() ? nullptr : it->second;
}

std::shared_ptr<Window> AppHandle::get_window(std::string_view label) const { return m_shell->find_window(label); }

void AppHandle::emit(std::string_view event, const Json& payload) const
{
    for (auto& window : m_shell->windows())
        (void)window->emit(event, payload);
}

void AppHandle::request_exit(int code) const
{
    // Captures the shell and not this handle, so the handle may be gone by the time the task runs.
    m_shell->post_to_main([shell = m_shell, code] { shell->request_exit_on_main(code); });
}

void AppHandle::end_process(int code) const
{
    // Unlike request_exit(), this skips the ExitRequested event, so no handler can prevent it.
    m_shell->post_to_main([shell = m_shell, code] { shell->end_on_main(code); });
}

void AppHandle::restart() const
{
    m_shell->post_to_main([shell = m_shell] {
        // A restart ends the process like an exit, so the run-event handler still gets
        // its chance to save first.
        shell->m_restart = true;
        shell->request_exit_on_main(0);
    });
}

void AppHandle::run_on_main(runtime::Task task) const { m_shell->post_to_main(std::move(task)); }

std::expected<void, std::string> AppHandle::set_app_menu(MenuBar menu) const { return m_shell->install_menu(menu); }

void AppHandle::set_menu_item_checked(std::string_view id, bool checked) const
{
    m_shell->set_menu_checked(id, checked);
}

void AppHandle::on_menu_event(MenuEventFn handler) const { m_shell->m_menu_event = std::move(handler); }

runtime::Runtime& AppHandle::runtime() const { return m_shell->runtime(); }
const AppPaths& AppHandle::paths() const { return m_shell->paths(); }
const AppContext& AppHandle::context() const { return m_shell->context(); }
Dialogs& AppHandle::dialogs() const { return m_shell->dialogs(); }

} // namespace platform::shell
