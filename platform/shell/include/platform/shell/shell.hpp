// shell.hpp - the desktop shell: windows, the command channel, events, managed state.
//
// A program hands the shell its handlers through a Builder, builds an App from an
// AppContext and runs it. The shell owns the main thread's event loop. Everything it
// calls (the setup step, the window-event, run-event, menu-event and command handlers)
// runs on the main thread; everything a handler hands back (answers, events, close
// requests) may come from any thread and is marshalled onto the main thread.
//
// Two back-ends share this interface and all of the logic below the back-end line:
// the GTK + WebKitGTK window (gtk_shell.hpp) and a headless shell (headless_shell.hpp)
// that tests and the command-line tool drive.
//
// Life of the loop:
//   Ready        windows of the context are created, then the setup step runs once
//   Serving      commands, window events and menu events are handled
//   Exit request a last window closed or request_exit() was called; the run-event
//                handler may prevent it
//   Ended        end_process() was called, or an exit request was not prevented:
//                run() returns the exit code
#pragma once

#include "platform/runtime/runtime.hpp"
#include "platform/shell/context.hpp"
#include "platform/shell/invoke.hpp"
#include "platform/shell/json.hpp"
#include "platform/shell/menu.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform::shell {

class Shell;
class AppHandle;

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Resized, Moved };

class WindowEvent {
public:
    explicit WindowEvent(WindowEventKind kind)
        : m_kind(kind)
    {
    }
    [[nodiscard]] WindowEventKind kind() const { return m_kind; }
    // Only meaningful for CloseRequested: the window stays open.
    void prevent_close() { m_prevented = true; }
    [[nodiscard]] bool close_prevented() const { return m_prevented; }

private:
    WindowEventKind m_kind;
    bool m_prevented = false;
};

enum class RunEventKind { Ready, ExitRequested, Exit };

class RunEvent {
public:
    RunEvent(RunEventKind kind, std::optional<int> code)
        : m_kind(kind)
        , m_code(code)
    {
    }
    [[nodiscard]] RunEventKind kind() const { return m_kind; }
    // The exit code asked for; none when the last window closed.
    [[nodiscard]] std::optional<int> code() const { return m_code; }
    // Only meaningful for ExitRequested: the loop goes on.
    void prevent_exit() { m_prevented = true; }
    [[nodiscard]] bool exit_prevented() const { return m_prevented; }

private:
    RunEventKind m_kind;
    std::optional<int> m_code;
    bool m_prevented = false;
};

// One window of the shell. Methods may be called from any thread.
class Window {
public:
    virtual ~Window() = default;
    [[nodiscard]] virtual const std::string& label() const = 0;
    // Sends `event` with `payload` to every listener of the page.
    [[nodiscard]] virtual std::expected<void, std::string> emit(std::string_view event, const Json& payload) = 0;
    // An ordinary close request: it passes through the window-event handler.
    [[nodiscard]] virtual std::expected<void, std::string> close() = 0;
    // Asks the web view to print what it shows.
    [[nodiscard]] virtual std::expected<void, std::string> print() = 0;
    // Scales the whole page (text, pictures and layout) by `factor`; 1 is the page's own size.
    [[nodiscard]] virtual std::expected<void, std::string> set_zoom(double factor) = 0;
    // Puts the window into full screen (the whole monitor, no frame) or back out of it.
    [[nodiscard]] virtual std::expected<void, std::string> set_fullscreen(bool on) = 0;
};

struct AppPaths {
    std::filesystem::path data_dir; // the application data folder
    std::filesystem::path log_dir;  // data_dir / "logs"
    // The installed program file: what an update replaces and a restart runs. Taken
    // when the shell is made, before anything could have replaced the file.
    std::filesystem::path program;
    // The installed resources (the "fonts" of the PDF exports): FOLVANE_RESOURCE_DIR when
    // set, else "share/folvane" beside the program's folder; none when the program file
    // is unknown.
    std::optional<std::filesystem::path> resource_dir;
};

