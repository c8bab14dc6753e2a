// test_app.hpp - a running headless application for the tests of this folder.
#pragma once

#include "folvane/lib/app.hpp"
#include "platform/shell/headless_shell.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <span>
#include <thread>

namespace folvane::lib::testing {

using namespace std::chrono_literals;
using platform::shell::HeadlessShell;

inline platform::shell::AppContext test_context()
{
    return build_app_context(nullptr);
}

// An application with just these command lists, no console watcher, and the database
// started by `start_database` when given.
inline Application application_with(std::initializer_list<std::span<const CommandSpec>> lists,
                                    DbStart start_database = {})
{
    auto dispatcher = std::make_shared<Dispatcher>();
    for (auto list : lists)
        dispatcher->add(list);
    Application app;
    app.dispatcher = std::move(dispatcher);
    app.start_database = std::move(start_database);
    app.console_watcher = false;
    return app;
}

// Runs the application's loop on a thread of its own for the length of a test.
class RunningApp {
public:
    explicit RunningApp(Application app, std::filesystem::path data_dir = "/nonexistent/folvane-test")
        : m_app(std::move(app))
        , shell(HeadlessShell::create(test_context(), make_builder(m_app), {.data_dir = std::move(data_dir)}))
        , m_loop([this] { m_result = shell->run(make_run_event_handler(m_app)); })
    {
        EXPECT_TRUE(shell->wait_until_serving(5s));
    }
    ~RunningApp()
    {
        if (m_loop.joinable()) {
            shell->handle().end_process(0);
            m_loop.join();
        }
        shell->runtime().shutdown();
    }

    HeadlessShell::Reply call(std::string command, Json args = Json::object())
    {
        return shell->invoke("main", std::move(command), std::move(args)).get();
    }
    AppState& state() { return *shell->handle().try_state<AppState>(); }
    // Waits for the loop to end; its exit code.
    int join()
    {
        m_loop.join();
        return m_result.value_or(-1);
    }

private:
    Application m_app;

public:
    std::shared_ptr<HeadlessShell> shell;

private:
    std::expected<int, std::string> m_result;
    std::thread m_loop;
};

} // namespace folvane::lib::testing
