/*
 * Runs a small table of test commands through a headless app and checks the answers a page would
 * get. The commands return their arguments, the thread they ran on, a chosen error or an
 * exception, so each test can see one step of the dispatcher from outside. Most tests go through
 * app.call; one passes a handler to invoke, to reach run_here on the calling thread. The two
 * thread ids are shared globals, and a test must set the one it needs before calling the command
 * that compares against it.
 */
#include "test_app.hpp"

#include "platform/shell/json_depth.hpp"

#include <fmt/format.h>

#include <fstream>
#include <unistd.h>

using namespace folvane::lib;
using namespace folvane::lib::testing;

namespace {

// Written by a task posted to the main thread, then compared in where.
std::thread::id g_main_thread;
std::thread::id g_calling_thread;

// Arguments are read in the order of these lines, and the first that fails ends the command with
// its error. A missing or null maybe comes back as null in the last place of the array.
[[nodiscard]] CommandResult typed(CommandCall& c)
{
    TRY_ARG(text, c.arg<std::string>("text"));
    TRY_ARG(big, c.arg<std::int64_t>("big"));
    TRY_ARG(small, c.arg<std::int32_t>("small"));
    TRY_ARG(offset, c.arg<std::uint64_t>("offset"));
    TRY_ARG(flag, c.arg<bool>("flag"));
    TRY_ARG(maybe, c.optional_arg<std::string>("maybe"));
    return Json::array({text, big, small, offset, flag, maybe ? Json(*maybe) : Json()});
}

[[nodiscard]] CommandResult get_book(CommandCall&) { return Json("one"); }
[[nodiscard]] CommandResult get_books(CommandCall&) { return Json("many"); }
// Passes the text from AppState::pool on unchanged, which is what the page should then read.
[[nodiscard]] CommandResult needs_db(CommandCall& c)
{
    auto pool = c.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    return Json(true);
}
// Registered twice, once for the main thread and once as a task, so the two answers differ only
// through runs_on.
[[nodiscard]] CommandResult where(CommandCall&) { return Json(std::this_thread::get_id() == g_main_thread); }
[[nodiscard]] CommandResult on_the_caller(CommandCall&) { return Json(std::this_thread::get_id() == g_calling_thread); }
[[nodiscard]] CommandResult throws(CommandCall&) { throw std::runtime_error("broken"); }
// Fails with the text it is given, so a test can choose the exact error that run_command has to
// sort.
[[nodiscard]] CommandResult fails_with(CommandCall& c)
{
    TRY_ARG(text, c.arg<std::string>("text"));
    return std::unexpected(text);
}

// Static, because the dispatcher stores pointers to the entries. The fourth field completes "Could
// not ..." after a database failure; unnamed_failure leaves it out to reach the wording that uses
// the command's name.
constexpr CommandSpec test_commands[] = {
    {"typed_args", RunsOn::Task, typed},
    {"get_book", RunsOn::Task, get_book},
    {"get_books", RunsOn::Task, get_books},
    {"needs_database", RunsOn::Task, needs_db},
    {"on_main_thread", RunsOn::MainThread, where},
    {"in_a_task_thread", RunsOn::Task, where},
    {"main_on_the_caller", RunsOn::MainThread, on_the_caller},
    {"task_on_the_caller", RunsOn::Task, on_the_caller},
    {"throwing_command", RunsOn::Task, throws},
    {"save_the_thing", RunsOn::Task, fails_with, "save the thing"},
    {"unnamed_failure", RunsOn::Task, fails_with},
};

Application test_application()
{
    Application app;
    app.dispatcher = std::make_shared<Dispatcher>(test_commands);
    return app;
}

// A set that typed_args accepts as it stands; maybe is left out because it is optional. Tests
// change single keys of it.
Json good_args()
{
    return Json{{"text", "t"}, {"big", -5}, {"small", 7}, {"offset", 9}, {"flag", true}};
}

// Covers both shapes of argument error, since a missing key is reported with the same opening as a
// wrong type.
std::string mismatch(std::string_view key, std::string_view message)
{
    return fmt::format("invalid args `{}` for command `typed_args`: {}", key, message);
}

} // namespace

