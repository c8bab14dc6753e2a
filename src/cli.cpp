// folvane-cli: runs commands of the program headless and prints their answers.
//
//   folvane-cli [--data-dir DIR] COMMAND [JSON | -] [COMMAND [JSON | -]]...
//   folvane-cli [--data-dir DIR] --batch FILE | -
//
// The same application as the window is built on the headless shell; the commands go
// through the same dispatcher, one after another in one process (so what a command
// keeps in memory, such as the editor's cursor, reaches the next). Each JSON result goes
// to standard output on a line of its own (exit 0); the first error text goes to
// standard error and ends the run (exit 1). "-" reads the arguments from standard input.
// Each answer is written out as soon as its command has finished, also into a pipe.
//
// --batch reads the calls from FILE, or from standard input for "-", one a line:
// COMMAND, a tab and its JSON arguments (no tab: none). Blank lines are passed over.
// Each call runs when its line has been read, so a batch of any length takes the
// memory of one line (a file's is read a line ahead).
//
// The last call (the last given, or a batch file's last line that is not blank) runs
// knowing that no call follows it, so that an export keeps nothing for a later one.
//
// A console interrupt (SIGTERM, SIGINT, ...) ends the requests the call waits for on the
// network at once (it then fails as cancelled); no later call is run. The run then ends
// with exit status 1 when a call failed, else 128 + the signal's number when the run
// stopped before its calls were done, else 0.
#include "application.hpp"
#include "folvane/assets/embedded_assets.hpp"
#include "folvane/commands/db/db_commands.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/json_events.hpp"
#include "folvane/utils/tessary_converter/pdf_export.hpp"
#include "folvane/lib/shutdown.hpp"
#include "platform/shell/headless_shell.hpp"
#include "platform/shell/json_depth.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <future>
#include <iterator>
#include <thread>
#include <utility>

namespace {

constexpr std::size_t max_stdin_bytes = 256u << 20; // an import preview can be large, not unbounded

[[nodiscard]] std::expected<std::string, std::string> read_stdin()
{
    std::string text;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
        text.append(buf, n);
        if (text.size() > max_stdin_bytes)
            return std::unexpected("the arguments on standard input are larger than 256 MiB");
    }
    return text;
}

int usage()
{
    std::fputs("usage: folvane-cli [--data-dir DIR] COMMAND [JSON | -] [COMMAND [JSON | -]]...\n"
               "       folvane-cli [--data-dir DIR] --batch FILE | -\n",
               stderr);
    return 2;
}

struct Call {
    std::string command;
    platform::shell::Json args;
};

// The arguments of a call: one JSON object. A saved document is one long string in
// them, which the lean reader copies in runs. Their nesting is bounded as they are read.
[[nodiscard]] std::expected<platform::shell::Json, std::string> parse_args(std::string_view text, std::string_view command)
{
    auto args = folvane::utils::parse_json(text, platform::shell::max_json_depth);
    if (!args && args.error() == folvane::utils::JsonFault::TooDeep)
        return std::unexpected(platform::shell::depth_refusal_text(command));
    if (!args || !args->is_object())
        return std::unexpected(std::string("the arguments must be one JSON object"));
    return std::move(*args);
}

// The calls of a batch, one a line, read as they are needed.
class BatchReader {
public:
    explicit BatchReader(std::FILE* in)
        : m_in(in)
    {
        struct stat status {};
        m_file = ::fstat(::fileno(in), &status) == 0 && S_ISREG(status.st_mode);
    }

    ~BatchReader() { std::free(m_buffer); }
    BatchReader(const BatchReader&) = delete;
    BatchReader& operator=(const BatchReader&) = delete;

    // The next call; nothing at the end; an error names the line.
    [[nodiscard]] std::expected<std::optional<Call>, std::string> next()
    {
        if (!std::exchange(m_ahead, false) && !read_line())
            return std::optional<Call>();
        const std::string_view line = m_text;
        const auto tab = line.find('\t');
        Call call{std::string(line.substr(0, tab)), platform::shell::Json::object()};
        if (tab != std::string_view::npos) {
            auto args = parse_args(line.substr(tab + 1), call.command);
            if (!args)
                return std::unexpected("line " + std::to_string(m_line) + ": " + args.error());
            call.args = std::move(*args);
        }
        return std::optional<Call>(std::move(call));
    }

