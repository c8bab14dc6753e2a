// The folder commands with a recording launcher, the system language, and the two
// commands that the dispatcher answers on the main thread.
#include "export_test_support.hpp"

#include "folvane/commands/export/export_commands.hpp"
#include "folvane/commands/export/export_folders.hpp"
#include "folvane/commands/export/os_language.hpp"

namespace folvane::commands::exports {
namespace {

using namespace commands::testing;

// Records what it was asked to start; refuses at once when told to, as launch_program
// does for a program that cannot start.
struct RecordingLauncher {
    std::vector<std::vector<std::string>> started;
    std::optional<std::string> refusal;

    platform::shell::Launcher launcher()
    {
        return [this](std::vector<std::string> argv, platform::shell::Responder done) {
            started.push_back(std::move(argv));
            if (refusal)
                done.reject(*refusal);
            else
                done.resolve(nullptr);
        };
    }
};

TEST(OpenContainingFolder, StartsTheFileManagerOnTheParent)
{
    const struct {
        const char* path;
        std::optional<std::string> folder; // none: refused
    } cases[] = {
        {"/home/me/exports/book.md", "/home/me/exports"},
        {"/home/me/gone/never-written.md", "/home/me/gone"}, // nothing checks that it exists
        {"book.md", ""},
        {"/book.md", "/"},
        {"", std::nullopt},
        {"/", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingLauncher launch;
        const auto result = open_containing_folder_body(c.path, launch.launcher());
        if (!c.folder) {
            EXPECT_EQ(error_of(result), "No parent directory");
            EXPECT_TRUE(launch.started.empty());
            continue;
        }
        EXPECT_TRUE(result.has_value());
        EXPECT_EQ(launch.started, (std::vector<std::vector<std::string>>{{"xdg-open", *c.folder}}));
    }
    RecordingLauncher refusing{.started = {}, .refusal = "could not start xdg-open: No such file or directory"};
    EXPECT_EQ(error_of(open_containing_folder_body("/a/b.md", refusing.launcher())),
              "could not start xdg-open: No such file or directory");
}

TEST(OpenExportFolder, MakesTheFolderThenOpensIt)
{
    StoreApp s(false, {exports::commands()});
    RecordingLauncher launch;
    const auto& app = s.app.shell->handle();
    EXPECT_TRUE(open_export_folder_body(app, launch.launcher()).has_value());
    EXPECT_TRUE(fs::is_directory(s.dir.path() / "exports"));
    EXPECT_EQ(launch.started, (std::vector<std::vector<std::string>>{{"xdg-open", (s.dir.path() / "exports").string()}}));

    // A folder that cannot be made is left to the file manager to show.
    fs::remove(s.dir.path() / "exports");
    std::ofstream(s.dir.path() / "exports") << "a file in the way";
    launch.started.clear();
    EXPECT_TRUE(open_export_folder_body(app, launch.launcher()).has_value());
    EXPECT_EQ(launch.started.size(), 1u);

    // Through the dispatcher, with a stand-in file manager.
    fs::remove(s.dir.path() / "exports");
    StandIns programs(s.dir.path());
    const auto record = s.dir.path() / "opened";
    programs.add("xdg-open", "printf '%s' \"$1\" > '" + record.string() + ".part' && mv '" + record.string()
                                 + ".part' '" + record.string() + "'\n");
    EXPECT_EQ(s.call("open_export_folder"), nullptr);
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read_file(record), (s.dir.path() / "exports").string());
    EXPECT_EQ(s.call("open_containing_folder", {{"path", (s.dir.path() / "x" / "y.md").string()}}), nullptr);
    EXPECT_EQ(s.fail("open_containing_folder", {{"path", ""}}), "No parent directory");

    ScopedEnv nothing("PATH", (s.dir.path() / "nothing").string());
    EXPECT_TRUE(s.fail("open_export_folder").starts_with("could not start xdg-open: "));
}

TEST(OsLanguage, TheFirstSetVariableCutToItsLanguage)
{
    using Env = std::map<std::string, std::string>;
    const struct {
        Env env;
        const char* language;
    } cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "en_US"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "pt_BR.UTF-8"}}, "pt"},
        {{{"LANG", "en_US"}, {"LC_ALL", "pt_BR"}, {"LANGUAGE", "zh-Hans-CN:en_US"}}, "zh"},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "sr@latin"}}, "sr"},
        {{{"LANGUAGE", ":de"}, {"LANG", "it_IT"}}, "it"}, // only the first entry of LANGUAGE counts
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{{"LANG", "fr"}}, "fr"},
        {{{"LANG", "_x"}}, "en"},
        {{}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(language_from_environment([&](const char* key) {
                      const auto it = c.env.find(key);
                      return it == c.env.end() ? nullptr : it->second.c_str();
                  }),
                  c.language);
    }
}

TEST(OsLanguage, TheCommandReadsTheProcesssEnvironment)
{
    StoreApp s(false, {exports::commands()});
    ScopedEnv language("LANGUAGE", std::nullopt);
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv messages("LC_MESSAGES", std::nullopt);
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(s.call("get_os_language"), "de");
}

TEST(CheckPandoc, AnswersTheVersionLineOrWhyNot)
{
    StoreApp s(false, {exports::commands()});
    StandIns programs(s.dir.path());
    programs.add("pandoc", "[ \"$1\" = --version ] && printf 'pandoc 9.9\\nmore\\n'\n");
    EXPECT_EQ(s.call("check_pandoc"), "pandoc 9.9");
    ScopedEnv nothing("PATH", (s.dir.path() / "nothing").string());
    EXPECT_EQ(s.fail("check_pandoc"), "Pandoc not found. Install from pandoc.org");
}

} // namespace
} // namespace folvane::commands::exports
