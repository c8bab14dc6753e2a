// folvane-cli given hostile paths and inputs, as a new user could give them: every
// refusal answers clearly, and the library stays as it was.
#include "cli_run.hpp"

#include "platform/sql/testing/sqlite3_process.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using folvane::testing::Run;
using folvane::testing::run_cli;
using platform::sql::testing::TempDir;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char* now = "2026-01-02T03:04:05.678Z";

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A library of one book (part p, chapter c, section s with text) and one backup of it.
struct Library {
    Library()
    {
        std::ofstream(none).close();
        const std::vector<std::pair<std::string, Json>> calls = {
            {"create_book", {{"id", "b1"}, {"title", "Road"}, {"author", "A"}, {"now", now}, {"coverColor", "#fff"}}},
            {"add_node", node("p", "part", nullptr)},
            {"add_node", node("c", "chapter", "p")},
            {"add_node", node("s", "section", "c")},
            {"save_content",
             {{"nodeId", "s"}, {"content", "<p>alpha text</p>"}, {"wordCount", 2}, {"now", now}, {"today", "2026-01-02"}}},
            {"create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}},
        };
        std::vector<std::string> args = {"--data-dir", data.path().string()};
        for (const auto& [command, json] : calls) {
            args.push_back(command);
            args.push_back(json.dump());
        }
        const auto run = run_cli(args, none, scratch);
        EXPECT_EQ(run.code, 0) << run.err;
        backup = Json::parse(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1)).get<std::string>();
    }
    static Json node(const char* id, const char* type, Json parent)
    {
        return {{"id", id}, {"nodeType", type}, {"title", id}, {"parentId", std::move(parent)},
                {"position", 0}, {"bookId", "b1"}, {"now", now}};
    }
    Run call(const std::string& command, const Json& args) const
    {
        return run_cli({"--data-dir", data.path().string(), command, args.dump()}, none, scratch);
    }
    // Every file of the data folder with its bytes, but the database's own files (read
    // through sqlite3 instead) and the logs, which a refused export writes to.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(data.path())) {
            const auto relative = fs::relative(entry.path(), data.path()).string();
            if (!entry.is_regular_file() || relative.starts_with("folvane.db") || relative.starts_with("logs"))
                continue;
            out[relative] = read_file(entry.path());
        }
        return out;
    }
    // The library's rows as sqlite3 dumps them, but the start-up's own record of its
    // migrations, which every start writes anew.
    std::string rows() const
    {
        std::istringstream dump(sqlite(".dump"));
        std::string kept;
        for (std::string line; std::getline(dump, line);)
            if (!line.starts_with("INSERT INTO _migrations "))
                kept += line + "\n";
        return kept;
    }
    std::string sqlite(const std::string& sql) const
    {
        EXPECT_TRUE(platform::sql::testing::sqlite3_tool_available()) << "the sqlite3 tool is missing (package sqlite3)";
        return platform::sql::testing::run_sqlite3(data.path() / "folvane.db", {"-batch", sql});
    }
    TempDir data, scratch;
    fs::path none = scratch / "none";
    std::string backup;
};

// `text` in a file of the scratch folder, to be read as standard input.
fs::path scratch_file(const Library& lib, const std::string& text)
{
    const auto file = lib.scratch / "input.json";
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// The program's own files, each reached by its own road; `linked` is a folder outside
// the data folder that links to it.
struct OwnFile {
    const char* what;
    fs::path (*path)(const Library& lib, const fs::path& linked);
};
const OwnFile own_files[] = {
    {"the database", [](const Library& lib, const fs::path&) { return lib.data.path() / "folvane.db"; }},
    {"its write-ahead file", [](const Library& lib, const fs::path&) { return lib.data.path() / "folvane.db-wal"; }},
    {"the database through ..",
     [](const Library& lib, const fs::path&) { return lib.data.path() / "exports" / ".." / "folvane.db"; }},
    {"the database through a linked folder", [](const Library&, const fs::path& linked) { return linked / "folvane.db"; }},
    {"a backup", [](const Library& lib, const fs::path&) { return fs::path(lib.backup); }},
    {"a new file among the covers",
     [](const Library& lib, const fs::path&) { return lib.data.path() / "books" / "b1" / "book.pdf"; }},
};

void PrintTo(const OwnFile& file, std::ostream* out)
{
    *out << file.what;
}

// A test parameter's name: its description in camel case.
std::string case_name(const char* what)
{
    std::string name;
    bool upper = true;
    for (const char c : std::string(what)) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else if (c == ' ') {
            upper = true;
        }
    }
    return name;
}

