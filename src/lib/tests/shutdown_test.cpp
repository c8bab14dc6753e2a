/*
 * Drives the application's shutdown through a window close, an exit request, a restart and a
 * console interrupt, with short waits and without a database. app_with replaces the two save steps
 * by ones that write to a Journal, and RunningApp runs the loop on its own thread while the test
 * sets the state and asks for the end. join() then gives the exit code, after which the journal,
 * the emitted events and the elapsed time are compared. The steps keep a reference to the journal,
 * so each test declares it before the application.
 */
#include "test_app.hpp"

#include <fmt/format.h>

#include <csignal>
#include <mutex>

using namespace folvane::lib;
using namespace folvane::lib::testing;

namespace {

// Records what the shutdown task did, in order.
struct Journal {
    // The steps need not run on the test's thread, so writing and reading both take the lock.
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line)
    {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> get()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
};

// close_wait is also the upper bound of the test without an open book: raising it slows the tests
// that wait, lowering it leaves that one less time to finish.
constexpr ShutdownTimings fast{
    .close_wait = 150ms, .exit_min = 200ms, .exit_max = 5s, .interrupt_wait = 100ms};

Application app_with(Journal& journal, ShutdownTimings timings = fast)
{
    Application app;
    auto shutdown = std::make_shared<Shutdown>();
    shutdown->timings = timings;
    shutdown->steps.persist_cursor = [&journal](platform::sql::Pool&, const std::string& book,
                                                const std::string& node, std::uint64_t offset) {
        journal.add(fmt::format("persist {} {} {}", book, node, offset));
    };
    shutdown->steps.write_backup = [&journal](const platform::shell::AppHandle&, const AppState::PoolPtr&,
                                              const std::string& book, std::string_view trigger) {
        journal.add(fmt::format("backup {} {}", book, trigger));
    };
    app.shutdown = shutdown;
    // Keeps SIGINT handling out of the tests; the interrupt test installs the watcher itself.
    app.console_watcher = false;
    return app;
}

// A stand-in pool: the shutdown steps above never look inside it.
AppState::PoolPtr fake_pool()
{
    // Only a non-null address is needed. Nothing was allocated, so the deleter does nothing.
    static int storage;
    return AppState::PoolPtr(reinterpret_cast<platform::sql::Pool*>(&storage), [](platform::sql::Pool*) {});
}

std::vector<std::string> events(const HeadlessShell& shell)
{
    std::vector<std::string> out;
    for (const auto& e : shell.emitted())
        out.push_back(e.window + ":" + e.event);
    return out;
}

} // namespace

TEST(Shutdown, WithNoBookOpenTheWindowClosesAtOnce)
{
    Journal journal;
    RunningApp app(app_with(journal));
    auto start = std::chrono::steady_clock::now();
    app.shell->request_close("main");
    EXPECT_EQ(app.join(), 0);
    // Ending sooner than close_wait shows that the wait was skipped, not just cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - start, fast.close_wait);
    EXPECT_TRUE(app.shell->emitted().empty());
    EXPECT_TRUE(journal.get().empty());
}

