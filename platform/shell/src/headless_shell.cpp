/*
 * Runs the shell with no screen: windows, dialogs and the menu are plain objects that note what
 * the program asks of them, for a driver to read back. Calls and close requests become tasks in
 * m_queue, which run_loop() takes one after another on the main thread and hands to the base
 * class's handle_ functions. State that both sides touch, such as the window list and the recorded
 * events, sits behind m_mutex, and its readers get copies. create_windows() posts the task that
 * marks the shell as serving, which wait_until_serving() waits for.
 */
#include "platform/shell/headless_shell.hpp"

#include "platform/shell/json_depth.hpp"

#include <nlohmann/json.hpp>

namespace platform::shell {

// Holds a plain reference to its shell, so a window pointer that a caller kept must not be used
// once the shell is gone. emit(), print() and the zoom and fullscreen methods lock the shell's
// mutex: code that already holds it may call label(), but not these.
class HeadlessShell::HeadlessWindow final : public Window {
public:
    HeadlessWindow(HeadlessShell& shell, std::string label)
        : m_shell(shell)
        , m_label(std::move(label))
    {
    }

    const std::string& label() const override { return m_label; }

    [[nodiscard]] std::expected<void, std::string> emit(std::string_view event, const Json& payload) override
    {
        m_shell.record({m_label, std::string(event), payload});
        return {};
    }

    [[nodiscard]] std::expected<void, std::string> close() override
    {
        // Only posts the request. Success here does not mean that the window has closed, since the
        // main thread may still refuse it.
        m_shell.request_close(m_label);
        return {};
    }

    [[nodiscard]] std::expected<void, std::string> print() override
    {
        std::lock_guard lock(m_shell.m_mutex);
        ++m_shell.m_prints;
        return {};
    }

    [[nodiscard]] std::expected<void, std::string> set_zoom(double factor) override
    {
        std::lock_guard lock(m_shell.m_mutex);
        m_shell.m_zoom = factor;
        return {};
    }

    [[nodiscard]] std::expected<void, std::string> set_fullscreen(bool on) override
    {
        std::lock_guard lock(m_shell.m_mutex);
        m_fullscreen = on;
        return {};
    }

    [[nodiscard]] bool fullscreen() const
    {
        std::lock_guard lock(m_shell.m_mutex);
        return m_fullscreen;
    }

private:
    HeadlessShell& m_shell;
    std::string m_label;
    bool m_fullscreen = false; // guarded by the shell's mutex
};

class HeadlessShell::HeadlessDialogs final : public Dialogs {
public:
    void message(std::string, std::string, std::move_only_function<void()> done) override { done(); }
    void confirm(std::string, std::string, std::move_only_function<void(bool)> done) override
    {
        done(answers().confirm);
    }
    void choose_files(FileRequest, std::move_only_function<void(std::optional<std::vector<std::string>>)> done) override
    {
        done(answers().files);
    }

    // The driver sets the answers from its own thread while the dialogs answer on the
    // main thread, so both go through the lock.
    void set(bool confirm, std::optional<std::vector<std::string>> files)
    {
        std::lock_guard lock(m_mutex);
        m_answers = {confirm, std::move(files)};
    }

private:
    struct Answers {
        bool confirm = true;
        std::optional<std::vector<std::string>> files;
    };
    // Returns a copy, so the lock is released before `done` gets the answer, and a callback that
    // calls set() does not block on itself.
    Answers answers() const
    {
        std::lock_guard lock(m_mutex);
        return m_answers;
    }

