// dispatcher.hpp - turns the page's named calls into command bodies.
//
// Names are matched in place: a choice on the name's length, then a byte comparison
// with the few names of that length. A recognised call either runs on the calling
// (main) thread or is moved whole into a task whose body reads the arguments.
#pragma once

#include "folvane/lib/command.hpp"

#include <array>
#include <span>
#include <vector>

namespace folvane::lib {

class Dispatcher {
public:
    static constexpr std::size_t max_name_length = 64;

    Dispatcher() = default;
    explicit Dispatcher(std::span<const CommandSpec> commands) { add(commands); }
    void add(std::span<const CommandSpec> commands);

    [[nodiscard]] const CommandSpec* find(std::string_view name) const;
    // True when it recognised the command; it then answers the call. False leaves the
    // call for the shell, which answers "Command {name} not found".
    bool dispatch(platform::shell::Invoke& call, const platform::shell::AppHandle& app) const;

private:
    std::array<std::vector<const CommandSpec*>, max_name_length + 1> m_by_length;
};

// Runs one body and answers the call with its result.
void run_command(const CommandSpec& spec, platform::shell::Invoke& call, const platform::shell::AppHandle& app);

} // namespace folvane::lib
