// http_server.hpp - a small HTTP/1.1 server on the loopback interface.
//
// One thread accepts; each connection gets a thread of its own, answers one request
// and closes; the server's end waits for the connections still being served.
// Request heads are capped at 64 KiB and bodies at 256 MiB.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace folvane::bridge {

struct HttpRequest {
    std::string method;
    std::string target; // path and query, as sent
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    [[nodiscard]] std::string header(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::map<std::string, std::string> headers;
    std::string body;
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Listens on 127.0.0.1:`port` (0: any free port). Throws when it cannot listen.
    HttpServer(int port, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    [[nodiscard]] int port() const { return m_port; }

private:
    void accept_loop();
    void serve(int fd);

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
