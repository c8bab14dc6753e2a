/*
 * Runs fetch_changelog against a TestServer with canned answers and compares both sides of its
 * result: the body text after status 200, an error text otherwise. Each test builds the server
 * first, since its address is the argument of the call.
 */
#include "folvane/commands/changelog.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using folvane::commands::changelog::fetch_changelog;
using platform::http::testing::TestServer;

TEST(Changelog, ReturnsTheDocumentUnchanged)
{
    TestServer server([](auto&) { return TestServer::respond(200, "OK", "## 0.2.8\n- Fixes \u2014 many\n"); });
    auto base = server.url("");
    auto r = fetch_changelog(base);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, "## 0.2.8\n- Fixes \u2014 many\n");
    // The base has no path of its own, so "/changelog.md" comes from fetch_changelog; the space
    // after it shows that no query follows.
    EXPECT_TRUE(server.requests().at(0).head.starts_with("GET /changelog.md "));
}

TEST(Changelog, ErrorStatusesAreNamed)
{
    struct {
        int status;
        const char* reason;
        const char* body;
        const char* error;
    } cases[] = {
        {404, "Not Found", "missing", "Server returned status: 404 Not Found"},
        {503, "Service Unavailable", "", "Server returned status: 503 Service Unavailable"},
        {599, "Whatever", "", "Server returned status: 599 <unknown status code>"},
    };
    // The 599 case sends the reason "Whatever" yet expects "<unknown status code>": the words come
    // from the number, not from the server.
    for (const auto& c : cases) {
        TestServer server([&](auto&) { return TestServer::respond(c.status, c.reason, c.body); });
        auto r = fetch_changelog(server.url(""));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(Changelog, AnEmptyBodyIsNoFailure)
{
    TestServer server([](auto&) { return TestServer::respond(200, "OK", ""); });
    EXPECT_EQ(fetch_changelog(server.url("")), folvane::lib::Json(""));
}

TEST(Changelog, AnOversizedBodyFailsClearly)
{
    // 5u << 20 is 5242880 bytes, above the limit of 4194304.
    TestServer server([](auto&) { return TestServer::respond(200, "OK", std::string(5u << 20, 'x')); });
    auto r = fetch_changelog(server.url(""));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the response is larger than 4194304 bytes");
}
