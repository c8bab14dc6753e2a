// run_program.hpp - running an external program to its end, its output captured.
//
// The program (argv[0], looked up on the PATH) is started with an argument vector, never
// through a shell, with standard input from /dev/null, in a process group of its own, and
// with no blocked signals. Its standard output and standard error are read while it runs
// (each kept up to a cap, the rest read and dropped, so a talkative program never stalls
// on a full pipe). When it outlives the time limit, its whole group is killed.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace folvane::utils {

struct ProgramOptions {
    std::filesystem::path folder; // the working folder; empty: the caller's
    std::chrono::milliseconds limit{std::chrono::minutes(1)};
    std::size_t output_cap = 1u << 20; // bytes kept of each stream
    // The program reaches no network: it runs in a network namespace of its own, with
    // no interface but an unconfigured loopback (for a user without the right to make
    // one, inside a user namespace of its own, where the system allows it). Its proxy
    // variables point at a port that refuses too, for a system that allows neither.
    bool no_network = false;
};

struct ProgramRun {
    enum class End {
        NotStarted, // `start_error` says why
        Exited,     // `status` is the exit status
        Signalled,  // ended by a signal
        TimedOut,   // outlived the limit and was killed
    };
    End end = End::NotStarted;
    int status = -1;
    std::string start_error; // the system's text, for NotStarted
    std::string output;      // standard output, up to the cap
    std::string errors;      // standard error, up to the cap

    [[nodiscard]] bool succeeded() const { return end == End::Exited && status == 0; }
};

[[nodiscard]] ProgramRun run_program(const std::vector<std::string>& argv, const ProgramOptions& options);

// The exit status alone: nothing when the program could not start, was ended by a
// signal or outlived `limit`. When `output` is given it receives up to 64 KiB of the
// program's standard output.
std::optional<int> run_program(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                               std::chrono::milliseconds limit, std::string* output = nullptr);

} // namespace folvane::utils
