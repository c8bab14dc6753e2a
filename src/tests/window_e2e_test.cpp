// The real program in a real window: the embedded front-end, the menu bar, menu choices
// reaching the page as "menu-action", and Quit closing the window.
#include "window_run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace platform::shell;
using namespace std::chrono_literals;

namespace {

// Sees what the page sees: its script forwards every "menu-action" back to us.
class ProbePlugin final : public Plugin {
public:
    std::string_view name() const override { return "probe"; }
    std::string page_script() const override
    {
        return R"JS(
window.__FOLVANE__.listen("menu-action", (id) => window.__FOLVANE__.invoke("plugin:probe|seen", { id }));
window.addEventListener("load", () => window.__FOLVANE__.invoke("plugin:probe|ready", {}));
)JS";
    }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override
    {
        if (command == "seen") {
            std::lock_guard lock(mutex);
            seen.push_back(call.args.value("id", ""));
        } else if (command == "ready" && !ready.exchange(true)) {
            on_ready(app);
        } else if (command != "ready") {
            return false;
        }
        call.responder.resolve(nullptr);
        return true;
    }

    bool has_seen()
    {
        std::lock_guard lock(mutex);
        return !seen.empty();
    }

    std::function<void(const AppHandle&)> on_ready;
    std::atomic<bool> ready = false;
    std::mutex mutex;
    std::vector<std::string> seen;
};

} // namespace

TEST(Window, FrontEndMenuAndQuit)
{
    const std::filesystem::path out_dir = FOLVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out_dir);
    const auto shot = out_dir / "folvane_window.png";
    std::filesystem::remove(shot);
    auto data_dir = std::filesystem::temp_directory_path() / ("folvane_window_" + std::to_string(getpid()));

    auto probe = std::make_unique<ProbePlugin>();
    ProbePlugin& p = *probe;

    std::shared_ptr<GtkShell> shell;
    p.on_ready = [&](const AppHandle& handle) {
        // Give the start sequence its time, keep a picture, then choose from the menu.
        handle.runtime().spawn_blocking([&, handle] {
            std::this_thread::sleep_for(4s);
            folvane::tests::screenshot(shot);
            handle.run_on_main([&] { EXPECT_TRUE(shell->activate_menu_item("file.save")); });
            // Quit once the page has told of the choice (a loaded machine can take seconds).
            for (int i = 0; i < 600 && !p.has_seen(); ++i)
                std::this_thread::sleep_for(100ms);
            handle.run_on_main([&] { EXPECT_TRUE(shell->activate_menu_item("quit")); });
        });
    };
    // The test ends even when the page never loads.
    const int code = folvane::tests::run_window({.data_dir = data_dir,
                                                 .plugin = std::move(probe),
                                                 .plugin_commands = {"plugin:probe|seen", "plugin:probe|ready"},
                                                 .limit = 90s},
                                                shell);
    EXPECT_EQ(code, 0) << "2 means the page never loaded";
    EXPECT_TRUE(p.ready);
    {
        std::lock_guard lock(p.mutex);
        EXPECT_EQ(p.seen, std::vector<std::string>{"file.save"}); // quit is not sent to the page
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(std::filesystem::exists(data_dir / "folvane.db"));
    std::filesystem::remove_all(data_dir);
}
