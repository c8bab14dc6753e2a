// http_server.hpp - a small HTTP/1.1 server on the loopback interface.
//
// One thread accepts; each connection gets a thread of its own, answers one request
// and closes; the server's end waits for the connections still being served. The
// server never reads more than it must:
//   - a request head is capped at 64 KiB;
//   - `admit` sees the head before any byte of the body is read, and may answer it at
//     once (a refusal), so a request that will be refused never gets its body read;
//   - a body above `max_body` bytes is refused unread (413);
//   - a connection that sends nothing for `idle_timeout` is closed;
//   - beyond `max_connections` at once, a connection is answered 503 and closed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace folvane::bridge {

struct HttpRequest {
    std::string method;
    std::string target; // path and query, as sent
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    [[nodiscard]] std::string header(const std::string& name) const;
    [[nodiscard]] std::string path() const { return target.substr(0, target.find('?')); }
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::map<std::string, std::string> headers;
    std::string body;
};

struct HttpServerOptions {
    int port = 0; // 0: any free port
    std::size_t max_body = 64u << 20;
    std::chrono::milliseconds idle_timeout{30000};
    int max_connections = 64;
};

class HttpServer {
public:
    // Decides on a request from its head alone: a response ends it there, nothing lets
    // the server read the body and call the handler.
    using Admit = std::function<std::optional<HttpResponse>(const HttpRequest& head)>;
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Listens on 127.0.0.1. Throws when it cannot listen.
    HttpServer(HttpServerOptions options, Admit admit, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    [[nodiscard]] int port() const { return m_port; }

private:
    void accept_loop();
    void serve(int fd);

    HttpServerOptions m_options;
    Admit m_admit;
    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_active = 0; // connections being served; the destructor waits for them
    std::thread m_thread;
};

} // namespace folvane::bridge
