// shutdown.cpp - the close and exit held back while a book is open, and the watcher of
// console signals: pending requests cancelled, the page told to save, then the end.
// The signal handler only writes the signal's number to a pipe; one watcher thread does
// the rest.
#include "folvane/lib/shutdown.hpp"

#include "platform/http/client.hpp"
#include "platform/sql/pool.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <thread>

namespace folvane::lib {

using platform::shell::AppHandle;
using platform::shell::Json;

namespace {

constexpr std::string_view main_window = "main";

struct TaskInput {
    std::string book_id;
    CursorState cursor;
    AppState::PoolPtr pool;                          // null when the database is not ready
    std::shared_ptr<platform::shell::Window> window; // set when started on a window close
};

void persist_and_back_up(const Shutdown& shutdown, const AppHandle& app, const TaskInput& in)
{
    if (!in.pool)
        return;
    if (in.cursor.book_id && in.cursor.node_id && shutdown.steps.persist_cursor)
        shutdown.steps.persist_cursor(*in.pool, *in.cursor.book_id, *in.cursor.node_id, in.cursor.offset);
    if (shutdown.steps.write_backup)
        shutdown.steps.write_backup(app, in.pool, in.book_id, shutdown_trigger);
}

// The book the editor has open, for which a close or an exit is held back.
std::optional<std::string> open_book(const AppHandle& app)
{
    auto state = app.try_state<AppState>();
    return state ? state->open_book_id() : std::nullopt;
}

TaskInput take_input(const AppHandle& app, const std::string& book_id)
{
    auto& state = *app.try_state<AppState>();
    TaskInput in;
    in.book_id = book_id;
    if (auto pool = state.pool())
        in.pool = *pool;
    in.cursor = state.cursor();
    return in;
}

} // namespace

void on_window_event(const std::shared_ptr<const Shutdown>& shutdown, const AppHandle& app,
                     platform::shell::Window& window, platform::shell::WindowEvent& event)
{
    if (event.kind() != platform::shell::WindowEventKind::CloseRequested)
        return;
    auto book = open_book(app);
    if (!book)
        return;
    event.prevent_close();

    TaskInput in = take_input(app, *book);
    in.window = app.get_window(window.label());
    (void)window.emit(force_save_event, Json());

    // Give the page its time to save, then save what the program keeps and close again.
    app.runtime().run_after(shutdown->timings.close_wait, [shutdown, app, in = std::move(in)]() mutable {
        app.runtime().spawn_blocking([shutdown, app, in = std::move(in)] {
            persist_and_back_up(*shutdown, app, in);
            app.try_state<AppState>()->set_open_book_id(std::nullopt);
            if (in.window)
                (void)in.window->close();
        });
    });
}

void on_run_event(const std::shared_ptr<const Shutdown>& shutdown, const AppHandle& app,
                  platform::shell::RunEvent& event)
{
    if (event.kind() != platform::shell::RunEventKind::ExitRequested)
        return;
    auto book = open_book(app);
    if (!book)
        return;
    event.prevent_exit();
    auto state = app.try_state<AppState>();
    if (auto window = app.get_window(main_window))
        (void)window->emit(force_save_event, Json());

    // The loop ends with the exit code asked for once the page has had its time and the
    // task has finished, but never later than exit_max, whatever the task is doing.
    int code = event.code().value_or(0);
    auto pending = std::make_shared<std::atomic<int>>(2);
    auto arrive = [app, code, pending] {
        if (pending->fetch_sub(1) == 1)
            app.end_process(code);
    };
    app.runtime().run_after(shutdown->timings.exit_min, arrive);
    app.runtime().run_after(shutdown->timings.exit_max, [app, code] { app.end_process(code); });
    if (!state->db_ready()) {
        arrive();
        return;
    }
    app.runtime().spawn_blocking([shutdown, app, in = take_input(app, *book), arrive] {
        persist_and_back_up(*shutdown, app, in);
        arrive();
    });
}

void close_store(const AppHandle& app)
{
    auto state = app.try_state<AppState>();
    if (!state)
        return;
    if (auto pool = state->pool())
        (*pool)->close();
}

namespace {

// The handler only writes the signal's number to a pipe, which is all that is safe in
// a signal handler; one watcher thread for the process does the rest, for the app that
// installed it last. Handlers and not blocked masks: toolkits reset the masks of the
// threads they own.
int g_console_pipe[2] = {-1, -1};

struct ConsoleTarget {
    std::optional<AppHandle> app;
    std::chrono::milliseconds wait{};
};
std::mutex g_console_mutex;
ConsoleTarget g_console_target;
std::atomic<int> g_console_signal = 0;

extern "C" void on_console_signal(int sig)
{
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(sig);
    (void)!::write(g_console_pipe[1], &byte, 1);
    errno = saved;
}

void watch_console()
{
    for (;;) {
        unsigned char sig = 0;
        ssize_t n;
        do {
            n = ::read(g_console_pipe[0], &sig, 1);
        } while (n < 0 && errno == EINTR);
        if (n != 1) {
            std::fprintf(stderr, "Critical system error while waiting for Ctrl-C: %s\n", std::strerror(errno));
            return;
        }
        // Nothing that waits on the network holds the end back: pending requests end now.
        g_console_signal.store(sig);
        platform::http::cancel_all_requests();
        ConsoleTarget target;
        {
            std::lock_guard lock(g_console_mutex);
            target = g_console_target;
        }
        if (!target.app)
            continue;
        if (auto window = target.app->get_window(main_window)) {
            (void)window->emit(force_save_event, Json());
            std::this_thread::sleep_for(target.wait);
        }
        target.app->end_process(0);
    }
}

} // namespace

int console_signal() { return g_console_signal.load(); }

bool install_console_watcher(const AppHandle& app, std::chrono::milliseconds wait)
{
    // The pipe, the thread and then the handlers, once: a signal caught with no thread to
    // read it would end nothing.
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        if (::pipe2(g_console_pipe, O_CLOEXEC) != 0)
            return;
        try {
            std::thread(watch_console).detach();
        } catch (const std::system_error&) {
            return;
        }
        struct sigaction action {};
        action.sa_handler = on_console_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaction(sig, &action, nullptr);
        installed = true;
    });
    if (!installed)
        return false;
    std::lock_guard lock(g_console_mutex);
    g_console_target = ConsoleTarget{app, wait};
    return true;
}

} // namespace folvane::lib
