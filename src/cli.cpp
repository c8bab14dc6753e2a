// folvane-cli: runs one command of the program headless and prints its answer.
//
//   folvane-cli [--data-dir DIR] COMMAND [JSON | -]
//
// The same application as the window is built on the headless shell; the command goes
// through the same dispatcher. The JSON result goes to standard output (exit 0), an
// error text to standard error (exit 1). "-" reads the arguments from standard input.
#include "application.hpp"
#include "folvane/assets/embedded_assets.hpp"
#include "platform/shell/headless_shell.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <thread>

namespace {

constexpr std::size_t max_stdin_bytes = 256u << 20; // an import preview can be large, not unbounded

int usage()
{
    std::fputs("usage: folvane-cli [--data-dir DIR] COMMAND [JSON | -]\n", stderr);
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
    if (rest.empty() || rest.size() > 2)
        return usage();

    std::string text = rest.size() == 2 ? rest[1] : "{}";
    if (text == "-") {
        text.clear();
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
            text.append(buf, n);
            if (text.size() > max_stdin_bytes) {
                std::fputs("the arguments on standard input are larger than 256 MiB\n", stderr);
                return 1;
            }
        }
    }
    platform::shell::Json args = platform::shell::Json::parse(text, nullptr, false);
    if (args.is_discarded() || !args.is_object()) {
        std::fputs("the arguments must be one JSON object\n", stderr);
        return 1;
    }

    auto context = folvane::lib::build_context_on_thread(folvane::assets::embedded_assets());
    if (!context) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 101;
    }
    auto app = folvane::app::make_application();
    auto shell = platform::shell::HeadlessShell::create(std::move(*context), folvane::lib::make_builder(app),
                                                        {.data_dir = data_dir});

    std::thread driver([&, command = rest[0], args = std::move(args)]() mutable {
        if (!shell->wait_until_serving(std::chrono::seconds(60)))
            return;
        auto handle = shell->handle();
        if (app.wait_for_database)
            app.wait_for_database(handle);
        auto reply = shell->invoke("main", command, std::move(args)).get();
        if (reply.ok) {
            std::cout << reply.payload.dump() << "\n" << std::flush;
        } else {
            auto message = reply.payload.is_string() ? reply.payload.get<std::string>() : reply.payload.dump();
            std::cerr << message << "\n" << std::flush;
        }
        handle.end_process(reply.ok ? 0 : 1);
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
