#include "test_server.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace platform::http::testing {

TestServer::TestServer(Handler handler)
    : m_handler(std::move(handler))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
}

TestServer::~TestServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
    for (int fd : m_open)
        ::close(fd);
}

std::string TestServer::url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", m_port, path); }

std::vector<SeenRequest> TestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string TestServer::respond(int status, std::string_view reason, std::string_view body,
                                std::string_view extra_headers)
{
    return fmt::format("HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n{}\r\n{}", status, reason,
                       body.size(), extra_headers, body);
}

void TestServer::serve()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::string data;
        char buf[4096];
        std::size_t header_end = std::string::npos;
        std::size_t want = 0;
        while (!m_stop) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 50) <= 0)
                continue;
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            data.append(buf, static_cast<std::size_t>(n));
            if (header_end == std::string::npos && (header_end = data.find("\r\n\r\n")) != std::string::npos) {
                auto at = data.find("Content-Length: ");
                if (at == std::string::npos)
                    at = data.find("content-length: ");
                want = at != std::string::npos && at < header_end ? std::strtoul(data.c_str() + at + 16, nullptr, 10)
                                                                  : 0;
            }
            if (header_end != std::string::npos && data.size() >= header_end + 4 + want)
                break;
        }
        SeenRequest seen;
        if (header_end != std::string::npos) {
            seen.head = data.substr(0, header_end);
            seen.body = data.substr(header_end + 4);
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(seen);
        }
        auto answer = m_handler(seen);
        if (!answer) {
            m_open.push_back(fd);
            continue;
        }
        std::size_t done = 0;
        while (done < answer->size()) {
            ssize_t n = ::write(fd, answer->data() + done, answer->size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
}

} // namespace platform::http::testing
