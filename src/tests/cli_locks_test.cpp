// folvane-cli against a locked program and a locked book, each command in a process of
// its own as a new user would run it: every command that would reach the book answers
// that it is locked, prints no byte of the book's text, writes no file and changes no
// row; the password given in the same run opens it; and failed guesses outlast the run.
#include "cli_run.hpp"

#include "platform/sql/testing/sqlite3_process.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace cli_locks_test {

using folvane::testing::read_file;
using folvane::testing::Run;
using folvane::testing::run_cli;
using platform::sql::testing::TempDir;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// One fixed instant serves as the time of the calls that take one. Its date, 2026-01-02, is the
// "today" of save() and lies inside the day that get_today_sessions_summary asks for, so the three
// must change together.
constexpr const char* now = "2026-01-02T03:04:05.678Z";
// Serves for the book and for the program alike. The tests' wrong guess is "harbor", one letter
// short of it.
constexpr const char* password = "harbour";
// Compared with the whole of standard error, newline included, so one extra line of output also
// fails a test.
constexpr const char* app_locked = "Folvane is locked: enter your password to continue\n";
// Repeats the title that Library gives b1. That title bears no mark, because a locked book may
// still be listed by it.
constexpr const char* book_locked = "The book \"Locked Road\" is locked: enter its password to open it\n";

// Every text of book b1 holds this mark; none may leave a locked program.
constexpr const char* secret = "SECRET";

// The title carries the mark for b1 alone: s1 of b1 becomes "s1SECRET", s9 of b2 stays "s9". The
// parent is a Json, not a string, so that a part at the top can pass nullptr and get a JSON null.
Json node(const char* book, const char* id, const char* type, Json parent)
{
    // nlohmann reads a braced list as an object when each element is a pair that starts with a
    // string, which is how these lists become named arguments.
    return {{"id", id}, {"nodeType", type}, {"title", std::string(id) + (std::string(book) == "b1" ? secret : "")},
            {"parentId", std::move(parent)}, {"position", 0}, {"bookId", book}, {"now", now}};
}

// The word count is a constant 2, right for the two-word texts the library is built with and not
// worked out from `text`.
Json save(const char* id, const std::string& text)
{
    return {{"nodeId", id}, {"content", "<p>" + text + "</p>"}, {"wordCount", 2}, {"now", now}, {"today", "2026-01-02"}};
}