    // Whether a call may follow the one next() gave last: false only when the batch is a
    // file and the lines after it are blank. A pipe or a terminal may bring another at any
    // time, and is not read ahead; a file's next line is, and next() gives it.
    [[nodiscard]] bool calls_follow()
    {
        if (!m_file)
            return true;
        if (!m_ahead)
            m_ahead = read_line();
        return m_ahead;
    }

private:
    // The next line that is not blank, into m_text; false at the end.
    bool read_line()
    {
        for (;;) {
            const auto length = ::getline(&m_buffer, &m_capacity, m_in);
            if (length < 0)
                return false;
            ++m_line;
            std::string_view line(m_buffer, static_cast<std::size_t>(length));
            if (line.ends_with('\n'))
                line.remove_suffix(1);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            if (line.find_first_not_of(" \t") != std::string_view::npos) {
                m_text = line;
                return true;
            }
        }
    }

    std::FILE* m_in;
    bool m_file = false;  // a regular file, which reading ahead never waits on
    char* m_buffer = nullptr; // getline's, grown as lines need
    std::size_t m_capacity = 0;
    std::size_t m_line = 0;
    std::string_view m_text;  // the line read last, in m_buffer
    bool m_ahead = false;     // m_text is a line next() has not given yet
};

// Where the thread that runs the calls is: waiting for the next line of a batch, or
// running (a call, or the rest of the run). The main thread may give up on a waiting
// reader once the run is interrupted; the reader then leaves without a word.
enum class DriverState { Reading, Running, Abandoned };

class DriverStates {
public:
    void set(DriverState state) { m_state.store(state); }
    bool compare_exchange(DriverState expected, DriverState next)
    {
        return m_state.compare_exchange_strong(expected, next);
    }

private:
    std::atomic<DriverState> m_state = DriverState::Running;
};

// Says why the run ends early; its exit status, 128 and the signal's number.
int stopped_by_signal()
{
    const int signal = folvane::lib::console_signal();
    const char* name = ::sigabbrev_np(signal);
    std::fprintf(stderr, "folvane-cli: stopped by signal %d (SIG%s): no further call is run\n", signal,
                 name ? name : "?");
    std::fflush(stderr);
    return 128 + signal;
}