TEST(Shutdown, WithABookOpenCloseWaitsSavesThenCloses)
{
    Journal journal;
    RunningApp app(app_with(journal));
    app.state().store_pool(fake_pool());
    app.state().set_open_book_id("b1");
    // The largest offset shows that no step narrows it or makes it signed: as a signed 64-bit
    // number it would be written as -1.
    app.state().set_cursor({.book_id = "b1", .node_id = "n1", .offset = UINT64_MAX});
    auto start = std::chrono::steady_clock::now();
    app.shell->request_close("main");
    app.call("sync"); // the close request has been handled
    // This has to run within the 150ms of close_wait, while the window is still held open.
    EXPECT_NE(app.shell->find_window("main"), nullptr);
    EXPECT_EQ(events(*app.shell), std::vector<std::string>{"main:force-save-before-close"});
    EXPECT_EQ(app.join(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, fast.close_wait);
    EXPECT_EQ(journal.get(), (std::vector<std::string>{"persist b1 n1 18446744073709551615", "backup b1 shutdown"}));
    EXPECT_EQ(app.state().open_book_id(), std::nullopt);
}

TEST(Shutdown, ACursorWithoutANodeIsNotPersistedButTheBackupIsWritten)
{
    Journal journal;
    RunningApp app(app_with(journal));
    app.state().store_pool(fake_pool());
    app.state().set_open_book_id("b2");
    // The cursor names another book than the open one, so the journal also shows that the backup
    // follows the open book, b2.
    app.state().set_cursor({.book_id = "b1"});
    app.shell->request_close("main");
    EXPECT_EQ(app.join(), 0);
    EXPECT_EQ(journal.get(), std::vector<std::string>{"backup b2 shutdown"});
}

TEST(Shutdown, WithoutADatabaseTheCloseStillWaitsAndCloses)
{
    Journal journal;
    RunningApp app(app_with(journal));
    app.state().set_open_book_id("b1");
    app.shell->request_close("main");
    EXPECT_EQ(app.join(), 0);
    EXPECT_TRUE(journal.get().empty());
    EXPECT_EQ(events(*app.shell), std::vector<std::string>{"main:force-save-before-close"});
}

TEST(Shutdown, ExitWithABookOpenSavesAndKeepsTheExitCode)
{
    Journal journal;
    RunningApp app(app_with(journal));
    app.state().store_pool(fake_pool());
    app.state().set_open_book_id("b1");
    auto start = std::chrono::steady_clock::now();
    app.shell->handle().request_exit(5);
    // The main thread stays free while the exit waits.
    EXPECT_FALSE(app.call("no_such_command").ok);
    EXPECT_EQ(app.join(), 5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, fast.exit_min);
    EXPECT_EQ(journal.get(), std::vector<std::string>{"backup b1 shutdown"});
    EXPECT_EQ(events(*app.shell), std::vector<std::string>{"main:force-save-before-close"});
}

TEST(Shutdown, ARestartWithABookOpenSavesFirstAndStaysARestart)
{
    Journal journal;
    RunningApp app(app_with(journal));
    app.state().store_pool(fake_pool());
    app.state().set_open_book_id("b1");
    app.shell->handle().restart();
    EXPECT_EQ(app.join(), 0);
    // The exit code is 0 as for a plain exit; only this flag tells a restart apart.
    EXPECT_TRUE(app.shell->restart_requested());
    EXPECT_EQ(journal.get(), std::vector<std::string>{"backup b1 shutdown"});
}

TEST(Shutdown, ASlowBackupCannotHoldTheExitPastItsLimit)
{
    Journal journal;
    auto timings = fast;
    timings.exit_max = 400ms;
    Application application = app_with(journal, timings);
    // A copy with one step replaced; the 400ms limit and the other step carry over.
    auto shutdown = std::make_shared<Shutdown>(*application.shutdown);
    shutdown->steps.write_backup = [](auto&&...) { std::this_thread::sleep_for(3s); };
    application.shutdown = shutdown;
    RunningApp app(std::move(application));
    app.state().store_pool(fake_pool());
    app.state().set_open_book_id("b1");
    auto start = std::chrono::steady_clock::now();
    app.shell->handle().request_exit(0);
    EXPECT_EQ(app.join(), 0);
    // Two seconds lie between the 400ms limit and the 3s backup, so this holds only if the exit
    // did not wait for the backup.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(Shutdown, ConsoleInterruptTellsThePageThenEnds)
{
    Journal journal;
    RunningApp app(app_with(journal));
    app.state().set_open_book_id("b1");
    // Has to succeed before the signal is sent: the default action of SIGINT would end the whole
    // test program.
    ASSERT_TRUE(install_console_watcher(app.shell->handle(), 100ms));
    kill(getpid(), SIGINT);
    EXPECT_EQ(app.join(), 0);
    EXPECT_EQ(events(*app.shell), std::vector<std::string>{"main:force-save-before-close"});
    EXPECT_TRUE(journal.get().empty()); // no save, no backup
}
