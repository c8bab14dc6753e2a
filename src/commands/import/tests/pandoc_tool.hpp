// pandoc_tool.hpp - pandoc as a second reader of the DOCX files the tests make.
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace folvane::commands::import::testing {

// pandoc -s -f docx -t <format> --wrap=none <file> (the title style goes to the metadata): its standard output, or "pandoc failed"
// and a test failure that names the package when the tool cannot be run.
inline std::string pandoc_read(const std::filesystem::path& file, const std::string& format = "markdown")
{
    int out[2];
    if (pipe(out) != 0)
        return "pandoc failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"pandoc", "-s", "-f", "docx", "-t", format, "--wrap=none", file.string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "pandoc", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "pandoc could not read " << file << " (is the package pandoc installed?)";
        return "pandoc failed";
    }
    return text;
}

} // namespace folvane::commands::import::testing
