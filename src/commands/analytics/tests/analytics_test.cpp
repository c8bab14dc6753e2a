// The opt-in setting and track_event against a stand-in web service.
#include "folvane/commands/analytics/analytics_commands.hpp"
#include "folvane/commands/analytics/usage_event.hpp"
#include "folvane/commands/analytics/usage_sender.hpp"
#include "folvane/commands/db/db_commands.hpp"
#include "platform/sql/pool.hpp"
#include "platform/sql/testing/sqlite3_process.hpp"
#include "platform/sql/testing/support.hpp"
#include "test_app.hpp"
#include "test_server.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>
#include <thread>

namespace folvane::commands::analytics {
namespace {

using namespace std::chrono_literals;
using lib::Json;
using platform::http::testing::SeenRequest;
using platform::http::testing::TestServer;
using platform::sql::testing::ok;

// With false a null DbStart is passed, so no database is started and the commands that ask for the
// pool answer "database not initialized".
lib::Application analytics_app(bool with_database)
{
    return lib::testing::application_with({commands::db::commands(), commands::analytics::commands()},
                                          with_database ? lib::DbStart(commands::db::start_database) : nullptr);
}

// The program with its web service pointed at a loopback server that answers 204, or
// holds every request open while `hold` is set.
struct Service {
    // The initialisers run in the order the members are declared: the server must exist before its
    // url can be stored, and the comma expression sets the variable before the app is built. The
    // url ends in "/", which usage_event_url strips before it appends its path.
    explicit Service(bool with_database = true)
        : server([this](const SeenRequest&) -> std::optional<std::string> {
            if (hold)
                return std::nullopt;
            return TestServer::respond(204, "No Content", "");
        })
        , env_set((::setenv("FOLVANE_WEB_SERVICE_URL", server.url("/").c_str(), 1), true))
        , app(analytics_app(with_database), dir.path())
    {
        if (with_database)
            commands::db::wait_for_database(app.shell->handle());
    }
    // Both dereferences are unchecked, so only a Service built with a database may use this or
    // store_opt_in.
    platform::sql::Pool& pool() { return **app.state().pool(); }
    // Folds success and failure into one Json, so that a test can compare either with EXPECT_EQ; a
    // failure's payload has to be a string, or get throws.
    Json call(std::string command, Json args = Json::object())
    {
        auto reply = app.call(std::move(command), std::move(args));
        if (reply.ok)
            return reply.payload;
        return "error: " + reply.payload.get<std::string>();
    }
    // Goes past set_analytics_enabled, which can store only "1" or "0", so that other texts can be
    // tried. It changes nothing once the row has been deleted.
    void store_opt_in(const char* value)
    {
        ok(pool().execute("UPDATE settings SET value = ? WHERE key = 'analytics_enabled'", {value}));
    }
    // The events the service has received once `count` have come, or after 5 seconds.
    std::vector<SeenRequest> received(std::size_t count)
    {
        // 100 rounds of 50 ms make the 5 seconds. A count of 0 skips the loop and leaves only the
        // 200 ms below.
        for (int i = 0; i < 100 && server.requests().size() < count; ++i)
            std::this_thread::sleep_for(50ms);
        // Give an unexpected extra event the chance to show itself.
        std::this_thread::sleep_for(200ms);
        return server.requests();
    }

    // Declared first because the server's handler reads it, and atomic because a test sets it
    // while the server is running. Members are destroyed in reverse, so the app goes before its
    // data folder and the server it posts to.
    std::atomic<bool> hold = false;
    TestServer server;
    bool env_set;
    platform::sql::testing::TempDir dir;
    lib::testing::RunningApp app;
};

TEST(AnalyticsOptIn, OnlyTheExactTextOneIsOn)
{
    Service s;
    EXPECT_EQ(s.call("get_analytics_enabled"), false); // seeded "0"
    // " 1" and "01" would equal 1 as numbers; opted_in compares the text, so they are off.
    for (const char* off : {"true", " 1", "01", "", "0"}) {
        s.store_opt_in(off);
        EXPECT_EQ(s.call("get_analytics_enabled"), false) << off;
    }
    EXPECT_EQ(s.call("set_analytics_enabled", Json{{"enabled", true}}), nullptr);
    EXPECT_EQ(s.call("get_analytics_enabled"), true);
    EXPECT_EQ(platform::sql::testing::run_sqlite3(s.dir.path() / "folvane.db",
                                                  {"SELECT value FROM settings WHERE key = 'analytics_enabled'"}),
              "1\n");
    EXPECT_EQ(s.call("set_analytics_enabled", Json{{"enabled", false}}), nullptr);
    EXPECT_EQ(s.call("get_analytics_enabled"), false);
    // The update never creates the row; a missing row reads as off.
    ok(s.pool().execute("DELETE FROM settings WHERE key = 'analytics_enabled'"));
    EXPECT_EQ(s.call("set_analytics_enabled", Json{{"enabled", true}}), nullptr);
    EXPECT_EQ(s.call("get_analytics_enabled"), false);
    // The argument is read before the pool is asked for, so a wrong type is refused before any
    // write.
    EXPECT_EQ(s.call("set_analytics_enabled", Json{{"enabled", "yes"}}),
              "error: invalid args `enabled` for command `set_analytics_enabled`: invalid type: string \"yes\", "
              "expected a boolean");
    EXPECT_TRUE(s.server.requests().empty());
}

TEST(TrackEvent, SendsOnlyAllowListedEventsWhileOptedIn)
{
    Service s;
    EXPECT_EQ(s.call("track_event", Json{{"eventType", "app_open"}}), nullptr); // off after creation
    s.store_opt_in("true");
    EXPECT_EQ(s.call("track_event", Json{{"eventType", "app_open"}}), nullptr);
    s.store_opt_in("1");
    // A refused event answers null just like a sent one, so only the server's record can show that
    // nothing was posted.
    for (const char* refused : {"App_Open", "app-open", "app_open ", "", "launch"})
        EXPECT_EQ(s.call("track_event", Json{{"eventType", refused}}), nullptr) << refused;
    EXPECT_TRUE(s.received(0).empty());

    EXPECT_EQ(s.call("track_event", Json{{"eventType", "word_count_milestone"}}), nullptr);
    auto seen = s.received(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].head.starts_with("POST /app/analytics/event HTTP/1.1\r\n")) << seen[0].head;
    EXPECT_NE(seen[0].head.find("Content-Type: application/json"), std::string::npos);
    // Comparing parsed values ignores the order of the keys; properties is null because the call
    // gave no payload.
    EXPECT_EQ(nlohmann::json::parse(seen[0].body),
              nlohmann::json::parse(R"({"event":"word_count_milestone","platform":"linux","os":"linux",
                                        "app_version":"0.2.8","properties":null})"));