// The integer cases sit on the edges of each type: INT32_MAX is accepted as i32, while 2147483648
// is refused as an invalid value, not as an invalid type. A fraction such as 1.5 is of the wrong
// type altogether.
TEST(Dispatcher, ArgumentTyping)
{
    RunningApp app(test_application());
    struct Case {
        const char* key;
        Json value; // null json with `remove` set: the key is left out
        bool remove;
        std::string error; // empty: accepted
    } cases[] = {
        {"text", "x", false, ""},
        {"text", Json(), false, mismatch("text", "invalid type: null, expected a string")},
        {"text", 5, false, mismatch("text", "invalid type: integer `5`, expected a string")},
        {"text", Json(), true,
         mismatch("text", "command typed_args missing required key text")},
        {"big", Json(INT64_MIN), false, ""},
        {"big", Json(std::uint64_t(INT64_MAX) + 1), false,
         mismatch("big", "invalid value: integer `9223372036854775808`, expected i64")},
        {"big", 1.5, false, mismatch("big", "invalid type: floating point `1.5`, expected i64")},
        {"small", Json(INT32_MAX), false, ""},
        {"small", Json(std::int64_t(INT32_MAX) + 1), false,
         mismatch("small", "invalid value: integer `2147483648`, expected i32")},
        {"small", Json(std::int64_t(INT32_MIN) - 1), false,
         mismatch("small", "invalid value: integer `-2147483649`, expected i32")},
        {"offset", Json(UINT64_MAX), false, ""},
        {"offset", -1, false, mismatch("offset", "invalid value: integer `-1`, expected u64")},
        {"flag", "true", false, mismatch("flag", "invalid type: string \"true\", expected a boolean")},
        {"flag", Json::array(), false, mismatch("flag", "invalid type: sequence, expected a boolean")},
        {"maybe", Json(), false, ""},
        {"maybe", Json(), true, ""},
        {"maybe", Json::object(), false, mismatch("maybe", "invalid type: map, expected a string")},
    };
    // Each case starts from a fresh good set, so the key under test is the only possible cause of
    // an error.
    for (const auto& c : cases) {
        Json args = good_args();
        if (c.remove)
            args.erase(c.key);
        else
            args[c.key] = c.value;
        auto reply = app.call("typed_args", args);
        if (c.error.empty()) {
            EXPECT_TRUE(reply.ok) << c.key << " " << c.value.dump() << ": " << reply.payload.dump();
        } else {
            EXPECT_FALSE(reply.ok) << c.key;
            EXPECT_EQ(reply.payload, c.error);
        }
    }
}

// Here text, big, offset and flag are missing and small has the wrong type, yet the answer names
// text, the first one read.
TEST(Dispatcher, FirstFailingArgumentAnswersInParameterOrder)
{
    RunningApp app(test_application());
    auto reply = app.call("typed_args", Json{{"small", "x"}});
    EXPECT_EQ(reply.payload, mismatch("text", "command typed_args missing required key text"));
}

// The extra keys must neither fail the call nor reach the result. UINT64_MAX shows that the offset
// is not squeezed through a signed or floating type on its way.
TEST(Dispatcher, ValuesArriveIntactAndExtraKeysAreIgnored)
{
    RunningApp app(test_application());
    Json args = good_args();
    args["offset"] = UINT64_MAX;
    args["state"] = "ignored";
    args["lockout"] = 1;
    args["app"] = Json::array();
    auto reply = app.call("typed_args", args);
    ASSERT_TRUE(reply.ok) << reply.payload.dump();
    EXPECT_EQ(reply.payload, (Json::array({"t", -5, 7, UINT64_MAX, true, nullptr})));
}

// The table is searched by length and then by bytes. Get_book shares its length with get_book and
// differs in one letter, while get_booksx has the length of typed_args, so both get as far as the
// byte comparison.
TEST(Dispatcher, NamesMatchExactly)
{
    RunningApp app(test_application());
    EXPECT_EQ(app.call("get_book").payload, "one");
    EXPECT_EQ(app.call("get_books").payload, "many");
    struct {
        const char* name;
    } unknown[] = {{"Get_book"}, {"get_boo"}, {"get_booksx"}, {""}, {"no_such_command"}};
    for (auto [name] : unknown) {
        auto reply = app.call(name);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.payload, fmt::format("Command {} not found", name));
    }
    // Far longer than the registered names; find turns away sizes beyond max_name_length before it
    // uses them as an index.
    EXPECT_FALSE(app.call(std::string(200, 'x')).ok);
}

// The pool's own text is not taken for an access layer error, so it reaches the page as it is.
TEST(Dispatcher, DatabaseCommandsFailUntilThePoolIsSet)
{
    RunningApp app(test_application());
    auto reply = app.call("needs_database");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.payload, "database not initialized");
    EXPECT_FALSE(app.state().db_ready());
}

TEST(Dispatcher, MainThreadCommandsRunInlineAndTasksElsewhere)
{
    RunningApp app(test_application());
    // The id has to be taken on the main thread itself, and before the first call that compares
    // with it.
    app.shell->handle().run_on_main([] { g_main_thread = std::this_thread::get_id(); });
    EXPECT_EQ(app.call("on_main_thread").payload, true);
    EXPECT_EQ(app.call("in_a_task_thread").payload, false);
}