// Book b1 "Locked Road": a part, a chapter, two sections, a section in the trash, a
// lore item, a master context, cover texts, a backup in the data folder and one in a
// backup folder of the writer's. Book b2 "Open Road" beside it. The cursor in b1.
struct Library {
    // Builds the library before any password is set, through the program's own commands. A
    // constructor cannot use ASSERT, so a failed check here is recorded and the building goes on;
    // if fewer than 14 answers came, lines.at() throws and ends the test.
    Library()
    {
        // run_cli opens its input without O_CREAT, so this empty file must exist before the first
        // command is run.
        std::ofstream(none).close();
        // Lies outside the data folder but inside scratch, so files() still watches the backup
        // made there.
        const auto folder = scratch / "my backups";
        fs::create_directories(folder);
        // The order matters twice. A parent is added before its children, and b1 has its texts
        // before it is backed up. The answers are also picked by position further down: counted
        // from 0, calls 11 and 13 are the two create_backup calls, so a call put in before them
        // shifts both numbers.
        std::vector<std::pair<std::string, Json>> calls = {
            {"create_book", {{"id", "b1"}, {"title", "Locked Road"}, {"author", "A"}, {"now", now}, {"coverColor", "#fff"}}},
            {"add_node", node("b1", "p1", "part", nullptr)},
            {"add_node", node("b1", "c1", "chapter", "p1")},
            {"add_node", node("b1", "s1", "section", "c1")},
            {"add_node", node("b1", "s2", "section", "c1")},
            {"add_node", node("b1", "t1", "section", "c1")},
            {"save_content", save("s1", std::string("alpha ") + secret + "TEXT")},
            {"delete_node", {{"id", "t1"}}},
            {"upsert_lore_item",
             {{"id", "l1"}, {"bookId", "b1"}, {"parentId", nullptr}, {"title", std::string("Lore") + secret},
              {"loreType", "character"}, {"content", std::string(secret) + "LORE"}, {"position", 0}}},
            {"update_master_context", {{"id", "b1"}, {"context", std::string(secret) + "CONTEXT"}}},
            {"save_cover_text",
             {{"bookId", "b1"}, {"blurb", std::string(secret) + "BLURB"}, {"authorBio", std::string(secret) + "BIO"}}},
            {"create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}},
            {"save_setting", {{"key", "backup_folder"}, {"value", folder.string()}}},
            {"create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}},
            {"save_setting", {{"key", "backup_folder"}, {"value", ""}}},
            {"create_book", {{"id", "b2"}, {"title", "Open Road"}, {"author", "B"}, {"now", now}, {"coverColor", "#000"}}},
            {"add_node", node("b2", "p9", "part", nullptr)},
            {"add_node", node("b2", "c9", "chapter", "p9")},
            {"add_node", node("b2", "s9", "section", "c9")},
            {"save_content", save("s9", "open words")},
            {"update_cursor_state", {{"bookId", "b1"}, {"nodeId", "s1"}, {"offset", 3}}},
            {"persist_cursor_state", Json::object()},
        };
        // All the calls share one process, which prints one line of answer for each.
        const auto run = cli(calls);
        EXPECT_EQ(run.code, 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);)
            lines.push_back(line);
        // As many answers as calls is what allows an answer to be found by its call's position.
        EXPECT_EQ(lines.size(), calls.size());
        // The answer is a JSON string; parsing it takes off the quotes and escapes and leaves the
        // plain path of the first backup.
        backup = Json::parse(lines.at(11)).get<std::string>();
        // The second backup is a folder of files, unlike the first, whose path is handed to
        // commands as it stands. The walk has no set order and the last .md file met is kept;
        // whichever it is, it comes from b1.
        for (const auto& entry : fs::recursive_directory_iterator(Json::parse(lines.at(13)).get<std::string>()))
            if (entry.path().extension() == ".md")
                kept_backup = entry.path().string();
        // With no section found, the cases that read this file would be given an empty path and no
        // longer try to reach b1's text.
        EXPECT_NE(kept_backup, "");
    }

    // The commands, one after another in one process.
    Run cli(const std::vector<std::pair<std::string, Json>>& calls) const
    {
        // The option comes first, then two arguments for each call: the command's name and its
        // JSON, as in get_content {"nodeId":"s1"}. They go straight to the process without a
        // shell, so the JSON needs no quoting.
        std::vector<std::string> args = {"--data-dir", data.path().string()};
        for (const auto& [command, json] : calls) {
            args.push_back(command);
            args.push_back(json.dump());
        }
        // The run's output lands in scratch as "out" and "err", overwritten by each run, which is
        // why files() leaves those two names out.
        return run_cli(args, none, scratch);
    }
    // A process for one command, so a password given in an earlier run has no effect on it. To
    // unlock and then read, use cli() with both calls.
    Run call(const std::string& command, const Json& args = Json::object()) const { return cli({{command, args}}); }

    // Every file of the data folder and of the writer's backup folder with its bytes,
    // but the database's own files (read through sqlite3 instead) and the logs.
    std::map<std::string, std::string> files() const
    {
        // Keyed and sorted by full path, so two snapshots compare equal whatever order the folders
        // are walked in.
        std::map<std::string, std::string> out;
        // Scratch is walked too because the export cases aim their output there: a book.md that
        // got written would appear as a new key.
        for (const auto& root : {data.path(), scratch.path()}) {
            for (const auto& entry : fs::recursive_directory_iterator(root)) {
                const auto relative = fs::relative(entry.path(), root).string();
                // The prefix "folvane.db" also covers the -wal and -shm files SQLite keeps beside
                // a database, and "logs" covers all that lies under that folder. "out" and "err"
                // must match whole, so a file of that name deeper down still counts.
                if (relative.starts_with("folvane.db") || relative.starts_with("logs") || relative == "out"
                    || relative == "err")
                    continue;
                // Folders get an entry as well, so that a refused command which left only an empty
                // folder behind is still noticed.
                out[entry.path().string()] = entry.is_regular_file() ? read_file(entry.path()) : "<folder>";
            }
        }
        return out;
    }
    // The rows as sqlite3 dumps them, but the record of migrations that every start writes.
    std::string rows() const
    {
        // Without the tool the dumps before and after a command could be equally empty, and
        // comparing them would prove nothing.
        EXPECT_TRUE(platform::sql::testing::sqlite3_tool_available()) << "the sqlite3 tool is missing (package sqlite3)";
        // The dump holds the table definitions along with the rows, so a change to either shows as
        // different text.
        std::istringstream dump(platform::sql::testing::run_sqlite3(data.path() / "folvane.db", {"-batch", ".dump"}));
        std::string kept;
        for (std::string line; std::getline(dump, line);)
            if (!line.starts_with("INSERT INTO _migrations "))
                kept += line + "\n";
        return kept;
    }

    // Members are initialised in the order they are declared, and `none` is built from `scratch`,
    // so it has to stay below it.
    TempDir data, scratch;
    fs::path none = scratch / "none";
    std::string backup;      // in the data folder
    std::string kept_backup; // a section of the backup in the writer's folder
};

// One command with one set of arguments. A command may have several cases, as export_book has for
// md, html and rtf.
struct Case {
    const char* command;
    Json args;
    // Tells which refusal to expect, not whether "b1" stands in the arguments: get_content names
    // only the node s1 and is true, while get_book is given b1 and is false because a locked book
    // is still listed. The test of the program's lock ignores it.
    bool names_b1; // reaches book b1: refused while b1 is locked
};

// Every command of the program. Those that would answer with b1's text or write it
// somewhere have their whole arguments, so that a command the lock let through shows.
std::vector<Case> every_command(const Library& lib)
{
    // Only makes the path; no file is there until a command writes one, and files() would then
    // report it.
    const auto out = [&](const char* name) { return (lib.scratch / name).string(); };
    // Its content is harmless and carries no mark. The book_id alone ties it to b1 and must be
    // enough for a refusal.
    const Json payload = {{"format", "html"}, {"book_title", "t"}, {"section_title", "s"},
                          {"content", {{"html", "<p>x</p>"}, {"md", "x"}, {"json", nullptr}}},
                          {"output_path", out("doc.html")}, {"book_id", "b1"}};
    const Json preview = {{"title", "New"}, {"total_words", 0}, {"total_chapters", 0}, {"total_parts", 0},
                          {"nodes", Json::array()}};
    // Several cases reach b1 from the side of b2: add_node gives book b2 but the parent c1,
    // move_node takes s9 into c1, set_node_positions mixes s9 with s2, and upsert_lore_item claims
    // l1 for b2. They fail if only the book named in the arguments is looked at. The lore
    // positions spell out Json::array, since {"l1", 3} in plain braces would turn into an object
    // with the key l1.
    return {
        // What reads the book, or writes it elsewhere.
        {"get_content", {{"nodeId", "s1"}}, true},
        {"get_nodes", {{"bookId", "b1"}}, true},
        {"search_book", {{"bookId", "b1"}, {"query", "alpha"}}, true},
        {"get_lore_items", {{"bookId", "b1"}}, true},
        {"get_trash", {{"bookId", "b1"}}, true},
        {"get_backup_list", {{"bookId", "b1"}}, true},
        {"export_book", {{"bookId", "b1"}, {"format", "md"}, {"outputPath", out("book.md")}}, true},
        {"export_book", {{"bookId", "b1"}, {"format", "html"}, {"outputPath", out("book.html")}}, true},
        {"export_book", {{"bookId", "b1"}, {"format", "rtf"}, {"outputPath", out("book.rtf")}}, true},
        {"export_full_book", {{"bookId", "b1"}, {"format", "epub"}, {"outputPath", out("book.epub")}}, true},
        {"export_full_book", {{"bookId", "b1"}, {"format", "docx"}, {"outputPath", out("book.docx")}}, true},
        {"export_full_book", {{"bookId", "b1"}, {"format", "pdf"}, {"outputPath", out("book.pdf")}}, true},
        {"export_with_preset",
         {{"bookId", "b1"}, {"outputPath", out("preset.epub")}, {"format", "epub"}, {"presetId", "kdp-5.5x8.5"},
          {"typography", "fiction"}},
         true},
        {"export_chapter", {{"chapterId", "c1"}, {"outputPath", out("chapter.md")}, {"format", "md"}}, true},
        {"export_document", {{"payload", payload}}, true},
        {"create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}, true},
        {"duplicate_book", {{"id", "b1"}, {"newId", "b3"}, {"now", now}}, true},
        {"duplicate_node", {{"id", "s1"}}, true},
        {"preview_import", {{"filePath", lib.backup}}, true},
        {"import_section_content", {{"filePath", lib.kept_backup}}, true},
        {"read_file_as_base64", {{"path", lib.backup}}, true},
        {"save_asset", {{"bookId", "b2"}, {"sourcePath", lib.kept_backup}}, true},
        {"save_cover_image", {{"bookId", "b2"}, {"side", "front"}, {"path", lib.backup}}, true},
        {"open_containing_folder", {{"path", lib.backup}}, true},
        {"open_backup_folder", {{"bookId", "b1"}}, true},
        {"restore_from_backup", {{"backupPath", lib.backup}, {"bookId", "b1"}}, true},
        {"get_today_sessions_summary",
         {{"bookId", "b1"}, {"localTodayStart", "2026-01-02T00:00:00Z"}, {"localTodayEnd", "2026-01-03T00:00:00Z"}},
         true},
        // What changes it.
        {"save_content", save("s1", "overwritten"), true},
        {"save_draft", {{"nodeId", "s1"}, {"content", "overwritten"}, {"wordCount", 1}, {"at", now}}, true},
        {"put_back_draft", {{"nodeId", "s1"}, {"now", now}, {"today", "2026-01-02"}}, true},
        {"list_drafts", Json::object(), false},
        {"clear_section_content", {{"nodeId", "s1"}}, true},
        {"add_node", node("b2", "x1", "section", "c1"), true},
        {"add_front_matter_node",
         {{"id", "f1"}, {"bookId", "b1"}, {"subtype", "dedication"}, {"title", "D"}, {"position", 0}, {"now", now}},
         true},
        {"rename_node", {{"id", "s1"}, {"title", "renamed"}, {"now", now}}, true},
        {"update_node_subtype", {{"id", "s1"}, {"subtype", nullptr}}, true},
        {"set_collapsed", {{"id", "c1"}, {"collapsed", true}}, true},
        {"set_node_positions", {{"positions", {{{"id", "s9"}, {"position", 1}}, {{"id", "s2"}, {"position", 0}}}}}, true},
        {"move_node", {{"id", "s9"}, {"newParentId", "c1"}, {"newPosition", 0}}, true},
        {"convert_and_move_node", {{"id", "s2"}, {"newType", "chapter"}, {"newParentId", "p1"}, {"newPosition", 1}},
         true},
        {"delete_node", {{"id", "s2"}}, true},
        {"restore_node", {{"id", "t1"}}, true},
        {"permanent_delete_node", {{"id", "t1"}}, true},
        {"empty_old_trash", {{"bookId", "b1"}, {"before", "2999-01-01T00:00:00Z"}}, true},
        {"upsert_lore_item",
         {{"id", "l1"}, {"bookId", "b2"}, {"parentId", nullptr}, {"title", "taken"}, {"loreType", "item"},
          {"content", "taken"}, {"position", 0}},
         true},
        {"delete_lore_item", {{"id", "l1"}}, true},
        {"update_lore_positions", {{"positions", Json::array({Json::array({"l1", 3})})}}, true},
        {"update_master_context", {{"id", "b1"}, {"context", ""}}, true},
        {"save_book_settings", {{"id", "b1"}, {"title", "renamed"}}, true},
        {"save_cover_text", {{"bookId", "b1"}, {"blurb", ""}}, true},
        {"clear_cover_image", {{"bookId", "b1"}, {"side", "front"}}, true},
        {"touch_book", {{"id", "b1"}, {"now", now}}, true},
        {"delete_book", {{"id", "b1"}}, true},
        {"delete_book_permanent", {{"id", "b1"}, {"confirmedTitle", "Locked Road"}}, true},
        {"log_writing_session",
         {{"bookId", "b1"}, {"startedAt", now}, {"endedAt", now}, {"durationSecs", 1}, {"wordsStart", 0},
          {"wordsEnd", 1}, {"wordsWritten", 1}, {"pomodoros", 0}},
         true},
        {"ensure_journal_today", {{"bookId", "b1"}, {"now", now}}, true},
        {"update_cursor_state", {{"bookId", "b2"}, {"nodeId", "s1"}, {"offset", 0}}, true},
        // The rest of the program: none of it names b1.
        {"get_books", Json::object(), false},
        {"get_book", {{"id", "b1"}}, false},
        {"get_last_opened_book", Json::object(), false},
        {"get_book_word_count", {{"bookId", "b1"}}, false},
        {"get_book_lock_status", {{"bookId", "b1"}}, false},
        {"verify_book_password", {{"bookId", "b1"}, {"password", "no"}}, false},
        {"set_book_password", {{"bookId", "b1"}, {"password", "x"}}, false},
        {"restore_book", {{"id", "b1"}}, false},
        {"get_trashed_books", Json::object(), false},
        {"empty_all_old_trash", {{"before", "2000-01-01T00:00:00Z"}}, false},
        {"empty_old_book_trash", {{"before", "2000-01-01T00:00:00Z"}}, false},
        {"create_book", {{"id", "b4"}, {"title", "T"}, {"author", "A"}, {"now", now}, {"coverColor", "#fff"}}, false},
        {"create_book_from_template", {{"templateId", "novel"}, {"id", "b5"}, {"title", "T"}, {"now", now}}, false},
        {"create_journal_book", {{"id", "j1"}, {"title", "J"}, {"author", "A"}, {"now", now}, {"coverColor", "#fff"}},
         false},
        {"seed_demo_book", Json::object(), false},
        {"confirm_import", {{"preview", preview}, {"title", "New"}, {"author", "A"}}, false},
        {"list_templates", Json::object(), false},
        {"get_export_presets", Json::object(), false},
        {"get_setting", {{"key", "theme"}}, false},
        {"save_setting", {{"key", "theme"}, {"value", "light"}}, false},
        {"get_streak", {{"today", "2026-01-02"}, {"dailyGoal", 10}}, false},
        {"get_today_words", {{"today", "2026-01-02"}}, false},
        {"persist_cursor_state", Json::object(), false},
        {"get_default_backup_path", Json::object(), false},
        {"validate_backup_path", {{"path", lib.scratch.path().string()}}, false},
        {"get_readable_path", {{"path", lib.scratch.path().string()}}, false},
        {"get_export_log_path", Json::object(), false},
        {"open_export_folder", Json::object(), false},
        {"check_pandoc", Json::object(), false},
        {"print_section", Json::object(), false},
        {"get_print_data", Json::object(), false},
        {"refresh_recent_books", Json::object(), false},
        {"set_app_password", {{"password", "other"}}, false},
        {"read_provider_key", {{"name", "openai"}}, false},
        {"write_provider_key", {{"name", "openai"}, {"value", "k"}}, false},
        {"remove_provider_key", {{"name", "openai"}}, false},
        {"get_analytics_enabled", Json::object(), false},
        {"set_analytics_enabled", {{"enabled", true}}, false},
        {"track_event", {{"eventType", "app_open"}}, false},
        {"chat_claude", Json::object(), false},
        {"chat_gemini", Json::object(), false},
        {"chat_openai", Json::object(), false},
        {"chat_ollama", Json::object(), false},
        {"list_ollama_models", {{"baseUrl", "http://127.0.0.1:9"}}, false},
        {"test_ai_connection", Json::object(), false},
    };
}

// The command answered as refused with `text`: nothing of b1 printed, no file written,
// no row changed.
void expect_refused(const Library& lib, const Case& c, const std::string& text)
{
    // Adds the command and its arguments to each failure below, which would otherwise not tell
    // which of the many cases it came from.
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    // Both snapshots are taken just before the command, while no folvane-cli runs, since run_cli
    // returns after its process has ended.
    const auto rows = lib.rows();
    const auto files = lib.files();
    const auto run = lib.call(c.command, c.args);
    // A run that a signal ended, or that never started, gives -1 and so is not mistaken for a
    // refusal.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, text);
    EXPECT_EQ(run.out, "");
    // A start of the program may itself write logs and a migration record; the snapshots leave
    // these out, so a difference here comes from the command.
    EXPECT_EQ(lib.files(), files);
    EXPECT_EQ(lib.rows(), rows);
}

// Setting the password is one run, and each command after it starts in a new process that finds
// the program locked. All cases are tried whatever their names_b1 says, because this lock stands
// before the whole program, not before one book.
TEST(CliLocks, ALockedProgramServesNothingButItsLockScreen)
{
    Library lib;
    // The test stops here on failure: without a password the cases below would be carried out,
    // delete_book among them.
    ASSERT_EQ(lib.call("set_app_password", {{"password", password}}).code, 0);
    // One library serves all the cases. This works because a refused command changes nothing, so
    // no case depends on those before it.
    for (const auto& c : every_command(lib))
        expect_refused(lib, c, app_locked);

    // The lock screen's own commands answer, and tell nothing of the books.
    for (const char* command : {"is_db_ready", "get_app_lock_status", "get_os_language"}) {
        const auto run = lib.call(command);
        EXPECT_EQ(run.code, 0) << command << ": " << run.err;
    }
    // The zero also shows that the refused commands above, verify_book_password with a wrong
    // password among them, started no lockout.
    EXPECT_EQ(lib.call("get_app_lock_status").out, "{\"locked\":true,\"has_password\":true,\"lockout_remaining_secs\":0}\n");

    // The password, given in the run, opens it for that run only.
    const auto opened = lib.cli({{"verify_app_password", {{"password", password}}}, {"get_content", {{"nodeId", "s1"}}},
                                 {"get_app_lock_status", Json::object()}});
    EXPECT_EQ(opened.code, 0) << opened.err;
    // This is the text saved in s1: "alpha ", the mark, then "TEXT".
    EXPECT_NE(opened.out.find("alpha SECRETTEXT"), std::string::npos) << opened.out;
    EXPECT_NE(opened.out.find("{\"locked\":false,"), std::string::npos) << opened.out;
    // The same command in a new process is refused again, so the unlocking was not stored in the
    // data folder.
    EXPECT_EQ(lib.call("get_content", {{"nodeId", "s1"}}).err, app_locked);
    // A wrong one opens nothing.
    const auto wrong = lib.cli({{"verify_app_password", {{"password", "harbor"}}}, {"get_content", {{"nodeId", "s1"}}}});
    // Standard error holds the refusal of get_content and nothing else; a wrong guess is an answer
    // on standard output, not an error.
    EXPECT_EQ(wrong.err, app_locked);
}

// Covers the lock of a single book while the program itself is open. What belongs to b1 must be
// refused, the list of books must still show it, and b2 must work without a password.
TEST(CliLocks, ALockedBookServesNoneOfItsTextToAnyCommand)
{
    Library lib;
    ASSERT_EQ(lib.call("set_book_password", {{"bookId", "b1"}, {"password", password}}).code, 0);
    // Cases with names_b1 false are passed over because this lock does not stop them. They would
    // be carried out and alter the library for the cases after them: set_app_password, for one,
    // would put a second lock over everything.
    for (const auto& c : every_command(lib))
        if (c.names_b1)
            expect_refused(lib, c, book_locked);

    // The library lists it, with its title and without its texts.
    for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
             {"get_books", Json::object()}, {"get_book", {{"id", "b1"}}}, {"get_last_opened_book", Json::object()}}) {
        const auto run = lib.call(command, args);
        EXPECT_EQ(run.code, 0) << command << ": " << run.err;
        // For get_last_opened_book this also shows that b1 is the book returned, because the
        // cursor was left in it, although b2 was created later.
        EXPECT_NE(run.out.find("Locked Road"), std::string::npos) << run.out;
        // The fixture put the mark into the master context and the cover texts, so a book's record
        // that still carried one of them is caught here.
        EXPECT_EQ(run.out.find(secret), std::string::npos) << command << ": " << run.out;
    }
    // The other book is as open as before.
    const auto other = lib.cli({{"get_content", {{"nodeId", "s9"}}}, {"search_book", {{"bookId", "b2"}, {"query", "open"}}}});
    // Both calls run in one process with no password given, and the exit status stands for the two
    // of them.
    EXPECT_EQ(other.code, 0) << other.err;
    EXPECT_NE(other.out.find("open words"), std::string::npos);

