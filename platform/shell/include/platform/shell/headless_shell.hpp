// headless_shell.hpp - the shell without a screen, for tests and the command-line tool.
//
// Windows are records; a driver on another thread plays the page: it sends calls,
// requests closes and reads the events the program emitted. The loop is a queue of
// main-thread tasks run by the thread that called run().
#pragma once

#include "platform/runtime/channel.hpp"
#include "platform/shell/shell.hpp"

#include <condition_variable>
#include <future>

namespace platform::shell {

class HeadlessShell final : public Shell {
public:
    struct Reply {
        bool ok = false;
        Json payload;        // the answer, unless it was asked for as text
        JsonTextPieces text; // the successful answer as JSON text in pieces, when asked for so
    };
    enum class ReplyForm {
        Value, // payload holds every answer
        Text,  // a success comes as text, as the command wrote it; a failure in payload
    };
    struct Emitted {
        std::string window;
        std::string event;
        Json payload;
    };

    static std::shared_ptr<HeadlessShell> create(AppContext context, Builder builder, ShellOptions options = {});
    HeadlessShell(AppContext context, Builder builder, ShellOptions options);
    ~HeadlessShell() override;

    // --- the driver's side; any thread ---
    [[nodiscard]] std::future<Reply> invoke(std::string window, std::string command, Json args,
                                            ReplyForm form = ReplyForm::Value);
    // Takes a call on the calling thread, answering it before it returns (true), or
    // leaves it untouched (false).
    using HereHandler = std::function<bool(Invoke& call, const AppHandle& app)>;
    // As invoke(), from a thread other than the main one: the call goes to `here` first,
    // which may run it at once on this thread (the reply is then ready when this
    // returns); a call it leaves goes to the main thread. Calls into plugins and
    // arguments nested too deep always go to the main thread.
    [[nodiscard]] std::future<Reply> invoke(std::string window, std::string command, Json args, ReplyForm form,
                                            const HereHandler& here);
    void request_close(std::string label);
    // Blocks until setup has run (true) or the timeout passed (false).
    bool wait_until_serving(std::chrono::milliseconds timeout);
    [[nodiscard]] std::vector<Emitted> emitted() const;
    [[nodiscard]] std::optional<MenuBar> menu() const;
    [[nodiscard]] int print_requests() const;
    // Whether the window `label` is in full screen.
    [[nodiscard]] bool fullscreen(std::string_view label) const;
    // The page's zoom factor, as the last set_zoom of a window left it.
    [[nodiscard]] double zoom() const;
    // What the dialogs answer from now on: ask and confirm answer `confirm`; open and
    // save answer `files` (none: cancelled), a dialog for one file with the first path.
    void set_dialog_answers(bool confirm, std::optional<std::vector<std::string>> files);

    // --- Shell ---
    void post_to_main(runtime::Task task) override;
    std::shared_ptr<Window> find_window(std::string_view label) override;
    std::vector<std::shared_ptr<Window>> windows() override;
    [[nodiscard]] std::expected<void, std::string> install_menu(const MenuBar& menu) override;
    void set_menu_checked(std::string_view id, bool checked) override;
    Dialogs& dialogs() override;

private:
    class HeadlessWindow;
    class HeadlessDialogs;
    friend class HeadlessWindow;

    void create_windows() override;
    void run_loop() override;
    void quit_loop() override;
    void record(Emitted emitted);

    runtime::Channel<runtime::Task> m_queue;
    bool m_quit = false; // main thread only

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_serving_cv;
    bool m_serving = false;
    std::vector<std::shared_ptr<HeadlessWindow>> m_windows;
    std::vector<Emitted> m_emitted;
    std::optional<MenuBar> m_menu;
    int m_prints = 0;
    double m_zoom = 1;
    std::unique_ptr<HeadlessDialogs> m_dialogs;
};

} // namespace platform::shell
