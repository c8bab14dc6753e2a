/*
 * Drives send() against TestServer instances that run inside the test process on 127.0.0.1. A test
 * hands its server a handler that supplies the raw answer or withholds one, sends a request, then
 * checks the response or the error kind, and in places what the server recorded. Status texts and
 * charset decoding are checked directly, without a server. Cancellation outlasts the call that
 * asks for it, so the test that cancels has to allow requests again before it ends.
 */
#include "platform/http/client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <thread>

using namespace platform::http;
using platform::http::testing::TestServer;
using namespace std::chrono_literals;

TEST(HttpClient, GetsTheBodyAndStatus)
{
    TestServer server([](auto&) { return TestServer::respond(200, "OK", "# Changes\n"); });
    auto r = send({.url = server.url("/changelog.md")});
    // ASSERT leaves the test here on failure, because the lines below dereference r, which is only
    // valid when it holds a response.
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "# Changes\n");
    // The server records a request before it answers, so entry 0 exists once send() has returned a
    // response.
    EXPECT_NE(server.requests().at(0).head.find("GET /changelog.md HTTP/1.1"), std::string::npos);
}

TEST(HttpClient, PostsTheBodyWithHeaders)
{
    TestServer server([](auto&) { return TestServer::respond(201, "Created", "{}"); });
    auto r = send({.method = "POST", .url = server.url("/x"), .headers = {{"x-api-key", "k"}}, .body = "{\"a\":1}"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201);
    // The body is 7 bytes long, and the server reads that many after the headers before it records
    // the request, so the comparison sees the whole body.
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.body, "{\"a\":1}");
    EXPECT_NE(seen.head.find("x-api-key: k"), std::string::npos);
}

TEST(HttpClient, FollowsRedirectsAndKeepsOnlyTheLastResponse)
{
    // Each answer closes its connection, so the two hops reach this handler as two separate
    // requests, told apart by their request line.
    TestServer server([](const auto& req) -> std::optional<std::string> {
        if (req.head.starts_with("GET /old"))
            return TestServer::respond(302, "Found", "", "Location: /new\r\nX-First: 1\r\n");
        return TestServer::respond(200, "OK", "moved", "X-Second: 2\r\n");
    });
    auto r = send({.url = server.url("/old")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "moved");
    // X-First came with the 302, so a null here shows that headers of an earlier hop are dropped
    // and not merged into the final response.
    EXPECT_EQ(r->header("x-first"), nullptr);
    ASSERT_NE(r->header("X-Second"), nullptr);
}

TEST(HttpClient, TimesOutOnAPeerThatNeverAnswers)
{
    // Returning nothing keeps the accepted connection open and silent, which leaves the client's
    // own time limit as the only way out.
    TestServer server([](auto&) { return std::nullopt; });
    auto start = std::chrono::steady_clock::now();
    auto r = send({.url = server.url("/"), .total_timeout = 300ms});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, Error::Kind::Timeout);
    // The bound is far above the 300 ms limit to tolerate a slow machine, yet still catches a
    // limit that is ignored.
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
    // Either outcome passes: an error, or a response whose status is not a success, such as the
    // 302 itself.
    EXPECT_FALSE(r && r->success());
}

