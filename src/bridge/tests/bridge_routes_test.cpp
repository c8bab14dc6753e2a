// The test bridge's front door: whom it answers, and what it reads before it decides.
#include "bridge_routes.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace folvane::bridge {
namespace {

using namespace std::chrono_literals;

constexpr const char* token = "0123456789abcdef";
constexpr const char* launch_code = "fedcba9876543210";

// A connection to the server, as a browser or an intruder would open one.
class Client {
public:
    explicit Client(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    ~Client() { ::close(m_fd); }
    void send(const std::string& bytes) { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Everything the server sends until it closes, waiting at most `limit`.
    std::string answer(std::chrono::milliseconds limit = 5s)
    {
        std::string out;
        char buf[4096];
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return out + "<no end>";
            const auto n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                return out;
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    // The status line of the answer.
    std::string status(std::chrono::milliseconds limit = 5s)
    {
        const auto all = answer(limit);
        return all.substr(0, all.find("\r\n"));
    }

private:
    int m_fd = -1;
};

struct Bridge {
    explicit Bridge(HttpServerOptions options = {})
        : routes(token, launch_code,
                 {{"GET", "/__bridge.js", Access::Page, [](const HttpRequest&) { return HttpResponse{.body = token}; }},
                  {"POST", "/__invoke", Access::Channel,
                   [this](const HttpRequest& req) {
                       ++handled;
                       return HttpResponse{.body = "got " + std::to_string(req.body.size())};
                   }}},
                 [](const HttpRequest&) { return HttpResponse{.body = "a page"}; })
        , server(options, [this](const HttpRequest& head) { return routes.admit(head); },
                 [this](const HttpRequest& req) { return routes.handle(req); })
    {
        routes.listen_on(server.port());
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(server.port()); }
    std::string origin() const { return "http://" + host(); }

    std::atomic<int> handled = 0;
    BridgeRoutes routes;
    HttpServer server;
};

TEST(BridgeRoutes, OnlyTheBridgesOwnHostAndPagesAreAnswered)
{
    Bridge b;
    const auto port = std::to_string(b.server.port());
    const std::string launched = std::string("Cookie: folvane_launch=") + launch_code + "\r\n";
    const auto get = [&](const std::string& path, const std::string& headers) {
        Client c(b.server.port());
        c.send("GET " + path + " HTTP/1.1\r\n" + headers + "\r\n");
        return c.status();
    };
    const struct {
        const char* name;
        std::string path;
        std::string headers;
        const char* status;
    } cases[] = {
        {"a page", "/", "Host: " + b.host() + "\r\n", "HTTP/1.1 200 OK"},
        {"a page by name", "/", "Host: localhost:" + port + "\r\n", "HTTP/1.1 200 OK"},
        {"the script to its page", "/__bridge.js",
         "Host: " + b.host() + "\r\nReferer: " + b.origin() + "/editor\r\nSec-Fetch-Site: same-origin\r\n" + launched,
         "HTTP/1.1 200 OK"},
        {"the script to the page with other cookies", "/__bridge.js",
         "Host: " + b.host() + "\r\nCookie: theme=dark; folvane_launch=" + launch_code + "; x=1\r\n", "HTTP/1.1 200 OK"},
        // the script, which holds the token, to a local client that was not given the launch code
        {"the script to any local client", "/__bridge.js", "Host: " + b.host() + "\r\n", "HTTP/1.1 403 Forbidden"},
        {"the script with a guessed code", "/__bridge.js",
         "Host: " + b.host() + "\r\nCookie: folvane_launch=fedcba9876543211\r\n", "HTTP/1.1 403 Forbidden"},
        {"the script with a code's start", "/__bridge.js", "Host: " + b.host() + "\r\nCookie: folvane_launch=fedcba\r\n",
         "HTTP/1.1 403 Forbidden"},
        {"a guessed launch address", "/__launch/0000000000000000/", "Host: " + b.host() + "\r\n",
         "HTTP/1.1 403 Forbidden"},
        // another name for the loopback port: a rebinding site
        {"a foreign host", "/", "Host: attacker.example:" + port + "\r\n", "HTTP/1.1 403 Forbidden"},
        {"no host", "/__bridge.js", "", "HTTP/1.1 403 Forbidden"},
        {"another port", "/", "Host: 127.0.0.1:1\r\n", "HTTP/1.1 403 Forbidden"},
        // the script, with the launch cookie, to other sites
        {"the script to another origin", "/__bridge.js",
         "Host: " + b.host() + "\r\nOrigin: http://attacker.example\r\n" + launched, "HTTP/1.1 403 Forbidden"},
        {"the script to another page", "/__bridge.js",
         "Host: " + b.host() + "\r\nReferer: http://attacker.example/x\r\n" + launched, "HTTP/1.1 403 Forbidden"},
        {"the script across sites", "/__bridge.js",
         "Host: " + b.host() + "\r\nSec-Fetch-Site: cross-site\r\n" + launched, "HTTP/1.1 403 Forbidden"},
        {"a look-alike referer", "/__bridge.js",
         "Host: " + b.host() + "\r\nReferer: " + b.origin() + "0/\r\n" + launched, "HTTP/1.1 403 Forbidden"},
        {"the channel by another method", "/__invoke", "Host: " + b.host() + "\r\n", "HTTP/1.1 404 Not Found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get(c.path, c.headers), c.status) << c.name;
}

// The launch address hands its page the code as a cookie of the bridge's pages alone, and
// sends it on to the same page without the code.
TEST(BridgeRoutes, TheLaunchAddressGivesItsPageTheCookie)
{
    Bridge b;
    EXPECT_EQ(b.routes.launch_address(), b.origin() + "/__launch/" + launch_code + "/");
    Client c(b.server.port());
    c.send(std::string("GET /__launch/") + launch_code + "/settings?tab=about HTTP/1.1\r\nHost: " + b.host()
           + "\r\n\r\n");
    const auto answer = c.answer();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 303 See Other\r\n")) << answer;
    EXPECT_NE(answer.find("\r\nLocation: /settings?tab=about\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find(std::string("\r\nSet-Cookie: folvane_launch=") + launch_code
                          + "; Path=/; HttpOnly; SameSite=Strict\r\n"),
              std::string::npos)
        << answer;
    // A call resolved against the launch address is the call it stands for, token and all.
    const auto call = [&](const std::string& path, const std::string& token_header) {
        Client client(b.server.port());
        client.send("POST " + path + " HTTP/1.1\r\nHost: " + b.host() + "\r\n" + token_header
                    + "Content-Length: 2\r\n\r\nhi");
        return client.answer();
    };
    const std::string with_token = std::string("X-Folvane-Token: ") + token + "\r\n";
    EXPECT_TRUE(call(std::string("/__launch/") + launch_code + "/__invoke", with_token).ends_with("got 2"));
    EXPECT_TRUE(call(std::string("/__launch/") + launch_code + "/__invoke", "").starts_with("HTTP/1.1 403"));
    EXPECT_TRUE(call("/__launch/0000000000000000/__invoke", with_token).starts_with("HTTP/1.1 403"));
}

TEST(BridgeRoutes, TheTokenIsCheckedBeforeABodyIsRead)
{
    Bridge b;
    const auto call = [&](const std::string& headers, const std::string& body) {
        Client c(b.server.port());
        c.send("POST /__invoke HTTP/1.1\r\nHost: " + b.host() + "\r\n" + headers + "\r\n" + body);
        return c.answer();
    };
    const auto status = [](const std::string& answer) { return answer.substr(0, answer.find("\r\n")); };
    // A wrong token with a 200 MB body that never comes: refused at once, nothing read.
    EXPECT_EQ(status(call("X-Folvane-Token: wrong\r\nContent-Length: 200000000\r\n", "")), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(status(call("Content-Length: 5\r\n", "hello")), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(status(call("X-Folvane-Token: " + std::string(token) + "\r\nOrigin: http://attacker.example\r\n"
                          "Content-Length: 5\r\n",
                          "hello")),
              "HTTP/1.1 403 Forbidden");
    // The right token: bodies up to the cap are read, larger ones refused unread.
    EXPECT_EQ(status(call("X-Folvane-Token: " + std::string(token) + "\r\nContent-Length: 200000000\r\n", "")),
              "HTTP/1.1 413 Payload Too Large");
    EXPECT_EQ(b.handled, 0);
    const auto ok = call("X-Folvane-Token: " + std::string(token) + "\r\nOrigin: " + b.origin()
                             + "\r\nContent-Length: 5\r\n",
                         "hello");
    EXPECT_EQ(status(ok), "HTTP/1.1 200 OK");
    EXPECT_TRUE(ok.ends_with("got 5")) << ok;
    EXPECT_EQ(b.handled, 1);
}

TEST(BridgeRoutes, SilentAndSurplusConnectionsAreLetGo)
{
    {
        // A connection that sends nothing, and one that stops inside its body, are closed.
        Bridge b({.idle_timeout = 1s});
        Client silent(b.server.port());
        EXPECT_EQ(silent.answer(5s), "");
        Client stalled(b.server.port());
        stalled.send("POST /__invoke HTTP/1.1\r\nHost: " + b.host() + "\r\nX-Folvane-Token: " + token
                     + "\r\nContent-Length: 10\r\n\r\nhalf");
        EXPECT_EQ(stalled.status(5s), "HTTP/1.1 408 Request Timeout");
    }

    // While three connections are open, a fourth is answered at once and let go. The three
    // came first, so they are taken first, and they stay open far longer than the test
    // (were the fourth let in, it would not be answered at all).
    Bridge b({.max_connections = 3});
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<Client>(b.server.port()));
    Client surplus(b.server.port());
    EXPECT_EQ(surplus.status(10s), "HTTP/1.1 503 Service Unavailable");
    held.clear();
}

} // namespace
} // namespace folvane::bridge
