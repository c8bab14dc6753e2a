// shutdown.hpp - the last chance to save before a window closes or the program ends.
//
// While a book is open (AppState::open_book_id holds an id), a close request of a
// window and an exit request of the loop are held back: the page is told
// "force-save-before-close", and a shutdown task writes the remembered cursor and a
// final "shutdown" backup of the open book before the window closes or the loop ends.
// With no book open both pass at once. No handler blocks the main thread while it
// waits: the waits are timers of the runtime.
#pragma once

#include "folvane/lib/app_state.hpp"
#include "platform/shell/shell.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace folvane::lib {

inline constexpr std::string_view force_save_event = "force-save-before-close";
inline constexpr std::string_view shutdown_trigger = "shutdown";

// What the shutdown task calls; either may be left empty while its module is absent.
struct ShutdownSteps {
    // Writes the cursor to its book and to the last-opened-book setting; a failure is not
    // reported, as the program is closing.
    std::function<void(platform::sql::Pool&, const std::string& book_id, const std::string& node_id,
                       std::uint64_t offset)>
        persist_cursor;
    // Writes one backup of the book with the trigger; its result is not needed here.
    std::function<void(const platform::shell::AppHandle&, const AppState::PoolPtr&, const std::string& book_id,
                       std::string_view trigger)>
        write_backup;
};

struct ShutdownTimings {
    std::chrono::milliseconds close_wait{2000};     // page's time to save before a window closes
    std::chrono::milliseconds exit_min{3000};       // an exit never ends sooner than this...
    std::chrono::milliseconds exit_max{10000};      // ...and never later, finished task or not
    std::chrono::milliseconds interrupt_wait{2000}; // page's time to save on a console interrupt
};

struct Shutdown {
    ShutdownSteps steps;
    ShutdownTimings timings;
};

void on_window_event(const std::shared_ptr<const Shutdown>& shutdown, const platform::shell::AppHandle& app,
                     platform::shell::Window& window, platform::shell::WindowEvent& event);

void on_run_event(const std::shared_ptr<const Shutdown>& shutdown, const platform::shell::AppHandle& app,
                  platform::shell::RunEvent& event);

// Closes the program's database at the end of a run, once its loop has ended: idle
// connections at once, one a task still holds when the task gives it back. Every save
// reported as done was committed before; the close only folds the write-ahead log
// back into the database, so the next start does not read it all again.
void close_store(const platform::shell::AppHandle& app);

// Console interrupts (SIGINT, SIGTERM, SIGHUP, SIGQUIT): once the watcher is installed
// they no longer end the process at once; the watcher ends every network request in
// flight (they fail as cancelled, and no new one is sent), tells the page to save, waits
// `wait`, then ends the loop with exit code 0. The process has one watcher: installing
// it again points it at the later app. False when it could not be installed (the program
// goes on without it).
bool install_console_watcher(const platform::shell::AppHandle& app, std::chrono::milliseconds wait);

// The number of the console interrupt the watcher caught last; 0 while there was none.
[[nodiscard]] int console_signal();

} // namespace folvane::lib