// The whole run; the shell, and with it the database, is closed when this returns.
int run_cli(int argc, char** argv)
{
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::string> batch;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--data-dir") {
            if (++i >= argc)
                return usage();
            data_dir = argv[i];
        } else if (a == "--batch") {
            if (++i >= argc)
                return usage();
            batch = argv[i];
        } else if (a.starts_with("--data-dir=")) {
            data_dir = std::string(a.substr(11));
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            rest.emplace_back(a);
        }
    }
    if (batch ? !rest.empty() : rest.empty())
        return usage();

    std::FILE* batch_file = nullptr;
    if (batch) {
        batch_file = *batch == "-" ? stdin : std::fopen(batch->c_str(), "rb");
        if (!batch_file) {
            std::fprintf(stderr, "cannot read %s: %s\n", batch->c_str(), std::strerror(errno));
            return 1;
        }
    }

    // COMMAND, then its arguments when the next word is a JSON object or "-".
    std::vector<Call> calls;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        Call call{rest[i], platform::shell::Json::object()};
        if (i + 1 < rest.size() && (rest[i + 1] == "-" || rest[i + 1].starts_with("{") || rest[i + 1].starts_with("["))) {
            std::string text = rest[++i];
            if (text == "-") {
                auto read = read_stdin();
                if (!read) {
                    std::fprintf(stderr, "%s\n", read.error().c_str());
                    return 1;
                }
                text = std::move(*read);
            }
            auto args = parse_args(text, call.command);
            if (!args) {
                std::fprintf(stderr, "%s\n", args.error().c_str());
                return 1;
            }
            call.args = std::move(*args);
        }
        calls.push_back(std::move(call));
    }

    auto context = folvane::lib::build_context_on_thread(folvane::assets::embedded_assets());
    if (!context) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 101;
    }
    auto app = folvane::app::make_application();
    // Every call waits for the database, so the thread that sets the program up opens it
    // before the calls start: no thread is started to do it while they wait, and it is
    // opened in the memory the set-up has touched already.
    app.start_database = folvane::commands::db::open_database;
    auto shell = platform::shell::HeadlessShell::create(std::move(*context), folvane::lib::make_builder(app),
                                                        {.data_dir = data_dir});

    std::atomic<int> driver_code = 0; // the run's status as the calls leave it
    DriverStates driver_state;
    const auto drive = [&] {
        if (!shell->wait_until_serving(std::chrono::seconds(60)))
            return;
        auto handle = shell->handle();
        if (app.wait_for_database)
            app.wait_for_database(handle);
        // A command that runs in a task runs on this thread, which waits for it anyway:
        // no hand-over to the main thread and on to a task and back.
        const platform::shell::HeadlessShell::HereHandler here
            = [dispatcher = app.dispatcher](platform::shell::Invoke& call, const platform::shell::AppHandle& app_handle) {
                  return dispatcher->run_here(call, app_handle);
              };
        // One call; false after a failure, which is reported.
        auto run = [&](Call& call) {
            auto reply = shell->invoke("main", call.command, std::move(call.args),
                                       platform::shell::HeadlessShell::ReplyForm::Text, here)
                             .get();
            if (!reply.ok) {
                auto message = reply.payload.is_string() ? reply.payload.get<std::string>() : reply.payload.dump();
                std::fwrite(message.data(), 1, message.size(), stderr);
                std::fputc('\n', stderr);
                return false;
            }
            // Piece by piece, each freed once written; the line's end goes on its own.
            for (auto& piece : reply.text) {
                std::fwrite(piece.data(), 1, piece.size(), stdout);
                piece = std::string();
            }
            std::fputc('\n', stdout);
            // Out at once, pipe or not: a caller that reads the answer knows the command
            // has finished (a save is stored) without waiting for the process to end.
            std::fflush(stdout);
            return true;
        };
        // After an interrupt no further call starts; one that was under way has ended.
        auto interrupted = [&] {
            if (folvane::lib::console_signal() == 0)
                return false;
            driver_code = stopped_by_signal();
            return true;
        };
        int code = 0;
        if (batch_file) {
            BatchReader reader(batch_file);
            for (;;) {
                // While it waits for a line, an interrupt may end the run without it: then
                // nothing here touches the program again.
                driver_state.set(DriverState::Reading);
                auto call = reader.next();
                if (!driver_state.compare_exchange(DriverState::Reading, DriverState::Running))
                    return;
                if (call && !*call)
                    break; // the batch's end
                if (interrupted())
                    break;
                if (!call) {
                    std::fprintf(stderr, "%s\n", call.error().c_str());
                    code = 1;
                    break;
                }
                folvane::utils::tessary_converter::set_calls_follow(reader.calls_follow());
                if (!run(**call)) {
                    code = 1;
                    break;
                }
            }
        } else {
            for (auto& call : calls) {
                if (interrupted())
                    break;
                folvane::utils::tessary_converter::set_calls_follow(&call != &calls.back());
                if (!run(call)) {
                    code = 1;
                    break;
                }
            }
        }
        if (code != 0)
            driver_code = code;
        std::fflush(stdout);
        std::fflush(stderr);
        handle.end_process(code);
    };
    // An optimised build ends the process without ending the thread that ran the calls
    // (see main): its end would give its allocator's pages back one by one and free its
    // thread-local caches, for a process about to end. It says when it is done and waits
    // there. A debug build lets it end and joins it, so that the leak checks see its
    // memory freed.
    std::promise<void> driven;
    std::thread driver([&] {
        drive();
#ifdef NDEBUG
        driven.set_value();
        for (;;)
            ::pause();
#endif
    });

    auto result = shell->run(folvane::lib::make_run_event_handler(app));
    if (folvane::lib::console_signal() != 0 && driver_state.compare_exchange(DriverState::Reading,
                                                                             DriverState::Abandoned)) {
        // Interrupted between two calls of a batch, while the next line was awaited: the
        // run ends without it, and the reader is left to the end of the process.
        driver.detach();
        shell->runtime().shutdown();
        folvane::lib::close_store(shell->handle());
        return stopped_by_signal();
    }
#ifdef NDEBUG
    driven.get_future().wait();
    driver.detach();
#else
    driver.join();
#endif
    shell->runtime().shutdown();
    // The process may end without running destructors, and the application's state
    // lives as long as the console watcher points at it: the database is closed here.
    folvane::lib::close_store(shell->handle());
    if (!result) {
        std::fprintf(stderr, "Failed to setup app: %s\n", result.error().c_str());
        return 1;
    }
    // An interrupt ends the loop with 0 whatever the calls did; what they did decides.
    if (folvane::lib::console_signal() != 0)
        return driver_code.load();
    return *result;
}

} // namespace

int main(int argc, char** argv)
{
    const int code = run_cli(argc, argv);
#ifdef NDEBUG
    // What is left are the engine's caches of the compiles the run made: their statics'
    // destructors would free them entry by entry, which after a book's export takes a
    // good part of a second. Everything written is flushed and the database closed, so
    // an optimised build ends here and the system takes the memory back at once; debug
    // builds go the whole way, so that the leak checks of the sanitizers see it. Old
    // exports that were replaced are removed first.
    folvane::utils::wait_for_file_removals();
    std::fflush(nullptr);
    std::_Exit(code);
#else
    return code;
#endif
}
