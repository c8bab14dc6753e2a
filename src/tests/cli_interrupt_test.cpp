// folvane-cli ended by a console interrupt: a request it waits for on the network ends at
// once, no later call runs, and the exit status says what happened.
#include "cli_run.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>

namespace {

using platform::http::testing::TestServer;
using platform::sql::testing::TempDir;
using folvane::testing::exit_code;
using folvane::testing::read_answer_line;

TEST(CliInterrupt, ARequestWaitingForItsAnswerEndsAtOnce)
{
    // A local model that takes the question and never answers (its time-out is two minutes).
    TestServer silent([](auto&) { return std::nullopt; });
    TempDir data;
    const auto out = data / "out";
    const auto err = data / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string url = silent.url("");
    const pid_t pid = folvane::testing::spawn_cli(
        {"--data-dir", (data / "lib").string(), "save_setting", R"({"key":"ollama_url","value":")" + url + R"("})",
         "save_setting", R"({"key":"ollama_model","value":"m"})", "chat_ollama",
         R"({"system":"","messages":[{"role":"user","content":"Who kept the light?"}]})", "get_setting",
         R"({"key":"ollama_model"})"},
        actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_NE(pid, 0);
    if (!folvane::testing::comes_true([&] { return !silent.requests().empty(); })) {
        ::kill(pid, SIGKILL);
        exit_code(pid);
        FAIL() << "folvane-cli never sent the chat to the model; it wrote: " << folvane::testing::read_file(out)
               << folvane::testing::read_file(err);
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(exit_code(pid), 1);
    EXPECT_EQ(folvane::testing::read_file(err), "Request cancelled \u2014 the program is closing\n");
    EXPECT_EQ(folvane::testing::read_file(out), "null\nnull\n") << "the call after the chat ran";
}

TEST(CliInterrupt, ABatchInterruptedBetweenItsCallsRunsNoMore)
{
    TempDir data;
    const auto batch = folvane::testing::spawn_batch(data.path());
    ASSERT_NE(batch.pid, 0);
    const std::string first = "save_setting\t{\"key\":\"ollama_model\",\"value\":\"m\"}\n";
    ASSERT_EQ(::write(batch.to_cli, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    EXPECT_EQ(read_answer_line(batch.from_cli), "null\n");
    // The program waits for the next line; the interrupt ends the run without it.
    ::kill(batch.pid, SIGTERM);
    EXPECT_EQ(exit_code(batch.pid), 128 + SIGTERM);
    ::close(batch.to_cli);
    ::close(batch.from_cli);
}

} // namespace