// Every export command in each of its formats, aimed at `target`; `check` sees each run.
template <class Check>
void for_every_export(const Library& lib, const fs::path& target, Check check)
{
    const Json content = {{"html", "<p>x</p>"}, {"md", "x"}, {"json", nullptr}};
    const auto document = [&](const char* format) {
        return Json{{"payload",
                     {{"format", format}, {"book_title", "Road"}, {"section_title", "s"}, {"content", content},
                      {"output_path", target.string()}, {"book_id", "b1"}}}};
    };
    const std::vector<std::pair<const char*, std::vector<const char*>>> commands = {
        {"export_book", {"md", "html", "pdf", "epub", "docx", "rtf"}},
        {"export_document", {"md", "html", "pdf", "epub", "docx", "rtf"}},
        {"export_full_book", {"pdf", "epub", "docx"}},
        {"export_with_preset", {"pdf", "epub", "docx", "rtf"}},
        {"export_chapter", {"md", "html", "pdf", "epub", "docx", "rtf"}},
    };
    for (const auto& [command, formats] : commands) {
        for (const char* format : formats) {
            SCOPED_TRACE(std::string(command) + " " + format);
            const std::string cmd = command;
            Json args = cmd == "export_document" ? document(format)
                : cmd == "export_chapter"
                ? Json{{"chapterId", "c"}, {"format", format}, {"outputPath", target.string()}}
                : Json{{"bookId", "b1"}, {"format", format}, {"outputPath", target.string()}};
            if (cmd == "export_with_preset") {
                args["presetId"] = "kdp-5.5x8.5";
                args["typography"] = "fiction";
            }
            check(cmd, std::string(format), lib.call(command, args));
        }
    }
}

// Each export refused with `error`, a line of its own on standard error.
void expect_every_export_refused(const Library& lib, const fs::path& target, const std::string& error)
{
    for_every_export(lib, target, [&](const std::string&, const std::string&, const Run& run) {
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, error + "\n");
    });
}

class ExportsNeverReplace : public ::testing::TestWithParam<OwnFile> {};

