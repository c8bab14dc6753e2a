// pandoc_tool.hpp - pandoc as a second reader and writer of the DOCX files the tests use.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace folvane::commands::import::testing {

// pandoc with these arguments: its standard output, or "pandoc failed" and a test
// failure that names the package when the tool cannot be run or fails.
inline std::string run_pandoc(std::vector<std::string> args)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return "pandoc failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), "pandoc");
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
        ADD_FAILURE() << "pandoc failed on " << args.back() << " (is the package pandoc installed?)";
        return "pandoc failed";
    }
    return text;
}

// The DOCX file read as Markdown; standalone, so that the title style shows in the metadata.
inline std::string pandoc_read(const std::filesystem::path& file)
{
    return run_pandoc({"-s", "-f", "docx", "-t", "markdown", "--wrap=none", file.string()});
}

// The Markdown file written as DOCX, beside it.
inline std::filesystem::path pandoc_docx_of(const std::filesystem::path& markdown)
{
    auto docx = markdown;
    docx.replace_extension(".docx");
    run_pandoc({"-f", "markdown", "-t", "docx", "-o", docx.string(), markdown.string()});
    return docx;
}

} // namespace folvane::commands::import::testing
