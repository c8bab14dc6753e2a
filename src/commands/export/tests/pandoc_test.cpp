// The pandoc command lines, the retry of a PDF with xelatex, the failures, the time
// limit and the version probe, against a stand-in pandoc that records its arguments.
#include "export_test_support.hpp"

#include "folvane/commands/export/pandoc.hpp"

namespace folvane::commands::exports {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using commands::testing::error_of;
using commands::testing::StandIns;
using platform::sql::testing::TempDir;

// A stand-in "pandoc" that writes the arguments of each run to "run-<n>" (separated by
// NUL bytes) and then does what `behaviour` says, with $n the number of the run.
struct StandInPandoc {
    StandInPandoc(const std::string& behaviour)
        : programs(dir.path())
    {
        programs.add("pandoc", "n=$(cat '" + (dir / "count").string() + "' 2>/dev/null || echo 0); n=$((n + 1))\n"
                               "echo $n > '" + (dir / "count").string() + "'\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + dir.path().string() + "/run-$n\"\n"
                               + behaviour);
    }
    std::vector<std::vector<std::string>> runs() const
    {
        std::vector<std::vector<std::string>> all;
        for (int n = 1; fs::exists(dir / ("run-" + std::to_string(n))); ++n) {
            const auto bytes = commands::testing::read_file(dir / ("run-" + std::to_string(n)));
            std::vector<std::string> args;
            for (std::size_t at = 0; at < bytes.size();) {
                const auto end = bytes.find('\0', at);
                args.push_back(bytes.substr(at, end - at));
                at = end + 1;
            }
            all.push_back(std::move(args));
        }
        return all;
    }
    TempDir dir;
    StandIns programs;
};

PandocJob job(std::string to)
{
    return {.input = "/tmp/in.html", .output = "/tmp/out.x", .from = "html", .to = std::move(to),
            .title = "A \"quoted\" title", .language = ""};
}

const std::vector<std::string> full_line = {"/tmp/in.html", "--from", "html", "--to", "docx", "--output",
                                            "/tmp/out.x", "--standalone", "--metadata",
                                            "title=A \"quoted\" title", "--metadata", "lang="};

TEST(RunPandoc, OneArgumentEachAndTheExitStatus)
{
    const struct {
        const char* name;
        std::string behaviour;
        std::string to;
        std::optional<std::string> error; // none: success
        std::size_t runs;
    } cases[] = {
        {"success", "exit 0\n", "docx", std::nullopt, 1},
        {"a failure with its error output trimmed", "printf '  bad input \\n' >&2; exit 1\n", "docx",
         "Pandoc error: bad input", 1},
        {"a failure without error output", "exit 1\n", "epub3", "Pandoc error: ", 1},
        {"invalid UTF-8 in the error output", "printf 'bad \\377 byte' >&2; exit 2\n", "rtf",
         "Pandoc error: bad \uFFFD byte", 1},
        {"a DOCX error naming xelatex is not tried again", "echo 'use xelatex' >&2; exit 43\n", "docx",
         "Pandoc error: use xelatex", 1},
        {"a PDF that needs xelatex, done on the second run",
         "[ $n = 1 ] && { echo '! LaTeX Error: try xelatex' >&2; exit 43; }; exit 0\n", "pdf", std::nullopt, 2},
        {"a PDF that fails with xelatex too, reported with the first error",
         "echo \"failure $n: xelatex\" >&2; exit 43\n", "pdf", "Pandoc error: failure 1: xelatex", 2},
        {"a PDF with a character the default engine cannot set",
         "[ $n = 1 ] && { echo '! LaTeX Error: Unicode character X not set up for use with LaTeX.' >&2; exit 43; }; "
         "exit 0\n",
         "pdf", std::nullopt, 2},
        {"a PDF error without xelatex", "echo 'no pdflatex' >&2; exit 47\n", "pdf", "Pandoc error: no pdflatex", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInPandoc pandoc(c.behaviour);
        const auto result = run_pandoc(job(c.to));
        if (c.error)
            EXPECT_EQ(error_of(result), *c.error);
        else
            EXPECT_TRUE(result.has_value()) << result.error();
        const auto runs = pandoc.runs();
        ASSERT_EQ(runs.size(), c.runs);
        auto expected = full_line;
        expected[4] = c.to;
        EXPECT_EQ(runs[0], expected);
        if (c.runs == 2) {
            auto retry = std::vector<std::string>(full_line.begin(), full_line.begin() + 8);
            retry[4] = "pdf";
            retry.emplace_back("--pdf-engine=xelatex");
            EXPECT_EQ(runs[1], retry);
        }
    }
}

TEST(RunPandoc, NotFoundAndTheRetryNotFound)
{
    TempDir empty;
    {
        commands::testing::ScopedEnv path("PATH", empty.path().string());
        EXPECT_EQ(error_of(run_pandoc(job("pdf"))), "Pandoc not found. Install from pandoc.org");
        EXPECT_EQ(error_of(pandoc_version()), "Pandoc not found. Install from pandoc.org");
    }
    // The first run removes the program before it fails and asks for xelatex.
    StandInPandoc pandoc("rm \"$0\"; echo xelatex >&2; exit 43\n");
    EXPECT_EQ(error_of(run_pandoc(job("pdf"))), "Pandoc not found");
}

TEST(RunPandoc, IsStoppedAfterItsTimeLimit)
{
    StandInPandoc pandoc("sleep 5\n");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(error_of(run_pandoc(job("epub3"), 300ms)),
              "Pandoc error: pandoc did not finish within 300 milliseconds and was stopped");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(error_of(pandoc_version(200ms)), "pandoc did not answer within 200 milliseconds");
}

TEST(PandocVersion, TheFirstLineOfItsOutput)
{
    const struct {
        std::string behaviour;
        std::string version;
    } cases[] = {
        {"printf 'pandoc 3.1.9\\nFeatures: +server\\n'\n", "pandoc 3.1.9"},
        {"printf 'pandoc 2.17\\r\\nmore'; exit 3\n", "pandoc 2.17"}, // whatever the exit status
        {"exit 0\n", "pandoc (version unknown)"},
    };
    for (const auto& c : cases) {
        StandInPandoc pandoc(c.behaviour);
        EXPECT_EQ(pandoc_version().value_or("(failed)"), c.version) << c.behaviour;
        EXPECT_EQ(pandoc.runs(), (std::vector<std::vector<std::string>>{{"--version"}}));
    }
}

} // namespace
} // namespace folvane::commands::exports