    const Json payload = Json::parse(R"({"format":"epub","nested":[1,{"a":null}]})");
    EXPECT_EQ(s.call("track_event", Json{{"eventType", "export"}, {"payload", payload}}), nullptr);
    // The record is cumulative: the milestone event is still seen[0], so two are awaited and the
    // export is seen[1].
    seen = s.received(2);
    ASSERT_EQ(seen.size(), 2u);
    const auto event = nlohmann::json::parse(seen[1].body);
    EXPECT_EQ(event["event"], "export");
    EXPECT_EQ(event["properties"], nlohmann::json::parse(payload.dump()));
}

TEST(TrackEvent, NeverWaitsForTheServiceAndDropsEventsBeyondTheLimit)
{
    Service s;
    s.store_opt_in("1");
    s.hold = true; // the service takes every request and never answers
    const auto start = std::chrono::steady_clock::now();
    // Seven calls: the first four take the slots and keep them while the server holds their posts,
    // the other three find in_flight at 4 and are dropped. The counter is shared by the whole
    // process, so all four slots have to be free when the loop starts.
    for (std::size_t i = 0; i < max_usage_events_in_flight + 3; ++i)
        EXPECT_EQ(s.call("track_event", Json{{"eventType", "ai_request"}}), nullptr);
    // Each post would wait 5 seconds for its answer; the commands did not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(s.received(max_usage_events_in_flight).size(), max_usage_events_in_flight);
}

TEST(TrackEvent, UnreachableServiceLeavesNoTrace)
{
    ::setenv("FOLVANE_WEB_SERVICE_URL", "http://127.0.0.1:9", 1);
    Service s;
    ::setenv("FOLVANE_WEB_SERVICE_URL", "http://127.0.0.1:9", 1); // the fixture pointed it at its server
    s.store_opt_in("1");
    // The post takes its address from usage_event_url when it runs, so the variable has to be
    // changed before this call. The result of the send is discarded, which keeps a failed
    // connection out of the answer; the payload need not be an object.
    EXPECT_EQ(s.call("track_event", Json{{"eventType", "crash"}, {"payload", 5}}), nullptr);
    EXPECT_EQ(s.call("get_analytics_enabled"), true);
}

TEST(TrackEvent, NeedsTheDatabaseLikeEveryDatabaseCommand)
{
    Service s(false);
    // track_event asks for the pool before it looks at the opt-in, so a missing database is an
    // error here and not a null.
    EXPECT_EQ(s.call("track_event", Json{{"eventType", "app_open"}}), "error: database not initialized");
    EXPECT_EQ(s.call("get_analytics_enabled"), "error: database not initialized");
    // Arguments are read before the pool, so the missing key is reported and not the missing
    // database.
    EXPECT_EQ(s.call("track_event", Json{{"payload", 1}}),
              "error: invalid args `eventType` for command `track_event`: command track_event missing required key "
              "eventType");
}

TEST(UsageEvent, RecordAndAllowList)
{
    // Compared as text, so the order of the keys counts too; platform and os both carry the one os
    // argument.
    EXPECT_EQ(usage_event_json("export", "linux", "1.2.3", Json{{"format", "pdf"}}).dump(),
              R"({"event":"export","platform":"linux","os":"linux","app_version":"1.2.3","properties":{"format":"pdf"}})");
    for (auto name : allowed_usage_events)
        EXPECT_TRUE(is_allowed_usage_event(name)) << name;
    EXPECT_FALSE(is_allowed_usage_event("Crash"));
}

TEST(WebService, ThePageIsToldTheAddressTheBackEndPostsTo)
{
    // Before the database too: the address is the build's, or the environment's.
    Service s(false);
    std::string base = s.server.url("/");
    // Service stored the address with its trailing "/", which the command strips before it
    // answers.
    base.pop_back();
    EXPECT_EQ(s.call("get_web_service_url"), base);
}

} // namespace
} // namespace folvane::commands::analytics