    mutable std::mutex m_mutex;
    Answers m_answers;
};

std::shared_ptr<HeadlessShell> HeadlessShell::create(AppContext context, Builder builder, ShellOptions options)
{
    return std::make_shared<HeadlessShell>(std::move(context), std::move(builder), std::move(options));
}

HeadlessShell::HeadlessShell(AppContext context, Builder builder, ShellOptions options)
    : Shell(std::move(context), std::move(builder), std::move(options))
    , m_dialogs(std::make_unique<HeadlessDialogs>())
{
}

HeadlessShell::~HeadlessShell() = default;

std::future<HeadlessShell::Reply> HeadlessShell::invoke(std::string window, std::string command, Json args,
                                                        ReplyForm form)
{
    return invoke(std::move(window), std::move(command), std::move(args), form, nullptr);
}

// A `here` handler gets the first chance at the call, on the caller's own thread; when it returns
// true it has taken the call and nothing is queued. Plugin commands and arguments nested too deep
// skip it and go to the main thread.
std::future<HeadlessShell::Reply> HeadlessShell::invoke(std::string window, std::string command, Json args,
                                                        ReplyForm form, const HereHandler& here)
{
    // Shared because both callbacks below may hold it. A promise takes one value only; the
    // responder empties both callbacks at the first answer, which keeps a second set_value() from
    // throwing.
    auto promise = std::make_shared<std::promise<Reply>>();
    auto future = promise->get_future();
    Responder::DeliverText as_text;
    if (form == ReplyForm::Text)
        as_text = [promise](JsonTextPieces text) { promise->set_value({true, Json(), std::move(text)}); };
    // Made here, so that a call the loop never runs (it has ended) is rejected when its task
    // is dropped instead of leaving the caller waiting.
    Responder responder(
        [promise, form](bool ok, Json payload) {
            // A command that answers with Json when text was asked for has it written out as one
            // piece. `replace` puts a substitute character for bytes that are not UTF-8, where the
            // default would throw. A rejection stays Json in either form.
            if (ok && form == ReplyForm::Text)
                promise->set_value(
                    {true, Json(), JsonTextPieces{payload.dump(-1, ' ', false, Json::error_handler_t::replace)}});
            else
                promise->set_value({ok, std::move(payload), {}});
        },
        std::move(as_text));
    Invoke call{std::move(command), std::move(args), std::move(window), std::move(responder)};
    if (here && !call.command.starts_with("plugin:") && !depth_refusal(call.command, call.args)
        && here(call, handle()))
        return future;
    post_to_main([this, call = std::move(call)]() mutable { handle_invoke(std::move(call)); });
    return future;
}

void HeadlessShell::request_close(std::string label)
{
    post_to_main([this, label = std::move(label)] {
        auto window = find_window(label);
        if (!window || !handle_close_request(*window))
            return;
        {
            // The window leaves the list before the base class hears of its end, so find_window()
            // no longer gives it. The local shared pointer keeps the object alive for that last
            // call, made with the lock released because looking up windows takes it too.
            std::lock_guard lock(m_mutex);
            std::erase_if(m_windows, [&](auto& w) { return w->label() == label; });
        }
        handle_window_destroyed(*window);
    });
}

bool HeadlessShell::wait_until_serving(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate is tested before any waiting, so a shell already serving returns true at once;
    // false means that the time ran out.
    return m_serving_cv.wait_for(lock, timeout, [&] { return m_serving; });
}

std::vector<HeadlessShell::Emitted> HeadlessShell::emitted() const
{
    std::lock_guard lock(m_mutex);
    return m_emitted;
}

std::optional<MenuBar> HeadlessShell::menu() const
{
    std::lock_guard lock(m_mutex);
    return m_menu;
}

double HeadlessShell::zoom() const
{
    std::lock_guard lock(m_mutex);
    return m_zoom;
}

bool HeadlessShell::fullscreen(std::string_view label) const
{
    std::shared_ptr<HeadlessWindow> window;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& w : m_windows)
            if (w->label() == label)
                window = w;
    }
    // Asked only after the block above has let go of the mutex, because the window's fullscreen()
    // locks it again. An unknown label gives false.
    return window && window->fullscreen();
}

int HeadlessShell::print_requests() const
{
    std::lock_guard lock(m_mutex);
    return m_prints;
}

void HeadlessShell::set_dialog_answers(bool confirm, std::optional<std::vector<std::string>> files)
{
    m_dialogs->set(confirm, std::move(files));
}

void HeadlessShell::post_to_main(runtime::Task task) { m_queue.send(std::move(task)); }

std::shared_ptr<Window> HeadlessShell::find_window(std::string_view label)
{
    std::lock_guard lock(m_mutex);
    for (auto& window : m_windows)
        if (window->label() == label)
            return window;
    return nullptr;
}

std::vector<std::shared_ptr<Window>> HeadlessShell::windows()
{
    std::lock_guard lock(m_mutex);
    return {m_windows.begin(), m_windows.end()};
}

std::expected<void, std::string> HeadlessShell::install_menu(const MenuBar& menu)
{
    std::lock_guard lock(m_mutex);
    m_menu = menu;
    return {};
}

void HeadlessShell::set_menu_checked(std::string_view id, bool checked)
{
    std::lock_guard lock(m_mutex);
    if (!m_menu)
        return;
    if (auto* item = m_menu->find(id); item && item->kind == MenuItem::Kind::Check)
        item->checked = checked;
}

Dialogs& HeadlessShell::dialogs() { return *m_dialogs; }

void HeadlessShell::create_windows()
{
    {
        std::lock_guard lock(m_mutex);
        for (const auto& config : context().windows)
            m_windows.push_back(std::make_shared<HeadlessWindow>(*this, config.label));
    }
    // Serving begins once the setup step (queued right after this) has run.
    post_to_main([this] {
        {
            std::lock_guard lock(m_mutex);
            m_serving = true;
        }
        m_serving_cv.notify_all();
    });
}

void HeadlessShell::run_loop()
{
    while (!m_quit) {
        auto task = m_queue.recv();
        if (!task)
            break;
        (*task)();
    }
    // Nothing runs on this thread any more: what is queued, or sent later, is dropped, and a
    // dropped call answers its caller with a rejection.
    m_queue.close();
    while (m_queue.try_recv()) {
    }
}

// Sets the flag and no more; the loop reads it between tasks. If the second of four queued tasks
// calls this, that task still finishes, and the third and fourth are dropped.
void HeadlessShell::quit_loop() { m_quit = true; }

void HeadlessShell::record(Emitted emitted)
{
    std::lock_guard lock(m_mutex);
    m_emitted.push_back(std::move(emitted));
}

} // namespace platform::shell
