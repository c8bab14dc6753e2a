// app.cpp - the shell builder with the program's handlers, the setup step, and the
// application context built on a thread with a large stack.
// Before that, malloc is held to a few arenas and thresholds, unless the person running
// the program set them.
#include "folvane/lib/app.hpp"

#include "folvane/lib/lockout_state.hpp"
#include "platform/runtime/thread.hpp"
#include "platform/shell/plugins.hpp"
#include "platform/shell/updater.hpp"
#include "platform/shell/window_plugin.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <malloc.h>

namespace folvane::lib {

using platform::shell::AppHandle;

platform::shell::Builder make_builder(const Application& app)
{
    platform::shell::Builder builder;
    // Dialogs, opening URLs and files, the process's exit and restart, the version, the
    // page's zoom, events from the page, self-update, and the window's full screen.
    builder.plugin(std::make_unique<platform::shell::DialogPlugin>());
    builder.plugin(std::make_unique<platform::shell::OpenerPlugin>());
    builder.plugin(std::make_unique<platform::shell::ProcessPlugin>());
    builder.plugin(std::make_unique<platform::shell::AppPlugin>());
    builder.plugin(std::make_unique<platform::shell::WebviewPlugin>());
    builder.plugin(std::make_unique<platform::shell::EventPlugin>());
    builder.plugin(std::make_unique<platform::shell::UpdaterPlugin>());
    builder.plugin(std::make_unique<platform::shell::WindowPlugin>());
    builder.setup([app](AppHandle& handle) { return setup_app(app, handle); });
    builder.on_window_event([shutdown = app.shutdown](const AppHandle& handle, platform::shell::Window& window,
                                                      platform::shell::WindowEvent& event) {
        on_window_event(shutdown, handle, window, event);
    });
    builder.invoke_handler([dispatcher = app.dispatcher](platform::shell::Invoke& call, const AppHandle& handle) {
        return dispatcher->dispatch(call, handle);
    });
    return builder;
}

platform::shell::RunEventFn make_run_event_handler(const Application& app)
{
    return [shutdown = app.shutdown](const AppHandle& handle, platform::shell::RunEvent& event) {
        on_run_event(shutdown, handle, event);
    };
}

std::expected<void, std::string> setup_app(const Application& app, AppHandle& handle)
{
    handle.manage(std::make_shared<AppState>());
    handle.manage(std::make_shared<LockoutState>());
    // Without the watcher the program is still fully usable; nothing to report.
    if (app.console_watcher)
        (void)install_console_watcher(handle, app.interrupt_wait);
    if (app.install_menu) {
        if (auto ok = app.install_menu(handle); !ok)
            return ok;
    }
    if (app.start_database)
        app.start_database(handle);
    return {};
}

namespace {

// Whether the person running the program set a malloc parameter, by its variable or tunable.
bool malloc_set_in_environment(const char* variable, std::string_view tunable)
{
    if (std::getenv(variable) != nullptr)
        return true;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::string_view(tunables).find(tunable) != std::string_view::npos;
}

} // namespace

void bound_memory_arenas()
{
    if (!malloc_set_in_environment("MALLOC_ARENA_MAX", "glibc.malloc.arena_max"))
        ::mallopt(M_ARENA_MAX, memory_arenas);
    if (!malloc_set_in_environment("MALLOC_MMAP_THRESHOLD_", "glibc.malloc.mmap_threshold"))
        ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(large_block_memory));
    if (!malloc_set_in_environment("MALLOC_TRIM_THRESHOLD_", "glibc.malloc.trim_threshold"))
        ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kept_free_memory));
}

std::expected<platform::shell::AppContext, std::string>
build_context_on_thread(std::shared_ptr<const platform::shell::AssetSource> assets)
{
    bound_memory_arenas();
    std::optional<platform::shell::AppContext> context;
    std::string failure;
    auto started = platform::runtime::run_with_stack("context-build", 8u << 20, [&] {
        try {
            context = build_app_context(std::move(assets));
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!started)
        return std::unexpected(fmt::format("unable to create thread with 8MiB stack: {}", started.error()));
    if (!context)
        return std::unexpected(fmt::format("the generated context failed during its creation: {}", failure));
    return std::move(*context);
}

} // namespace folvane::lib
