// The real window with the AI chat panel: a question to a stand-in local model, its
// answer in the panel, and a picture of the window for people to look at.
#include "folvane/commands/db/db_commands.hpp"
#include "test_app.hpp"
#include "window_run.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace platform::shell;
using namespace std::chrono_literals;
using platform::http::testing::SeenRequest;
using platform::http::testing::TestServer;

namespace {

// The same id goes into the create_book call and, through replaced, into the card selector of the
// page script, so the walk opens the very book that prepare stored.
constexpr const char* book_id = "5d0b8a52-3c1e-4f7a-9b2d-6e4f8a1c2b3d";
constexpr const char* section_id = "5d0b8a52-0000-4000-8000-000000000003";
// This text is pasted unescaped into a quoted JavaScript string and later looked for in the raw
// JSON body of the request. It must therefore hold no quotation mark, backslash or line break.
constexpr const char* question = "Why did the keepers stay?";
// The panel's textContent is compared with this exactly, so it is plain prose that holds no markup
// for the panel to turn into something else.
constexpr const char* answer = "Because the ships still needed the light.";

// Walks the page like the writer: opens the book, the chat tab, picks Ollama, asks.
constexpr const char* walk_script = R"JS(
(async () => {
  const probe = (cmd, args) => window.__FOLVANE__.invoke("plugin:probe|" + cmd, args);
  const find = async (test) => {
    const end = Date.now() + 40000;
    for (;;) {
      const value = test();
      if (value) return value;
      if (Date.now() > end) throw new Error("timed out waiting: " + test.toString());
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  try {
    // The start page is the library at "/" (the router knows no "/index.html").
    if (location.pathname !== "/") throw new Error("the window opened on " + location.pathname);
    const open = await find(() => document.querySelector('.card[data-book-id="BOOK"] button.open'));
    open.click();
    await find(() => document.querySelector(".ProseMirror")?.textContent.includes("Lighthouses"));
    (await find(() => { const b = document.querySelector(".ai-tab"); return b && !b.disabled && b; })).click();
    (await find(() => [...document.querySelectorAll(".model-btn")].find((b) => b.textContent.trim() === "Ollama"))).click();
    const input = await find(() => document.querySelector(".chat-input"));
    input.value = "QUESTION";
    input.dispatchEvent(new Event("input", { bubbles: true }));
    (await find(() => document.querySelector(".send-btn"))).click();
    const body = await find(() =>
      [...document.querySelectorAll(".message.assistant")].find((m) => m.dataset.entryId !== "thinking")?.querySelector(".body"));
    await probe("done", { answer: body.textContent });
  } catch (error) {
    await probe("done", { answer: "", error: String(error) });
  }
})();
)JS";

// Swaps each occurrence of one text for another in its own copy: "id=BOOK" with "BOOK" and "7"
// gives "id=7". The searched text must not be empty, because an empty one is found at every
// position and the loop would not end.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class WalkPlugin final : public Plugin {
public:
    std::string_view name() const override { return "probe"; }
    std::string page_script() const override
    {
        // The book goes in first and the question second, so a question containing the word BOOK
        // would stay as it is.
        const std::string script = replaced(replaced(walk_script, "BOOK", book_id), "QUESTION", question);
        // The walk queries the document, so it starts only with the load event.
        return "window.addEventListener('load', () => {" + script + "});";
    }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override
    {
        if (command != "done")
            return false;
        // exchange returns the old value, so only the first "done" stores a result and starts the
        // picture and the quit. A repeated one is merely answered.
        if (!finished.exchange(true)) {
            std::lock_guard lock(mutex);
            seen_answer = call.args.value("answer", "");
            error = call.args.value("error", "");
            // This runs with the mutex held and after both results are stored. The callback must
            // not lock the mutex itself, and the quit it leads to cannot come before the results.
            on_done(app);
        }
        call.responder.resolve(nullptr);
        return true;
    }

    // Has to be set before the window runs, since calling an empty std::function throws.
    std::function<void(const AppHandle&)> on_done;
    std::atomic<bool> finished = false;
    std::mutex mutex;
    std::string seen_answer;
    std::string error;
};

// The writer's data before the window opens: AI on with the stand-in as the Ollama
// server, and a book with one section.
void prepare(const std::filesystem::path& data_dir, const std::string& ollama_url)
{
    // The application is local to this function, so it is gone again before the window opens the
    // same data folder.
    folvane::lib::testing::RunningApp app(folvane::app::make_application(), data_dir);
    folvane::commands::db::wait_for_database(app.shell->handle());
    const std::string now = "2026-01-02T03:04:05.000Z";
    // ASSERT_TRUE leaves only this lambda, not prepare: the calls after a failed one still run,
    // and the test asks HasFatalFailure afterwards.
    auto ok = [&](std::string command, folvane::lib::Json args) {
        auto reply = app.call(command, std::move(args));
        ASSERT_TRUE(reply.ok) << command << ": " << reply.payload.dump();
    };
    for (const auto& [key, value] : {std::pair{"setup_complete", "true"}, {"auto_resume", "0"}, {"ai_enabled", "1"},
                                     {"ollama_model", "tiny-local:1b"}})
        ok("save_setting", {{"key", key}, {"value", value}});
    ok("save_setting", {{"key", "ollama_url"}, {"value", ollama_url}});
    ok("create_book", {{"id", book_id}, {"title", "Keepers"}, {"author", "A. W."}, {"now", now},
                       {"coverColor", "#c8a96e"}, {"wordGoal", nullptr}, {"dailyWordGoal", nullptr}});
    const std::string part = "5d0b8a52-0000-4000-8000-000000000001";
    const std::string chapter = "5d0b8a52-0000-4000-8000-000000000002";
    auto add = [&](const std::string& id, const char* type, const char* title, folvane::lib::Json parent) {
        ok("add_node", {{"id", id}, {"nodeType", type}, {"title", title}, {"parentId", parent}, {"position", 0},
                        {"bookId", book_id}, {"now", now}, {"subtype", nullptr}});
    };
    // Parents come before their children, because each node names its parent's id: part, then
    // chapter, then section. The part has a null parent.
    add(part, "part", "Part One", nullptr);
    add(chapter, "chapter", "Chapter One", part);
    add(section_id, "section", "The Keepers", chapter);
    // The walk takes the editor as loaded once it shows "Lighthouses", so that word has to stay in
    // the content.
    ok("save_content", {{"nodeId", section_id},
                        {"content", "<p>Lighthouses guided ships for centuries. Their keepers lived alone.</p>"},
                        {"wordCount", 10}, {"now", now}, {"today", "2026-01-02"}});
}

} // namespace