TEST(HttpClient, ConnectionRefusedFailsAtOnce)
{
    int port;
    {
        // The inner scope ends the server and closes its listening socket, which leaves a port
        // number that was just valid and now has no listener.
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
    // A code without a known reason still keeps its number and gets a placeholder text.
    EXPECT_EQ(status_text(599), "599 <unknown status code>");
}

TEST(HttpClient, BodyTextFollowsTheDeclaredCharset)
{
    // Byte E9 is U+00E9 in ISO-8859-1, so the expected UTF-8 result is the two bytes C3 A9.
    Response latin{.status = 200, .headers = {{"content-type", "text/plain; charset=ISO-8859-1"}}, .body = "caf\xE9"};
    EXPECT_EQ(body_text(latin), "caf\u00e9");
    // With no declared charset the bytes are taken as UTF-8. FF can't occur there, and C3 needs a
    // continuation byte but meets "(", so each becomes one U+FFFD while "(" survives.
    Response bad{.status = 200, .body = "ok\xFF\xC3("};
    EXPECT_EQ(body_text(bad), "ok\uFFFD\uFFFD(");
    // C0 AF would be a two-byte spelling of "/" (2F), which UTF-8 forbids, so both bytes are
    // replaced and no slash appears.
    Response overlong{.status = 200, .body = "\xC0\xAF"};
    EXPECT_EQ(body_text(overlong), "\uFFFD\uFFFD");
}

TEST(HttpClient, HttpsOnlyTrustsTheGivenAuthorityAndRefusesPlainHttpAlsoAcrossRedirects)
{
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("http_tls_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto tls = platform::http::testing::TlsIdentity::make(folder);
    // Declared before the TLS server, whose handler calls plain.url(): destruction runs in
    // reverse, so the thread using this object has ended before it goes away.
    TestServer plain([](auto&) { return TestServer::respond(200, "OK", "plain"); });
    TestServer secure(
        [&](const auto& req) -> std::optional<std::string> {
            if (req.head.starts_with("GET /to-plain"))
                return TestServer::respond(302, "Found", "", "Location: " + plain.url("/") + "\r\n");
            if (req.head.starts_with("GET /to-secure"))
                return TestServer::respond(302, "Found", "", "Location: /body\r\n");
            return TestServer::respond(200, "OK", "secret bytes");
        },
        &tls);
    const std::string ca = tls.ca_file.string();
    struct Case {
        const char* name;
        std::string url;
        std::string ca_file;
        std::optional<Error::Kind> error; // none: the body arrives
    } cases[] = {
        {"trusted authority", secure.url("/body"), ca, std::nullopt},
        {"redirect that stays on https", secure.url("/to-secure"), ca, std::nullopt},
        {"system authorities only", secure.url("/body"), "", Error::Kind::Transport},
        {"plain http address", plain.url("/"), ca, Error::Kind::InvalidUrl},
        {"redirect to plain http", secure.url("/to-plain"), ca, Error::Kind::InvalidUrl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::uint64_t> declared;
        std::size_t arrived = 0;
        auto r = send({.url = c.url,
                       .https_only = true,
                       .ca_file = c.ca_file,
                       .identity_encoding = true,
                       .on_body_start = [&](std::optional<std::uint64_t> length) { declared = length; },
                       .on_body_data = [&](std::size_t n) { arrived += n; }});
        if (c.error) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().kind, *c.error) << r.error().message;
            continue;
        }
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_EQ(r->body, "secret bytes");
        // "secret bytes" is 12 bytes long. The same total is expected after a redirect, since the
        // 302 has an empty body and adds nothing.
        EXPECT_EQ(declared, std::optional<std::uint64_t>(12));
        EXPECT_EQ(arrived, 12u);
    }
    EXPECT_EQ(plain.requests().size(), 0u) << "nothing may reach the plain server";
    std::filesystem::remove_all(folder);
}

TEST(HttpClient, ATimeOutSaysWhetherThePeerWasReached)
{
    TestServer silent([](auto&) { return std::nullopt; });
    auto held = send({.url = silent.url("/"), .total_timeout = 300ms});
    ASSERT_FALSE(held);
    EXPECT_EQ(held.error().kind, Error::Kind::Timeout);
    // The connection was established and only the answer was missing, which is what separates this
    // case from the refused one below.
    EXPECT_TRUE(held.error().connected);
    int port;
    {
        TestServer closed([](auto&) { return std::nullopt; });
        port = closed.port();
    }
    auto refused = send({.url = "http://127.0.0.1:" + std::to_string(port) + "/"});
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().connected);
}

TEST(HttpClient, CancellingEndsRequestsInFlightAtOnceAndRefusesLaterOnes)
{
    TestServer silent([](auto&) { return std::nullopt; });
    // Starts as an error of another kind, so the checks below can't pass unless the thread has
    // stored a real result.
    std::expected<Response, Error> waiting = std::unexpected(Error{Error::Kind::Transport, "not run"});
    std::thread request([&] { waiting = send({.url = silent.url("/"), .total_timeout = 120s}); });
    // Waits until the server has recorded the request, so that the cancellation hits one in flight
    // and not one yet to start.
    while (silent.requests().empty())
        std::this_thread::sleep_for(10ms);
    cancel_all_requests();
    // The join must come before waiting is read, because the other thread writes it without a
    // lock.
    request.join();
    ASSERT_FALSE(waiting);
    EXPECT_EQ(waiting.error().kind, Error::Kind::Cancelled);
    EXPECT_EQ(waiting.error().message, "the request was cancelled: the program is closing");

    TestServer answering([](auto&) { return TestServer::respond(200, "OK", "fine"); });
    auto later = send({.url = answering.url("/")});
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error().kind, Error::Kind::Cancelled);
    EXPECT_TRUE(answering.requests().empty());
    // Lifts the refusal, which would otherwise also fail the requests of tests that run later in
    // this process.
    allow_requests();
    auto again = send({.url = answering.url("/")});
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(again->body, "fine");
}