    // Its password, given in the run, opens it with all its texts.
    const auto opened = lib.cli({{"verify_book_password", {{"bookId", "b1"}, {"password", password}}},
                                 {"get_content", {{"nodeId", "s1"}}},
                                 {"get_book", {{"id", "b1"}}},
                                 {"get_lore_items", {{"bookId", "b1"}}}});
    EXPECT_EQ(opened.code, 0) << opened.err;
    // These come from the section, the master context, the cover text and the content of the lore
    // item. The item's title is "LoreSECRET", so it cannot pass for its content "SECRETLORE".
    for (const char* text : {"alpha SECRETTEXT", "SECRETCONTEXT", "SECRETBLURB", "SECRETLORE"})
        EXPECT_NE(opened.out.find(text), std::string::npos) << text << " in " << opened.out;
    EXPECT_EQ(lib.call("get_content", {{"nodeId", "s1"}}).err, book_locked);
}

// Five wrong guesses, each in a run of its own, lock out the sixth run too, even with
// the right password: for a book as for the application, each with a count of its own.
TEST(CliLocks, FailedGuessesOutlastTheRun)
{
    Library lib;
    ASSERT_EQ(lib.call("set_book_password", {{"bookId", "b1"}, {"password", password}}).code, 0);
    // Each guess is a process of its own, so a count kept only in memory would start again at zero
    // every time.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lib.call("verify_book_password", {{"bookId", "b1"}, {"password", "harbor"}}).out, "false\n");
    // The right password is answered like a wrong one. Comparing the whole output also shows that
    // get_content printed nothing after it.
    EXPECT_EQ(lib.cli({{"verify_book_password", {{"bookId", "b1"}, {"password", password}}},
                       {"get_content", {{"nodeId", "s1"}}}})
                  .out,
              "false\n");

    // The book has used up its guesses by now, yet the loop below must see 1 as its first count,
    // which proves that the two counts are separate.
    ASSERT_EQ(lib.call("set_app_password", {{"password", password}}).code, 0);
    for (int failures = 1; failures <= 5; ++failures) {
        const auto run = lib.call("verify_app_password", {{"password", "harbor"}});
        // The answer carries the running count: 1 in the first run, 5 in the fifth. If the field
        // were missing, the lookup would give a null and the check would fail.
        EXPECT_EQ(Json::parse(run.out)["failures"], failures) << run.out;
    }
    const auto refused = Json::parse(lib.call("verify_app_password", {{"password", password}}).out);
    EXPECT_EQ(refused["success"], false);
    // Still 5, not 6: a try made during the lockout is not added to the count.
    EXPECT_EQ(refused["failures"], 5);
    // The seconds left depend on how long the runs took, so only their being above zero can be
    // checked.
    EXPECT_GT(refused["lockout_remaining_secs"], 0);
    // Asks for s9 of b2, a book without a password, so the refusal can come only from the
    // program's own lock and not from the one on b1.
    EXPECT_EQ(lib.cli({{"verify_app_password", {{"password", password}}}, {"get_content", {{"nodeId", "s9"}}}}).err,
              app_locked);
}

} // namespace cli_locks_test
