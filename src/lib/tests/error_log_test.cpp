/*
 * Checks the error and export logs against real files. All tests but the format one start from a
 * TempData, whose headless shell puts its data folder in a fresh temporary directory; they write
 * through the shell's handle or append_log_line, then compare the bytes, sizes or paths under
 * "logs". The folder goes when the test ends.
 */
#include "folvane/lib/error_log.hpp"
#include "platform/shell/headless_shell.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

using namespace folvane::lib;
namespace fs = std::filesystem;

namespace {

struct TempData {
    TempData()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/folvane-log-XXXXXX";
        dir = mkdtemp(tmpl);
        shell = platform::shell::HeadlessShell::create({.identifier = "org.example.log"}, {}, {.data_dir = dir});
    }
    ~TempData() { fs::remove_all(dir); }
    // A file that is not there reads as an empty string, so a log that was never written fails the
    // caller's comparison.
    std::string read(const char* name)
    {
        std::ifstream in(dir / "logs" / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
    std::shared_ptr<platform::shell::HeadlessShell> shell;
};

} // namespace

TEST(ErrorLog, FirstFailureCreatesTheFolderAndOneLine)
{
    TempData t;
    write_error_log(t.shell->handle(), "add_node", "error returned from database: (code: 19) x");
    auto text = t.read("app_errors.log");
    // regex_match has to cover the whole text, so a second line or a missing newline fails too.
    std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[add_node\] error returned from database: \(code: 19\) x\n)");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    write_export_log(t.shell->handle(), "export_book/pdf", "broken");
    EXPECT_NE(t.read("export_errors.log").find("] [export_book/pdf] broken\n"), std::string::npos);
}

TEST(ErrorLog, LineFormatKeepsMessagesUnescaped)
{
    std::time_t when = 0;
    auto line = format_log_line(when, "print_section", "first\nsecond");
    EXPECT_TRUE(line.ends_with("] [print_section] first\nsecond\n"));
    EXPECT_EQ(line[0], '[');
}

TEST(ErrorLog, RotatesOnlyAboveTheLimit)
{
    TempData t;
    auto logs = t.dir / "logs";
    fs::create_directories(logs);
    auto file = logs / "app_errors.log";
    auto old = logs / "app_errors.log.old";

    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the append looks at the size.
    std::ofstream(file, std::ios::binary) << std::string(log_rotation_limit, 'a');
    ASSERT_TRUE(append_log_line(logs, file, "x\n"));
    EXPECT_EQ(fs::file_size(file), log_rotation_limit + 2); // exactly at the limit: kept
    EXPECT_FALSE(fs::exists(old));

    ASSERT_TRUE(append_log_line(logs, file, "y\n"));
    EXPECT_EQ(fs::file_size(file), 2u); // above: moved aside, fresh file
    EXPECT_EQ(fs::file_size(old), log_rotation_limit + 2);

    std::ofstream(file, std::ios::binary | std::ios::app) << std::string(log_rotation_limit, 'b');
    ASSERT_TRUE(append_log_line(logs, file, "z\n"));
    EXPECT_EQ(fs::file_size(old), log_rotation_limit + 2); // the earlier generation replaced
    // Both generations have the same size; only the content tells them apart, as the first one
    // began with "aaa".
    EXPECT_EQ(t.read("app_errors.log.old").substr(0, 3), "y\nb");
}

TEST(ErrorLog, ConcurrentWritersNeverInterleaveInsideALine)
{
    TempData t;
    std::vector<std::thread> threads;
    for (int w = 0; w < 8; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < 200; ++i)
                write_error_log(t.shell->handle(), "w" + std::to_string(w), std::string(300, char('a' + w)));
        });
    for (auto& th : threads)
        th.join();
    std::istringstream in(t.read("app_errors.log"));
    std::string line;
    int count = 0;
    // One letter and 299 repeats of it make the 300 characters of a message.
    std::regex whole(R"(\[[^\]]+\] \[w(\d)\] ([a-h])\2{299})");
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line.substr(0, 60);
        ++count;
    }
    EXPECT_EQ(count, 1600);
}

TEST(ErrorLog, UnwritableFolderIsReportedNotThrown)
{
    TempData t;
    // A plain file of that name stops the folder from being created even for root, whom permission
    // bits would not stop.
    std::ofstream(t.dir / "logs") << "a file where the folder should be";
    ::testing::internal::CaptureStderr();
    write_error_log(t.shell->handle(), "rename_node", "m");
    auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[logger] could not write to "), std::string::npos) << err;
    EXPECT_NE(err.find("(os error "), std::string::npos) << err;
}

TEST(ErrorLog, ExportLogPathNeedsNoFile)
{
    TempData t;
    auto path = export_log_path(t.shell->handle());
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (t.dir / "logs" / "export_errors.log").string());
    EXPECT_FALSE(fs::exists(*path));
}
