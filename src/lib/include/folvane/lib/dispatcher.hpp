// dispatcher.hpp - turns the page's named calls into command bodies.
//
// Names are matched in place: a choice on the name's length, then a byte comparison
// with the few names of that length. A recognised call either runs on the calling
// (main) thread or is moved whole into a task whose body reads the arguments; a caller
// that waits on a thread of its own may run a task's body itself (run_here).
#pragma once

#include "folvane/lib/command.hpp"

#include <array>
#include <optional>
#include <string>
#include <span>
#include <vector>

namespace folvane::lib {

// Asked before every body, on the thread the body runs on: a text refuses the call with
// it, and the body does not run. (The access layer's texts are answered as the body's.)
using CommandGuard = std::optional<std::string> (*)(const CommandSpec& spec, const Json& args,
                                                    const platform::shell::AppHandle& app);

class Dispatcher {
public:
    static constexpr std::size_t max_name_length = 64;

    Dispatcher() = default;
    explicit Dispatcher(std::span<const CommandSpec> commands) { add(commands); }
    void add(std::span<const CommandSpec> commands);

    void set_guard(CommandGuard guard) { m_guard = guard; }

    [[nodiscard]] const CommandSpec* find(std::string_view name) const;
    [[nodiscard]] std::vector<std::string_view> names() const;
    // True when it recognised the command; it then answers the call. False leaves the
    // call for the shell, which answers "Command {name} not found".
    bool dispatch(platform::shell::Invoke& call, const platform::shell::AppHandle& app) const;
    // For a caller off the main thread that waits for the answer anyway: a command that
    // runs in a task runs here, on the calling thread, and is answered before this
    // returns (true). Any other call is left untouched (false) for dispatch().
    bool run_here(platform::shell::Invoke& call, const platform::shell::AppHandle& app) const;

private:
    std::array<std::vector<const CommandSpec*>, max_name_length + 1> m_by_length;
    CommandGuard m_guard = nullptr;
};

// Runs one body, unless `guard` refuses the call, and answers the call with the result.
void run_command(const CommandSpec& spec, platform::shell::Invoke& call, const platform::shell::AppHandle& app,
                 CommandGuard guard = nullptr);

} // namespace folvane::lib
