// ai_test_support.hpp - a running program with a database and stand-in AI providers.
//
// One loopback server stands in for every provider: the providers' base addresses are
// pointed at it through their environment settings before the program starts, and
// Ollama through the settings row a writer would change. What the server answers is
// set per case; it can also hold a request open without answering.
#pragma once

#include "folvane/commands/ai/ai_commands.hpp"
#include "folvane/commands/db/db_commands.hpp"
#include "platform/sql/pool.hpp"
#include "platform/sql/testing/support.hpp"
#include "test_app.hpp"
#include "test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace folvane::commands::ai::testing {

using lib::Json;
using platform::http::testing::SeenRequest;
using platform::http::testing::TestServer;

// A server whose answer the test sets.
class StandIn {
public:
    StandIn()
        : m_server([this](const SeenRequest&) -> std::optional<std::string> {
            std::lock_guard lock(m_mutex);
            return m_answer;
        })
    {
    }
    void answer(int status, std::string_view body, std::string_view headers = "Content-Type: application/json\r\n")
    {
        std::lock_guard lock(m_mutex);
        m_answer = TestServer::respond(status, reason(status), body, headers);
    }
    void hold() // keep every connection open without an answer
    {
        std::lock_guard lock(m_mutex);
        m_answer.reset();
    }
    [[nodiscard]] std::string url(std::string_view path = "") const { return m_server.url(path); }
    [[nodiscard]] std::vector<SeenRequest> requests() const { return m_server.requests(); }

private:
    static std::string reason(int status) { return status < 300 ? "OK" : "Whatever"; }
    std::mutex m_mutex;
    std::optional<std::string> m_answer = TestServer::respond(200, "OK", "{}");
    TestServer m_server;
};

// A loopback port that nothing listens on.
inline int closed_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

inline void point_providers_at(const std::string& base)
{
    for (const char* name : {"FOLVANE_ANTHROPIC_API_URL", "FOLVANE_GEMINI_API_URL", "FOLVANE_OPENAI_API_URL"})
        ::setenv(name, base.c_str(), 1);
}

inline lib::Application ai_app(bool with_database)
{
    return lib::testing::application_with({commands::db::commands(), commands::ai::commands()},
                                          with_database ? lib::DbStart(commands::db::start_database) : nullptr);
}

// The program, its data folder, and the stand-in; the providers point at the stand-in.
struct AiApp {
    explicit AiApp(bool with_database = true)
        : env_set((point_providers_at(server.url()), true))
        , app(ai_app(with_database), dir.path())
    {
        if (with_database) {
            commands::db::wait_for_database(app.shell->handle());
            set_setting("ollama_url", server.url());
        }
    }
    platform::sql::Pool& pool() { return **app.state().pool(); }
    void set_setting(const std::string& key, const std::string& value)
    {
        platform::sql::testing::ok(
            pool().execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", {key, value}));
    }
    // The answer, or the error text prefixed with "error: ".
    Json call(std::string command, Json args)
    {
        auto reply = app.call(std::move(command), std::move(args));
        if (reply.ok)
            return reply.payload;
        return "error: " + reply.payload.get<std::string>();
    }

    StandIn server;
    bool env_set;
    platform::sql::testing::TempDir dir;
    lib::testing::RunningApp app;
};

inline Json chat_args(std::string key, std::string system, Json messages)
{
    return Json{{"apiKey", std::move(key)}, {"system", std::move(system)}, {"messages", std::move(messages)}};
}

inline Json turn(std::string role, std::string content)
{
    return Json{{"role", std::move(role)}, {"content", std::move(content)}};
}

// The request line and headers of a seen request, header names as sent.
struct Head {
    std::string request_line;
    std::vector<std::pair<std::string, std::string>> headers;
};

inline Head parse_head(const std::string& head)
{
    Head out;
    std::size_t at = 0;
    bool first_line = true;
    while (at <= head.size()) {
        auto end = head.find("\r\n", at);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(at, end - at);
        at = end + 2;
        if (first_line) {
            out.request_line = line;
            first_line = false;
            continue;
        }
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        auto value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        out.headers.emplace_back(line.substr(0, colon), value);
    }
    return out;
}

} // namespace folvane::commands::ai::testing
