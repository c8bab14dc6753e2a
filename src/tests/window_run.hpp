// window_run.hpp - one run of the real program in a real window, for the window tests.
#pragma once

#include "application.hpp"
#include "folvane/assets/embedded_assets.hpp"
#include "platform/shell/gtk_shell.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace folvane::tests {

struct WindowRun {
    std::filesystem::path data_dir;
    // The test's page plugin and the commands of it that the page may call.
    std::unique_ptr<platform::shell::Plugin> plugin;
    std::vector<std::string> plugin_commands;
    // Changes to the program's own window record (its size, for instance).
    std::function<void(platform::shell::WindowConfig&)> window = {};
    // The run ends with exit code 2 when it has not ended by then.
    std::chrono::seconds limit = std::chrono::seconds(120);
};

// Runs the program until its window closes; `shell` is set before the loop starts, so
// the plugin's callbacks can choose from the menu. The exit code, or -1 when the window
// could not be made.
inline int run_window(WindowRun run, std::shared_ptr<platform::shell::GtkShell>& shell)
{
    using namespace platform::shell;
    auto context = lib::build_context_on_thread(assets::embedded_assets());
    EXPECT_TRUE(context) << context.error();
    if (!context)
        return -1;
    for (auto& command : run.plugin_commands)
        context->allowed_plugin_commands.push_back(command);
    if (run.window)
        run.window(context->windows.front());
    auto app = app::make_application();
    auto builder = lib::make_builder(app);
    builder.plugin(std::move(run.plugin));

    auto created = GtkShell::create(std::move(*context), std::move(builder), {.data_dir = run.data_dir});
    EXPECT_TRUE(created) << created.error();
    if (!created)
        return -1;
    shell = *created;
    shell->runtime().run_after(run.limit, [weak = std::weak_ptr<Shell>(shell)] {
        if (auto s = weak.lock())
            AppHandle(s).end_process(2);
    });
    auto result = shell->run(lib::make_run_event_handler(app));
    EXPECT_TRUE(result) << result.error();
    shell->runtime().shutdown();
    return result.value_or(-1);
}

// A picture of the whole screen, as the writer sees it.
inline void screenshot(const std::filesystem::path& file)
{
    const std::string command = "import -window root '" + file.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace folvane::tests
