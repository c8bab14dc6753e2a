// test_server.hpp - a tiny HTTP server on 127.0.0.1 for tests of outgoing requests.
//
// Each connection's request is read up to the end of its headers (and its body, by
// Content-Length); the handler returns the raw bytes to send back, or nothing to keep
// the connection open without answering until the server stops.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::http::testing {

struct SeenRequest {
    std::string head; // request line and headers
    std::string body;
};

class TestServer {
public:
    using Handler = std::function<std::optional<std::string>(const SeenRequest&)>;

    explicit TestServer(Handler handler);
    ~TestServer();

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::string url(std::string_view path) const;
    [[nodiscard]] std::vector<SeenRequest> requests() const;

    // "HTTP/1.1 <status>\r\n..." with a Content-Length and the body.
    static std::string respond(int status, std::string_view reason, std::string_view body,
                               std::string_view extra_headers = {});

private:
    void serve();

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<SeenRequest> m_requests;
    std::vector<int> m_open; // connections kept open without an answer
    std::thread m_thread;
};

} // namespace platform::http::testing