// Where the data folder is: FOLVANE_DATA_DIR when set, else $XDG_DATA_HOME (or
// ~/.local/share) followed by the identifier. `override_dir` wins over both.
// The program file is `program` when given, else the running program's own file.
[[nodiscard]] AppPaths resolve_app_paths(std::string_view identifier,
                                         const std::optional<std::filesystem::path>& override_dir,
                                         const std::optional<std::filesystem::path>& program = std::nullopt);

// The file-chooser and message-box services that back the dialog plugin.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    struct FileFilter {
        std::string name;
        std::vector<std::string> extensions;
    };
    struct FileRequest {
        std::string title;
        bool save = false;      // a save dialog instead of an open dialog
        bool directory = false; // choose a folder
        bool multiple = false;
        std::optional<std::string> default_path;
        std::vector<FileFilter> filters;
    };
    // Each answers on the main thread through `done`; nothing means cancelled.
    virtual void message(std::string title, std::string text, std::move_only_function<void()> done) = 0;
    virtual void confirm(std::string title, std::string text, std::move_only_function<void(bool)> done) = 0;
    virtual void choose_files(FileRequest request,
                              std::move_only_function<void(std::optional<std::vector<std::string>>)> done) = 0;
};

// A shell plugin: commands called as "plugin:<name>|<command>", and an optional script
// that runs in the page before its own scripts.
class Plugin {
public:
    virtual ~Plugin() = default;
    [[nodiscard]] virtual std::string_view name() const = 0;
    [[nodiscard]] virtual std::string page_script() const { return {}; }
    // Handles "plugin:<name>|<command>"; false when the command is not the plugin's.
    virtual bool handle(std::string_view command, Invoke& call, const AppHandle& app) = 0;
};

using SetupFn = std::move_only_function<std::expected<void, std::string>(AppHandle&)>;
using WindowEventFn = std::function<void(const AppHandle&, Window&, WindowEvent&)>;
using RunEventFn = std::function<void(const AppHandle&, RunEvent&)>;
using MenuEventFn = std::function<void(const AppHandle&, std::string_view id)>;
// Takes the call; true when it recognised the command (it then answers the call),
// false to release it, which the shell answers with "Command {name} not found".
using InvokeFn = std::function<bool(Invoke&, const AppHandle&)>;

// A cheap, copyable handle to the running shell.
class AppHandle {
public:
    explicit AppHandle(std::shared_ptr<Shell> shell)
        : m_shell(std::move(shell))
    {
    }

    // Managed state by type. Registering a type twice keeps the first value.
    template <class T>
    bool manage(std::shared_ptr<T> value) const
    {
        return manage_erased(typeid(T), std::move(value));
    }
    template <class T>
    [[nodiscard]] std::shared_ptr<T> try_state() const
    {
        return std::static_pointer_cast<T>(state_erased(typeid(T)));
    }

    [[nodiscard]] std::shared_ptr<Window> get_window(std::string_view label) const;
    // Sends an event to every window.
    void emit(std::string_view event, const Json& payload) const;
    // Asks the loop to end; the run-event handler sees ExitRequested with `code`.
    void request_exit(int code) const;
    // Ends the loop now with `code`, without asking the run-event handler.
    void end_process(int code) const;
    // As request_exit(0), and the program starts itself again once the loop has ended:
    // the caller of run() starts paths().program (see restart_program in launch.hpp).
    void restart() const;
    void run_on_main(runtime::Task task) const;

    [[nodiscard]] std::expected<void, std::string> set_app_menu(MenuBar menu) const;
    void set_menu_item_checked(std::string_view id, bool checked) const;
    void on_menu_event(MenuEventFn handler) const;