TEST(Dispatcher, ACallerThatWaitsRunsTaskCommandsOnItsOwnThreadAndNothingElse)
{
    auto application = test_application();
    const auto dispatcher = application.dispatcher;
    RunningApp app(std::move(application));
    g_calling_thread = std::this_thread::get_id();
    // A false result means the call was not run here, and the shell then handles it in the usual
    // way.
    const HeadlessShell::HereHandler here = [&](platform::shell::Invoke& call, const platform::shell::AppHandle& handle) {
        return dispatcher->run_here(call, handle);
    };
    // The first array is one level and the loop adds max_json_depth - 1 more, which is exactly the
    // limit. Placed under a key of the argument object it is one level too deep: 513 where 512 are
    // allowed.
    Json too_deep = Json::array();
    for (std::size_t i = 1; i < platform::shell::max_json_depth; ++i)
        too_deep = Json::array({too_deep});
    // For main_on_the_caller the payload false is the proof wanted: the command succeeded, but on
    // a thread other than this one. The last three are refused, and none of them is answered by
    // the handler.
    const struct {
        const char* command;
        Json args;
        bool answered_at_once;
        bool ok;
        Json payload;
    } cases[] = {
        {"task_on_the_caller", Json::object(), true, true, true},
        {"typed_args", good_args(), true, true, Json::array({"t", -5, 7, 9, true, nullptr})},
        {"throwing_command", Json::object(), true, false, "internal error in command throwing_command: broken"},
        {"main_on_the_caller", Json::object(), false, true, false},
        {"no_such_command", Json::object(), false, false, "Command no_such_command not found"},
        {"plugin:app|task_on_the_caller", Json::object(), false, false, "app.task_on_the_caller not allowed"},
        {"task_on_the_caller", Json{{"deep", too_deep}}, false, false,
         "invalid args for command `task_on_the_caller`: nested more than 512 levels deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        auto reply = app.shell->invoke("main", c.command, c.args, HeadlessShell::ReplyForm::Value, here);
        // Answered on this thread before invoke returned, or left to the main thread.
        if (c.answered_at_once)
            ASSERT_EQ(reply.wait_for(0s), std::future_status::ready);
        // Waits for the calls that were left to the main thread; the others are ready by now.
        const auto answer = reply.get();
        EXPECT_EQ(answer.ok, c.ok);
        EXPECT_EQ(answer.payload, c.payload);
    }
}

// The second call shows that the same app still serves commands after the exception.
TEST(Dispatcher, AFaultInABodyIsAnsweredAndTheProgramGoesOn)
{
    RunningApp app(test_application());
    auto reply = app.call("throwing_command");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.payload, "internal error in command throwing_command: broken");
    EXPECT_TRUE(app.call("get_book").ok);
}

TEST(Dispatcher, TheDatabaseLayersTextsGoToTheLogAndTheWriterReadsWhatFailed)
{
    // The process id keeps runs at the same time apart, and the removal below clears what an
    // earlier run with the same id left, so the log holds only this test's lines.
    const auto dir = std::filesystem::temp_directory_path() / ("folvane-dispatch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    RunningApp app(test_application(), dir);
    const std::string because = " because of a database error; the error log has the details";
    const struct {
        const char* command;
        const char* text;
        std::string answer;
    } cases[] = {
        {"save_the_thing", "error returned from database: (code: 19) UNIQUE constraint failed: t.id",
         "Could not save the thing" + because},
        {"save_the_thing", "no rows returned by a query that expected to return at least one row",
         "Could not save the thing" + because},
        {"save_the_thing", "error occurred while decoding column \"n\": mismatched types; expected INTEGER, found REAL",
         "Could not save the thing" + because},
        {"save_the_thing", "pool timed out while waiting for an open connection", "Could not save the thing" + because},
        {"unnamed_failure", "no column found for name: x", "The command unnamed_failure failed" + because},
        // the command's own texts, and the access layer's words inside them, stay as they are
        {"save_the_thing", "Book not found: b1", "Book not found: b1"},
        {"save_the_thing", "database not initialized", "database not initialized"},
        {"save_the_thing", "Invalid time: error returned from database: ", "Invalid time: error returned from database: "},
    };
    // The last case has the access layer's words in the middle of its text, so it must pass
    // through unchanged; only a text that is such an error as a whole is replaced.
    for (const auto& c : cases) {
        auto reply = app.call(c.command, {{"text", c.text}});
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.payload, c.answer);
    }
    // The log can be read as soon as the replies are in, since run_command writes the line before
    // it rejects the call.
    std::ifstream in(dir / "logs" / "app_errors.log");
    const std::string log(std::istreambuf_iterator<char>(in), {});
    // The search starts at the end of the time stamp, which varies, and runs to the line break, so
    // the whole text must have been logged under the command's name.
    EXPECT_NE(log.find("] [save_the_thing] error returned from database: (code: 19) UNIQUE constraint failed: t.id\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("] [unnamed_failure] no column found for name: x\n"), std::string::npos) << log;
    // A command's own error goes to the page alone and leaves no line in the log.
    EXPECT_EQ(log.find("Book not found"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}