// Each export command and format pointed at one of the program's own files: the same
// refusal, and the database, the backups and every other file as they were. (One case
// a file, so that the cases of the slowest test here run side by side.)
TEST_P(ExportsNeverReplace, TheProgramsOwnFile)
{
    Library lib;
    TempDir elsewhere;
    fs::create_symlink(lib.data.path(), elsewhere / "linked");
    const auto target = GetParam().path(lib, elsewhere / "linked");
    const auto dump = lib.rows();
    const auto files = lib.files();
    ASSERT_TRUE(files.contains(fs::relative(lib.backup, lib.data.path()).string()));
    expect_every_export_refused(lib, target, target.string() + " is one of the program's own files");
    EXPECT_EQ(lib.sqlite("PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(lib.rows(), dump);
    EXPECT_EQ(lib.files(), files);
}

INSTANTIATE_TEST_SUITE_P(CliHardening, ExportsNeverReplace, ::testing::ValuesIn(own_files),
                         [](const ::testing::TestParamInfo<OwnFile>& info) { return case_name(info.param.what); });

// Targets that are no file to replace, each made in a folder of its own by `make`
// (which returns the target), and the refusal that names it.
struct NoFile {
    const char* what;
    fs::path (*make)(const fs::path& folder);
    std::string (*error)(const fs::path& target);
};
std::string named_pipe(const fs::path& t) { return t.string() + " is a named pipe, not a regular file"; }
std::string a_folder_name(const fs::path& t) { return t.string() + " names a folder, not a file"; }
const NoFile no_files[] = {
    {"a named pipe",
     [](const fs::path& f) {
         EXPECT_EQ(::mkfifo((f / "pipe.html").c_str(), 0644), 0);
         return f / "pipe.html";
     },
     named_pipe},
    {"a link to a named pipe",
     [](const fs::path& f) {
         EXPECT_EQ(::mkfifo((f / "pipe").c_str(), 0644), 0);
         fs::create_symlink("pipe", f / "book.md");
         return f / "book.md";
     },
     named_pipe},
    {"a socket",
     [](const fs::path& f) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const auto path = (f / "s.epub").string();
         EXPECT_LT(path.size(), sizeof(address.sun_path));
         std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
         EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
         ::close(fd); // the socket file stays
         return f / "s.epub";
     },
     [](const fs::path& t) { return t.string() + " is a socket, not a regular file"; }},
    {"a device",
     [](const fs::path& f) {
         // Only root makes device nodes; anyone else gets the pipe, refused the same way.
         if (::geteuid() != 0 || ::mknod((f / "null.pdf").c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0)
             EXPECT_EQ(::mkfifo((f / "null.pdf").c_str(), 0644), 0);
         return f / "null.pdf";
     },
     [](const fs::path& t) {
         return t.string() + (fs::status(t).type() == fs::file_type::character ? " is a device" : " is a named pipe")
             + ", not a regular file";
     }},
    {"a folder",
     [](const fs::path& f) {
         fs::create_directories(f / "book.docx");
         return f / "book.docx";
     },
     [](const fs::path& t) { return t.string() + " is a folder, not a regular file"; }},
    {"a name ending in a slash", [](const fs::path& f) { return fs::path(f.string() + "/new/"); }, a_folder_name},
    {"a dot", [](const fs::path& f) { return f / "."; }, a_folder_name},
    {"two dots", [](const fs::path& f) { return f / "new" / ".."; }, a_folder_name},
    {"only an extension", [](const fs::path& f) { return f / ".rtf"; },
     [](const fs::path& t) { return t.string() + " has no name before its extension"; }},
    {"a file taken for a folder",
     [](const fs::path& f) {
         std::ofstream(f / "notes.txt") << "a file";
         return f / "notes.txt" / "book.md";
     },
     [](const fs::path& t) { return t.parent_path().string() + " is not a folder"; }},
};

void PrintTo(const NoFile& file, std::ostream* out)
{
    *out << file.what;
}

// What a folder holds, with the kind of each entry.
std::map<std::string, fs::file_type> entries(const fs::path& folder)
{
    std::map<std::string, fs::file_type> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out[fs::relative(entry.path(), folder).string()] = entry.symlink_status().type();
    return out;
}

class ExportsRefuse : public ::testing::TestWithParam<NoFile> {};

// A rename replaces whatever has the name, and a path that names a folder made the
// folder before the write failed: each export refuses such a target by name before it
// makes anything, and the library stays as it was.
TEST_P(ExportsRefuse, WhatIsNoFileToReplace)
{
    Library lib;
    TempDir out;
    const auto target = GetParam().make(out.path());
    const auto before = entries(out.path());
    const auto dump = lib.rows();
    const auto files = lib.files();
    expect_every_export_refused(lib, target, GetParam().error(target));
    EXPECT_EQ(entries(out.path()), before);
    EXPECT_EQ(lib.sqlite("PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(lib.rows(), dump);
    EXPECT_EQ(lib.files(), files);
}

INSTANTIATE_TEST_SUITE_P(CliHardening, ExportsRefuse, ::testing::ValuesIn(no_files),
                         [](const ::testing::TestParamInfo<NoFile>& info) { return case_name(info.param.what); });

// The exports folder inside the data folder is meant for exports.
TEST(CliHardening, TheExportsFolderTakesExports)
{
    Library lib;
    const auto fine = lib.data.path() / "exports" / "road.md";
    const auto exported = lib.call("export_book", {{"bookId", "b1"}, {"format", "md"}, {"outputPath", fine.string()}});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_NE(read_file(fine).find("alpha text"), std::string::npos);
}

// Arguments nest at most 512 levels; deeper ones are refused before any command runs,
// where a copy or a walk of them ran out of stack.
TEST(CliHardening, ArgumentsNestAtMostTheBound)
{
    Library lib;
    const auto nested = [](std::size_t levels) {
        std::string text;
        for (std::size_t i = 0; i < levels; ++i)
            text += "[";
        for (std::size_t i = 0; i < levels; ++i)
            text += "]";
        return text;
    };
    const auto dump = lib.rows();
    const struct {
        std::size_t levels; // of the payload; the arguments' own object is one more
        bool refused;
        const char* after = ""; // members after the payload
    } cases[] = {
        {511, false},
        {512, true},
        {10'000, true},
        {100'000, true},
        // A member after a deep one copied it, recursively, as the object grew: the
        // arguments are bounded while they are read.
        {511, false, R"(,"x":1)"},
        {100'000, true, R"(,"x":1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + c.after);
        const auto args = scratch_file(lib, R"({"eventType":"app_opened","payload":)" + nested(c.levels) + c.after + "}");
        const auto run = run_cli({"--data-dir", lib.data.path().string(), "track_event", "-"}, args, lib.scratch);
        if (c.refused) {
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, "invalid args for command `track_event`: nested more than 512 levels deep\n");
        } else {
            EXPECT_EQ(run.code, 0) << run.err;
            EXPECT_EQ(run.out, "null\n");
        }
    }
    // The same in a setting and in a preview, and in a batch's line.
    const auto deep_setting = scratch_file(lib, R"({"x":)" + nested(45'000) + R"(,"key":"k","value":"v"})");
    const auto setting = run_cli({"--data-dir", lib.data.path().string(), "save_setting", "-"}, deep_setting, lib.scratch);
    EXPECT_EQ(setting.code, 1);
    EXPECT_EQ(setting.err, "invalid args for command `save_setting`: nested more than 512 levels deep\n");
    std::string deep_preview = R"({"preview":{"file_path":"f","title":"t","part_count":0,"chapter_count":0,)"
                               R"("section_count":0,"word_count":0,"structure":)";
    for (int i = 0; i < 100'000; ++i)
        deep_preview += R"([{"level":"section","title":"x","content":"","word_count":0,"children":)";
    deep_preview += "[]";
    for (int i = 0; i < 100'000; ++i)
        deep_preview += "}]";
    deep_preview += R"(},"title":"t","author":""})";
    const auto deep_import = run_cli({"--data-dir", lib.data.path().string(), "confirm_import", "-"},
                                     scratch_file(lib, deep_preview), lib.scratch);
    EXPECT_EQ(deep_import.code, 1);
    EXPECT_EQ(deep_import.err, "invalid args for command `confirm_import`: nested more than 512 levels deep\n");
    const auto batch = run_cli({"--data-dir", lib.data.path().string(), "--batch", "-"},
                               scratch_file(lib, "save_setting\t" + read_file(deep_setting) + "\n"), lib.scratch);
    EXPECT_EQ(batch.code, 1);
    EXPECT_NE(batch.err.find("nested more than 512 levels deep"), std::string::npos) << batch.err;
    // A preview as deep as the bound allows is read, and refused for what it holds.
    Json preview = {{"level", "section"}, {"title", "x"}, {"content", ""}, {"word_count", 0}, {"children", Json::array()}};
    for (int i = 0; i < 200; ++i)
        preview = {{"level", "section"}, {"title", "x"}, {"content", ""}, {"word_count", 0},
                   {"children", Json::array({preview})}};
    const Json confirm = {{"preview",
                           {{"file_path", "f"}, {"title", "t"}, {"part_count", 0}, {"chapter_count", 0},
                            {"section_count", 201}, {"word_count", 0}, {"structure", Json::array({preview})}}},
                          {"title", "t"},
                          {"author", ""}};
    const auto run = run_cli({"--data-dir", lib.data.path().string(), "confirm_import", "-"},
                             scratch_file(lib, confirm.dump()), lib.scratch);
    EXPECT_EQ(run.err, "Invalid hierarchy: a section cannot be placed here\n");
    EXPECT_EQ(lib.rows(), dump);
}

// A section whose stored text nests deeper than any document, a member after the deep
// part: building it ran the process out of stack in every export. Now each export
// writes it or says why it cannot, and the library stays as it was.
TEST(CliHardening, AStoredTextNestedTooDeepExportsOrFailsClearly)
{
    Library lib;
    std::string deep = R"({"type":"doc","content":)";
    deep += std::string(50'000, '[') + std::string(50'000, ']') + R"(,"after":1})";
    const Json save = {{"nodeId", "s"}, {"content", deep}, {"wordCount", 1}, {"now", now}, {"today", "2026-01-02"}};
    const auto saved = run_cli({"--data-dir", lib.data.path().string(), "save_content", "-"},
                               scratch_file(lib, save.dump()), lib.scratch);
    ASSERT_EQ(saved.code, 0) << saved.err;
    const auto dump = lib.rows();
    TempDir out;
    for_every_export(lib, out / "deep.out", [&](const std::string& command, const std::string& format, const auto& run) {
        EXPECT_TRUE(run.code == 0 || run.code == 1) << "ended by a signal: " << run.err;
        if (command == "export_document")
            return; // it exports the text it is sent, not the stored one
        // The engine's road names the fault; pandoc's road gets the text as text and may
        // fail with pandoc's own words for a line that long.
        if (run.code == 1 && !(command == "export_book" && format == "pdf"))
            EXPECT_NE(run.err.find("nested more than 512 levels deep"), std::string::npos) << run.err.substr(0, 500);
    });
    EXPECT_EQ(lib.sqlite("PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(lib.rows(), dump);
}

// Each answer reaches a pipe as soon as its command has finished, while the batch
// still runs: a caller sees a save acknowledged before the process ends.
TEST(CliHardening, AnswersReachAPipeBeforeTheBatchEnds)
{
    TempDir data;
    const auto batch = folvane::testing::spawn_batch(data.path());
    ASSERT_NE(batch.pid, 0);
    const pid_t pid = batch.pid;

    const auto next_answer = [&] { return folvane::testing::read_answer_line(batch.from_cli); };
    const auto send = [&](const std::string& line) {
        ASSERT_EQ(::write(batch.to_cli, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    };
    const Json book = {{"id", "b1"}, {"title", "Road"}, {"author", "A"}, {"now", now}, {"coverColor", "#fff"}};
    send("create_book\t" + book.dump() + "\n");
    EXPECT_EQ(next_answer(), "null\n");
    send("get_book_word_count\t{\"bookId\":\"b1\"}\n");
    EXPECT_EQ(next_answer(), "0\n");
    ::close(batch.to_cli);
    EXPECT_EQ(folvane::testing::exit_code(pid), 0);
    ::close(batch.from_cli);
}

} // namespace
