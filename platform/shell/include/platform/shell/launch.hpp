// launch.hpp - starting a desktop helper program (xdg-open and the like) for a call.
#pragma once

#include "platform/shell/invoke.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform::shell {

// Starts argv[0] (looked up in PATH) with the argument vector as given, never through a
// shell, standard input from /dev/null, and answers `done`:
//   - the program could not be started: rejected with "could not start {program}: {reason}";
//   - it ended within `settle` with status 0: resolved with null;
//   - it ended within `settle` otherwise: rejected with "{program} failed with exit status {n}"
//     (or "... was stopped by signal {n}");
//   - still running after `settle` (openers that stay until the browser exits): resolved
//     with null. The child is reaped whenever it ends, so none is left behind as a zombie.
void launch_program(std::vector<std::string> argv, Responder done,
                    std::chrono::milliseconds settle = std::chrono::seconds(3));

// How a plugin starts a program; tests put a recorder in its place.
using Launcher = std::function<void(std::vector<std::string> argv, Responder done)>;

// The file of the running program, as the system names it now ("/proc/self/exe"
// resolved). Empty when the system cannot tell.
[[nodiscard]] std::filesystem::path running_program_file();

// Replaces this process with `program`, given `argv` (argv[0] included) and this
// environment. Only returns when that failed, with the reason.
//
// `program` is the installed path, never "/proc/self/exe": once an update was renamed
// over the installed file, that link still names the old, deleted program.
[[nodiscard]] std::string restart_program(const std::filesystem::path& program, char** argv);

} // namespace platform::shell