TEST(WindowAi, TheChatPanelShowsTheLocalModelsAnswer)
{
    const std::filesystem::path out_dir = FOLVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out_dir);
    const auto shot = out_dir / "folvane_window_ai_chat.png";
    // A picture from an earlier run would satisfy the existence check at the end.
    std::filesystem::remove(shot);
    auto data_dir = std::filesystem::temp_directory_path() / ("folvane_window_ai_" + std::to_string(getpid()));
    std::filesystem::remove_all(data_dir);

    TestServer ollama([](const SeenRequest& request) -> std::optional<std::string> {
        if (request.head.starts_with("GET /api/tags"))
            return TestServer::respond(200, "OK", R"({"models":[{"name":"tiny-local:1b","size":1342177280}]})",
                                       "Content-Type: application/json\r\n");
        if (request.head.starts_with("POST /v1/chat/completions")) {
            // The nested braces build an array with one object:
            // {"choices":[{"message":{"role":"assistant","content":"Because the ships..."}}]}.
            const folvane::lib::Json reply = {{"choices", {{{"message", {{"role", "assistant"}, {"content", answer}}}}}}};
            return TestServer::respond(200, "OK", reply.dump(), "Content-Type: application/json\r\n");
        }
        return TestServer::respond(404, "Not Found", "{}");
    });
    std::string base = ollama.url("/");
    base.pop_back();
    // The server has to be up by now, because its address is stored as a setting.
    prepare(data_dir, base);
    if (HasFatalFailure())
        return;

    auto walk = std::make_unique<WalkPlugin>();
    // Taken before ownership moves into run_window; moving the pointer leaves the object where it
    // is, so the results can be read through this reference.
    WalkPlugin& w = *walk;

    std::shared_ptr<GtkShell> shell;
    w.on_done = [&](const AppHandle& handle) {
        // The wait and the picture run as a separate task, because on_done is called under the
        // plugin's mutex and before the page gets its answer. The handle is copied, as the
        // parameter is only a reference.
        handle.runtime().spawn_blocking([&, handle] {
            std::this_thread::sleep_for(1s); // the answer is painted
            folvane::tests::screenshot(shot);
            handle.run_on_main([&] { EXPECT_TRUE(shell->activate_menu_item("quit")); });
        });
    };
    const int code = folvane::tests::run_window(
        {.data_dir = data_dir,
         .plugin = std::move(walk),
         .plugin_commands = {"plugin:probe|done"},
         // The whole window on the test's screen, so the picture shows all of it.
         .window = [](WindowConfig& window) { window.width = 1280, window.height = 800; }},
        shell);
    EXPECT_EQ(code, 0) << "2 means the walk never finished";
    {
        std::lock_guard lock(w.mutex);
        EXPECT_EQ(w.error, "");
        EXPECT_EQ(w.seen_answer, answer);
    }
    bool asked = false;
    // The server also gets other requests, such as the model list, so all are searched. The body
    // is JSON text in which inner quotes are escaped, hence the literal that yields a backslash
    // before each quote around The Keepers.
    for (const auto& request : ollama.requests())
        asked = asked || (request.head.starts_with("POST /v1/chat/completions") &&
                          request.body.find(question) != std::string::npos &&
                          request.body.find("CURRENT SECTION: \\\"The Keepers\\\"") != std::string::npos);
    EXPECT_TRUE(asked) << "the stand-in received the question with the open section";
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove_all(data_dir);
}
