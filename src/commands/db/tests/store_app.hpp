// store_app.hpp - a running program with the manuscript store and the backup writer,
// on a fresh data folder, and a small fixture book.
#pragma once

#include "folvane/commands/backup/backup_writer.hpp"
#include "folvane/commands/db/books.hpp"
#include "folvane/commands/db/contents.hpp"
#include "folvane/commands/db/cursor.hpp"
#include "folvane/commands/db/db_commands.hpp"
#include "folvane/commands/db/drafts.hpp"
#include "folvane/commands/db/duplication.hpp"
#include "folvane/commands/db/guide_book.hpp"
#include "folvane/commands/db/nodes.hpp"
#include "folvane/commands/db/progress.hpp"
#include "folvane/commands/db/search.hpp"
#include "folvane/commands/db/settings.hpp"
#include "platform/sql/testing/sqlite3_process.hpp"
#include "platform/sql/testing/support.hpp"
#include "test_app.hpp"

#include <fstream>
#include <initializer_list>
#include <span>
#include <sstream>
#include <thread>

namespace folvane::commands::testing {

using lib::Json;
using platform::sql::testing::ok;
using platform::sql::testing::TempDir;

using CommandLists = std::initializer_list<std::span<const lib::CommandSpec>>;

// The store's commands, and those of `extra` (the modules beside the store).
inline lib::Application store_application(bool with_database = true, CommandLists extra = {})
{
    auto dispatcher = std::make_shared<lib::Dispatcher>();
    for (auto list : {db::commands(), db::cursor_commands(), db::book_commands(), db::settings_commands(),
                      db::node_commands(), db::node_deletion_commands(), db::node_move_commands(),
                      db::content_commands(), db::draft_commands(), db::duplication_commands(), db::search_commands(),
                      db::progress_commands(), db::guide_book_commands(), backup::commands()})
        dispatcher->add(list);
    for (auto list : extra)
        dispatcher->add(list);
    lib::Application app;
    app.dispatcher = dispatcher;
    if (with_database)
        app.start_database = db::start_database;
    app.console_watcher = false;
    return app;
}

// Polls until `done` holds or five seconds pass (an automatic backup runs by itself).
template <class Fn>
bool eventually(Fn done)
{
    for (int i = 0; i < 250; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

inline constexpr const char* fixture_now = "2026-01-02T03:04:05.678Z";

inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}


struct StoreApp {
    explicit StoreApp(bool with_database = true, CommandLists extra = {})
        : app(store_application(with_database, extra), dir.path())
    {
        if (with_database)
            db::wait_for_database(app.shell->handle());
    }

    platform::sql::Pool& pool() { return **app.state().pool(); }
    std::filesystem::path db_file() const { return dir.path() / "folvane.db"; }

    // A call that must succeed; its result.
    Json call(const std::string& cmd, Json args = Json::object())
    {
        auto reply = app.call(cmd, std::move(args));
        EXPECT_TRUE(reply.ok) << cmd << ": " << reply.payload.dump();
        return reply.payload;
    }
    // A call that must fail; its error text.
    std::string fail(const std::string& cmd, Json args = Json::object())
    {
        auto reply = app.call(cmd, std::move(args));
        EXPECT_FALSE(reply.ok) << cmd << " succeeded: " << reply.payload.dump();
        return reply.payload.is_string() ? reply.payload.get<std::string>() : reply.payload.dump();
    }

    // A call that the database fails: the answer says what could not be done, and the
    // access layer's own text, which holds `detail`, went to the error log under the
    // command's name. The answer.
    std::string fail_in_database(const std::string& cmd, Json args, std::string_view detail)
    {
        const auto error = fail(cmd, std::move(args));
        EXPECT_TRUE(error.ends_with(" because of a database error; the error log has the details")) << error;
        const auto log = read_file(dir.path() / "logs" / "app_errors.log");
        const auto line = log.rfind("] [" + cmd + "] ");
        EXPECT_NE(line, std::string::npos) << log;
        if (line != std::string::npos) {
            EXPECT_NE(log.find(detail, line), std::string::npos) << log;
        }
        return error;
    }

    // A call refused with exactly `error`, the database as it was before, as sqlite3
    // dumps it.
    void expect_refusal(const std::string& cmd, const Json& args, const std::string& error)
    {
        SCOPED_TRACE(cmd + " " + args.dump());
        const auto before = sqlite(".dump");
        EXPECT_EQ(fail(cmd, args), error);
        EXPECT_EQ(sqlite(".dump"), before);
    }

    // sqlite3's answer, rows as lines and columns separated by "|".
    std::string sqlite(const std::string& sql) const
    {
        EXPECT_TRUE(platform::sql::testing::sqlite3_tool_available()) << "the sqlite3 tool is missing (package sqlite3)";
        return platform::sql::testing::run_sqlite3(db_file(), {"-batch", "-separator", "|", "-nullvalue", "NULL", sql});
    }

    void create_book(const std::string& id, const std::string& title, const std::string& author = "Anonymous")
    {
        call("create_book", {{"id", id}, {"title", title}, {"author", author}, {"now", fixture_now},
                             {"coverColor", "#c8a96e"}});
    }
    void add_node(const std::string& book, const std::string& id, const std::string& type, const std::string& title,
                  Json parent, std::int64_t position)
    {
        call("add_node", {{"id", id}, {"nodeType", type}, {"title", title}, {"parentId", std::move(parent)},
                          {"position", position}, {"bookId", book}, {"now", fixture_now}});
    }
    Json save(const std::string& node, const std::string& content, std::int64_t words,
              const std::string& today = "2026-01-02")
    {
        return call("save_content", {{"nodeId", node}, {"content", content}, {"wordCount", words},
                                     {"now", fixture_now}, {"today", today}});
    }

    TempDir dir;
    // A folder of the writer's outside the data folder, where exports may be written.
    TempDir outside;
    lib::testing::RunningApp app;
};

// Book b1:  P1 (part, 0) > C1 (chapter, 0) > S1, S2, S3 (sections 0, 1, 2)
//                        > C2 (chapter, 1) > S4 (section 0)
//           P2 (part, 1)
// Book b2:  Q1 (part, 0) > D1 (chapter, 0)
inline void add_fixture_books(StoreApp& s)
{
    s.create_book("b1", "The Long Road");
    s.add_node("b1", "P1", "part", "Part One", nullptr, 0);
    s.add_node("b1", "C1", "chapter", "Chapter One", "P1", 0);
    s.add_node("b1", "C2", "chapter", "Chapter Two", "P1", 1);
    s.add_node("b1", "S1", "section", "Scene 1", "C1", 0);
    s.add_node("b1", "S2", "section", "Scene 2", "C1", 1);
    s.add_node("b1", "S3", "section", "Scene 3", "C1", 2);
    s.add_node("b1", "S4", "section", "Scene 4", "C2", 0);
    s.add_node("b1", "P2", "part", "Part Two", nullptr, 1);
    s.create_book("b2", "Other Book");
    s.add_node("b2", "Q1", "part", "Other Part", nullptr, 0);
    s.add_node("b2", "D1", "chapter", "Other Chapter", "Q1", 0);
}

// A folder of the user's own files, outside the data folder.
struct PictureFolder : TempDir {
    std::filesystem::path put(const std::string& name, const std::string& bytes) const
    {
        const auto file = path() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
};


} // namespace folvane::commands::testing