    [[nodiscard]] runtime::Runtime& runtime() const;
    [[nodiscard]] const AppPaths& paths() const;
    [[nodiscard]] const AppContext& context() const;
    [[nodiscard]] Dialogs& dialogs() const;
    [[nodiscard]] Shell& shell() const { return *m_shell; }

private:
    bool manage_erased(std::type_index type, std::shared_ptr<void> value) const;
    [[nodiscard]] std::shared_ptr<void> state_erased(std::type_index type) const;
    std::shared_ptr<Shell> m_shell;
};

struct ShellOptions {
    std::optional<std::filesystem::path> data_dir; // overrides the data folder
    std::optional<std::filesystem::path> program;  // overrides the installed program file
    runtime::RuntimeOptions runtime;
};

class Builder {
public:
    Builder& plugin(std::unique_ptr<Plugin> plugin);
    Builder& setup(SetupFn fn);
    Builder& on_window_event(WindowEventFn fn);
    Builder& invoke_handler(InvokeFn fn);

private:
    friend class Shell;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    SetupFn m_setup;
    WindowEventFn m_window_event;
    InvokeFn m_invoke;
};

// The shell's core, shared by both back-ends. The back-end supplies the loop, windows,
// menus and dialogs; this class holds the handlers and the rules that connect them.
class Shell : public std::enable_shared_from_this<Shell> {
public:
    Shell(AppContext context, Builder builder, ShellOptions options);
    virtual ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Runs the loop on the calling thread (the main thread) until it ends; returns the
    // exit code. Fails with the setup step's error, before serving anything. Tasks still
    // running on the runtime go on: the caller decides whether to wait for them
    // (runtime().shutdown()) or to end the process without them.
    [[nodiscard]] std::expected<int, std::string> run(RunEventFn run_event);
    [[nodiscard]] bool restart_requested() const { return m_restart; }

    [[nodiscard]] AppHandle handle() { return AppHandle(shared_from_this()); }
    [[nodiscard]] const AppContext& context() const { return m_context; }
    [[nodiscard]] const AppPaths& paths() const { return m_paths; }
    [[nodiscard]] runtime::Runtime& runtime() { return *m_runtime; }

    // --- called by the back-end, on the main thread ---
    // A page sent a call. Routes plugin commands, else the command handler.
    void handle_invoke(Invoke call);
    // The user (or Window::close) asked to close `window`. True when it may close.
    bool handle_close_request(Window& window);
    void handle_window_destroyed(Window& window);
    void handle_menu_event(std::string_view id);
    // The plugins' scripts, which every page gets before its own, right after the bridge.
    [[nodiscard]] std::string page_scripts() const;

    // --- back-end interface ---
    virtual void post_to_main(runtime::Task task) = 0;
    virtual std::shared_ptr<Window> find_window(std::string_view label) = 0;
    virtual std::vector<std::shared_ptr<Window>> windows() = 0;
    [[nodiscard]] virtual std::expected<void, std::string> install_menu(const MenuBar& menu) = 0;
    virtual void set_menu_checked(std::string_view id, bool checked) = 0;
    virtual Dialogs& dialogs() = 0;

protected:
    virtual void create_windows() = 0;
    virtual void run_loop() = 0;  // returns once quit_loop() was called
    virtual void quit_loop() = 0; // main thread only
    // The back-end's own last word once the loop has ended (windows torn down).
    virtual void after_loop() {}

private:
    friend class AppHandle;
    void request_exit_on_main(std::optional<int> code);
    void end_on_main(int code);

    AppContext m_context;
    AppPaths m_paths;
    std::unique_ptr<runtime::Runtime> m_runtime;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    SetupFn m_setup;
    WindowEventFn m_window_event;
    InvokeFn m_invoke;
    RunEventFn m_run_event;
    MenuEventFn m_menu_event; // main thread only

    std::mutex m_state_mutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_states;

    bool m_ending = false;
    int m_exit_code = 0;
    bool m_restart = false;
};

// The text the shell answers for a command that nobody recognised.
[[nodiscard]] std::string command_not_found(std::string_view name);

} // namespace platform::shell
