// app.hpp - assembling the program: the shell's handlers, the setup step, the context.
//
// Both programs (the window and the command-line tool) build the same application:
// plugins, the setup step, the window-event handler and the command dispatcher; they
// differ only in the shell back-end they hand it to.
#pragma once

#include "folvane/lib/dispatcher.hpp"
#include "folvane/lib/shutdown.hpp"
#include "platform/shell/shell.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace folvane::lib {

// Starts the database in the background once the states exist; given the handle, it
// fills AppState's pool when it succeeds. Left empty while there is no database module.
using DbStart = std::function<void(const platform::shell::AppHandle&)>;

struct Application {
    std::shared_ptr<const Dispatcher> dispatcher = std::make_shared<Dispatcher>();
    std::shared_ptr<const Shutdown> shutdown = std::make_shared<Shutdown>();
    // Registers the menu's state, installs the first menu bar and its event handler.
    std::function<std::expected<void, std::string>(const platform::shell::AppHandle&)> install_menu;
    DbStart start_database;
    // Blocks until the database start has ended, ready or not (for the command-line tool).
    DbStart wait_for_database;
    bool console_watcher = true; // off in tests that run many applications in one process
    std::chrono::milliseconds interrupt_wait{2000};
};

// The shell's builder with the plugins, the setup step and the handlers registered.
[[nodiscard]] platform::shell::Builder make_builder(const Application& app);

// The run-event handler to give to Shell::run.
[[nodiscard]] platform::shell::RunEventFn make_run_event_handler(const Application& app);

// The setup step: managed states, the console watcher, the database start.
[[nodiscard]] std::expected<void, std::string> setup_app(const Application& app, platform::shell::AppHandle& handle);

// Each thread that allocates would otherwise grow a malloc arena of its own, up to
// eight per core: a program whose pool threads each once read a long outline would
// keep many times the memory of its largest command. Two arenas keep memory near that
// of the largest command, and the commands, which mostly wait on the database, do not
// queue for them.
//
// Freed memory is also kept for the next command, up to kept_free_memory, instead of
// being handed back to the system at once: a command that writes a long answer would
// otherwise fault in every page of it again, one by one, on each call. Blocks larger
// than large_block_memory still come from and go back to the system directly.
// A malloc setting in the environment wins over both. Called before the first thread starts.
inline constexpr int memory_arenas = 2;
inline constexpr std::size_t large_block_memory = 32u << 20;
inline constexpr std::size_t kept_free_memory = 64u << 20;
void bound_memory_arenas();

// The application context: identity, the window "main", page security and assets. Built
// with an 8 MiB stack (on the calling thread when its stack may grow that far, else on a
// thread of its own), after bound_memory_arenas; fails with the texts start-up prints.
[[nodiscard]] std::expected<platform::shell::AppContext, std::string>
build_context_on_thread(std::shared_ptr<const platform::shell::AssetSource> assets);
[[nodiscard]] platform::shell::AppContext build_app_context(std::shared_ptr<const platform::shell::AssetSource> assets);

} // namespace folvane::lib
