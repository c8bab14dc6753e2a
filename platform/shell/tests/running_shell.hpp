// running_shell.hpp - a headless shell whose loop runs on its own thread for one test.
#pragma once

#include "platform/shell/headless_shell.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace platform::shell::testing {

// Built, it is already serving; destroyed, it has ended the loop and joined its thread.
struct RunningShell {
    RunningShell(AppContext context, Builder builder, RunEventFn run_event = {},
                 ShellOptions options = {.data_dir = "/tmp/unused"})
        : shell(HeadlessShell::create(std::move(context), std::move(builder), std::move(options)))
        , loop([this, run_event] { result = shell->run(run_event); })
    {
        EXPECT_TRUE(shell->wait_until_serving(std::chrono::seconds(5)));
    }
    ~RunningShell()
    {
        // Not joinable after finish(), which has already ended the loop's use.
        if (loop.joinable()) {
            shell->handle().end_process(0);
            loop.join();
        }
        shell->runtime().shutdown();
    }
    RunningShell(const RunningShell&) = delete;
    RunningShell& operator=(const RunningShell&) = delete;

    HeadlessShell::Reply call(std::string command, Json args)
    {
        return shell->invoke("main", std::move(command), std::move(args)).get();
    }
    // Blocks until something ends the loop, so request that first, and call it once: a second join
    // would throw. A failed run gives -1.
    int finish()
    {
        loop.join();
        return result.value_or(-1);
    }

    std::shared_ptr<HeadlessShell> shell;
    std::expected<int, std::string> result;
    // Declared last, so the thread starts after shell and result exist.
    std::thread loop;
};

} // namespace platform::shell::testing
