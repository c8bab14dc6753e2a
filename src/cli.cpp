// folvane-cli: runs commands of the program headless and prints their answers.
//
//   folvane-cli [--data-dir DIR] COMMAND [JSON | -] [COMMAND [JSON | -]]...
//
// The same application as the window is built on the headless shell; the commands go
// through the same dispatcher, one after another in one process (so what a command
// keeps in memory, such as the editor's cursor, reaches the next). Each JSON result goes
// to standard output on a line of its own (exit 0); the first error text goes to
// standard error and ends the run (exit 1). "-" reads the arguments from standard input.
#include "application.hpp"
#include "folvane/assets/embedded_assets.hpp"
#include "platform/shell/headless_shell.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <expected>
#include <iostream>
#include <iterator>
#include <thread>

namespace {

constexpr std::size_t max_stdin_bytes = 256u << 20; // an import preview can be large, not unbounded

std::expected<std::string, std::string> read_stdin()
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
    std::fputs("usage: folvane-cli [--data-dir DIR] COMMAND [JSON | -] [COMMAND [JSON | -]]...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{

    std::optional<std::filesystem::path> data_dir;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--data-dir") {
            if (++i >= argc)
                return usage();
            data_dir = argv[i];
        } else if (a.starts_with("--data-dir=")) {
            data_dir = std::string(a.substr(11));
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            rest.emplace_back(a);
        }
    }
    if (rest.empty())
        return usage();

    // COMMAND, then its arguments when the next word is a JSON object or "-".
    struct Call {
        std::string command;
        platform::shell::Json args;
    };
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
            call.args = platform::shell::Json::parse(text, nullptr, false);
            if (call.args.is_discarded() || !call.args.is_object()) {
                std::fputs("the arguments must be one JSON object\n", stderr);
                return 1;
            }
        }
        calls.push_back(std::move(call));
    }

    auto context = folvane::lib::build_context_on_thread(folvane::assets::embedded_assets());
    if (!context) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 101;
    }
    auto app = folvane::app::make_application();
    auto shell = platform::shell::HeadlessShell::create(std::move(*context), folvane::lib::make_builder(app),
                                                        {.data_dir = data_dir});

    std::thread driver([&] {
        if (!shell->wait_until_serving(std::chrono::seconds(60)))
            return;
        auto handle = shell->handle();
        if (app.wait_for_database)
            app.wait_for_database(handle);
        int code = 0;
        for (auto& call : calls) {
            auto reply = shell->invoke("main", call.command, std::move(call.args)).get();
            if (!reply.ok) {
                auto message = reply.payload.is_string() ? reply.payload.get<std::string>() : reply.payload.dump();
                std::cerr << message << "\n" << std::flush;
                code = 1;
                break;
            }
            std::cout << reply.payload.dump() << "\n" << std::flush;
        }
        handle.end_process(code);
    });

    auto result = shell->run(folvane::lib::make_run_event_handler(app));
    driver.join();
    shell->runtime().shutdown();
    if (!result) {
        std::fprintf(stderr, "Failed to setup app: %s\n", result.error().c_str());
        return 1;
    }
    return *result;
}
