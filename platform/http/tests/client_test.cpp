#include "platform/http/client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

using namespace platform::http;
using platform::http::testing::TestServer;
using namespace std::chrono_literals;

TEST(HttpClient, GetsTheBodyAndStatus)
{
    TestServer server([](auto&) { return TestServer::respond(200, "OK", "# Changes\n"); });
    auto r = send({.url = server.url("/changelog.md")});
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "# Changes\n");
    EXPECT_NE(server.requests().at(0).head.find("GET /changelog.md HTTP/1.1"), std::string::npos);
}

TEST(HttpClient, PostsTheBodyWithHeaders)
{
    TestServer server([](auto&) { return TestServer::respond(201, "Created", "{}"); });
    auto r = send({.method = "POST", .url = server.url("/x"), .headers = {{"x-api-key", "k"}}, .body = "{\"a\":1}"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201);
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.body, "{\"a\":1}");
    EXPECT_NE(seen.head.find("x-api-key: k"), std::string::npos);
}

TEST(HttpClient, FollowsRedirectsAndKeepsOnlyTheLastResponse)
{
    TestServer server([](const auto& req) -> std::optional<std::string> {
        if (req.head.starts_with("GET /old"))
            return TestServer::respond(302, "Found", "", "Location: /new\r\nX-First: 1\r\n");
        return TestServer::respond(200, "OK", "moved", "X-Second: 2\r\n");
    });
    auto r = send({.url = server.url("/old")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "moved");
    EXPECT_EQ(r->header("x-first"), nullptr);
    ASSERT_NE(r->header("X-Second"), nullptr);
}

TEST(HttpClient, TimesOutOnAPeerThatNeverAnswers)
{
    TestServer server([](auto&) { return std::nullopt; });
    auto start = std::chrono::steady_clock::now();
    auto r = send({.url = server.url("/"), .total_timeout = 300ms});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, Error::Kind::Timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(HttpClient, RefusesAnOversizedBody)
{
    TestServer server([](auto&) { return TestServer::respond(200, "OK", std::string(10'000, 'x')); });
    auto r = send({.url = server.url("/"), .max_body = 1000});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, Error::Kind::TooLarge);
}

TEST(HttpClient, SpeaksOnlyHttpAndHttps)
{
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", ""}) {
        auto r = send({.url = url});
        ASSERT_FALSE(r) << url;
        EXPECT_EQ(r.error().kind, Error::Kind::InvalidUrl);
    }
    // A redirect to another scheme is not followed either.
    TestServer server([](auto&) { return TestServer::respond(302, "Found", "", "Location: file:///etc/passwd\r\n"); });
    auto r = send({.url = server.url("/")});
    EXPECT_FALSE(r && r->success());
}

TEST(HttpClient, ConnectionRefusedFailsAtOnce)
{
    int port;
    {
        TestServer closed([](auto&) { return std::nullopt; });
        port = closed.port();
    }
    auto r = send({.url = "http://127.0.0.1:" + std::to_string(port) + "/"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, Error::Kind::Connect);
}

TEST(HttpClient, StatusTexts)
{
    EXPECT_EQ(status_text(404), "404 Not Found");
    EXPECT_EQ(status_text(503), "503 Service Unavailable");
    EXPECT_EQ(status_text(599), "599 <unknown status code>");
}

TEST(HttpClient, BodyTextFollowsTheDeclaredCharset)
{
    Response latin{.status = 200, .headers = {{"content-type", "text/plain; charset=ISO-8859-1"}}, .body = "caf\xE9"};
    EXPECT_EQ(body_text(latin), "caf\u00e9");
    Response bad{.status = 200, .body = "ok\xFF\xC3("};
    EXPECT_EQ(body_text(bad), "ok\uFFFD\uFFFD(");
    Response overlong{.status = 200, .body = "\xC0\xAF"};
    EXPECT_EQ(body_text(overlong), "\uFFFD\uFFFD");
}
