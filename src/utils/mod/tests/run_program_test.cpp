// Running a program to its end: both streams captured, its status, a start that fails,
// and a program that outlives its limit.
#include "folvane/utils/run_program.hpp"

#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace folvane::utils {
namespace {

using namespace std::chrono_literals;
using End = ProgramRun::End;

// A missing file reads as an empty string, so the comparison with "kept\n" below also proves that
// the file was made.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the script through the shell, so that one string can set up output, exit status, signals
// and background helpers.
ProgramRun sh(const std::string& script, ProgramOptions options = {})
{
    return run_program({"/bin/sh", "-c", script}, options);
}

TEST(RunProgram, CapturesBothStreamsAndTheStatus)
{
    // The -1 in the row ended by a signal is a filler: status is compared only for programs that
    // exited.
    const struct {
        const char* script;
        End end;
        int status;
        const char* output;
        const char* errors;
    } cases[] = {
        {"printf out; printf err >&2", End::Exited, 0, "out", "err"},
        {"printf 'line 1\\nline 2'; exit 3", End::Exited, 3, "line 1\nline 2", ""},
        {"printf half >&2; kill -9 $$", End::Signalled, -1, "", "half"},
        {"read x; echo \"[$x]\"", End::Exited, 0, "[]\n", ""}, // standard input is empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto run = sh(c.script);
        // The stream checks below run for each kind of end, so text written before a kill must
        // still be returned.
        EXPECT_EQ(run.end, c.end);
        if (c.end == End::Exited) {
            EXPECT_EQ(run.status, c.status);
        }
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.errors, c.errors);
    }
}

TEST(RunProgram, AProgramThatCannotStartSaysWhy)
{
    const auto run = run_program({"folvane-no-such-program"}, {});
    EXPECT_EQ(run.end, End::NotStarted);
    EXPECT_EQ(run.start_error, "No such file or directory (os error 2)");
    // An empty argument list has no program to name and counts as not started.
    EXPECT_EQ(run_program({}, {}).end, End::NotStarted);
}

TEST(RunProgram, RunsInTheGivenFolder)
{
    platform::sql::testing::TempDir dir;
    EXPECT_EQ(sh("pwd", {.folder = dir.path()}).output, dir.path().string() + "\n");
}

TEST(RunProgram, KillsAProgramAndItsHelpersAfterTheLimit)
{
    platform::sql::testing::TempDir dir;
    const auto marker = dir / "late";
    const auto started = std::chrono::steady_clock::now();
    // The helper holds the pipes open and would write the marker after the limit.
    const auto run = sh("(sleep 2; touch '" + marker.string() + "') & printf begun; sleep 5", {.limit = 300ms});
    EXPECT_EQ(run.end, End::TimedOut);
    // What was printed before the limit is kept, although the run timed out.
    EXPECT_EQ(run.output, "begun");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    // Waits past the helper's 2 s, as the marker's absence would prove nothing before then.
    std::this_thread::sleep_for(2500ms);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the helper in the program's group was not killed";
}

TEST(RunProgram, EndsWhenTheProgramEndsThoughAHelperKeepsThePipes)
{
    const auto started = std::chrono::steady_clock::now();
    // The background sleep inherits the pipes and holds them open for 3 s. Waiting for end of file
    // would take that long, so a finish within 2 s shows that the program's own exit ends the run.
    const auto run = sh("sleep 3 & printf done", {.limit = 10s});
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.output, "done");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

TEST(RunProgram, KeepsTheCapOfALongOutputAndReadsTheRest)
{
    // 3,000,000 bytes on each stream are far more than a pipe holds. If reading stopped at the cap
    // of 1000, the program would block on writing and never reach its exit status 7.
    const auto run = sh("head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2; exit 7",
                        {.limit = 20s, .output_cap = 1000});
    EXPECT_EQ(run.end, End::Exited);
    EXPECT_EQ(run.status, 7);
    // The cap applies to each stream by itself, not to their sum.
    EXPECT_EQ(run.output.size(), 1000u);
    EXPECT_EQ(run.errors.size(), 1000u);
}

TEST(RunProgram, TheStatusFormForShortAnswers)
{
    std::string answer;
    EXPECT_EQ(run_program({"/bin/sh", "-c", "printf yes; exit 4"}, "/", 5s, &answer), 4);
    EXPECT_EQ(answer, "yes");
    // This form returns only the status, so a failed start and a run over its limit both come back
    // as nullopt.
    EXPECT_EQ(run_program({"folvane-no-such-program"}, "/", 5s), std::nullopt);
    EXPECT_EQ(run_program({"/bin/sh", "-c", "sleep 5"}, "/", 100ms), std::nullopt);
}

// A port of this machine that takes connections while the test runs.
class Listener {
public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back. No
    // accept is needed: the kernel completes connections waiting in the backlog.
    Listener()
    {
        // Close-on-exec keeps the programs under test from inheriting this socket.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    [[nodiscard]] int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(RunProgram, WithoutNetworkReachesNothingButItsFiles)
{
    const Listener listener;
    platform::sql::testing::TempDir dir;
    // The /dev/tcp path is a feature of bash, not of a plain shell, which is why these runs start
    // bash.
    const std::string connect = "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(listener.port()) +
                                " && echo connected || echo refused";
    const auto bash = [&](const std::string& script, bool no_network) {
        return run_program({"bash", "-c", script}, {.folder = dir.path(), .no_network = no_network});
    };
    // The control run. It proves that the port really answers, so "refused" in the next run can be
    // put down to the isolation.
    EXPECT_EQ(bash(connect, false).output, "connected\n");
    // One script checks the connection, the proxy variables, the working folder and a write into
    // it, so all four hold in the same isolated run.
    const auto isolated = bash(connect + "; echo \"$https_proxy $HTTP_PROXY\"; pwd; echo kept > file", true);
    EXPECT_EQ(isolated.output, "refused\nhttp://127.0.0.1:9 http://127.0.0.1:9\n" + dir.path().string() + "\n")
        << isolated.errors;
    EXPECT_EQ(isolated.end, End::Exited);
    EXPECT_EQ(read_file(dir / "file"), "kept\n") << "its folder is its own, written as the user";
    // The isolation must not hide a failed start: the end and the text are the same as without it.
    const auto missing = run_program({"folvane-no-such-program"}, {.no_network = true});
    EXPECT_EQ(missing.end, End::NotStarted);
    EXPECT_EQ(missing.start_error, "No such file or directory (os error 2)");
}

} // namespace
} // namespace folvane::utils
