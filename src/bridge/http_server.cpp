#include "http_server.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace folvane::bridge {

namespace {

constexpr std::size_t max_head = 64u << 10;
constexpr std::size_t max_body = 256u << 20;

std::string reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    default:
        return "Error";
    }
}

bool write_all(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string HttpRequest::header(const std::string& name) const
{
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

HttpServer::HttpServer(int port, Handler handler)
    : m_handler(std::move(handler))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 64) != 0)
        throw std::runtime_error(fmt::format("cannot listen on 127.0.0.1:{}", port));
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { accept_loop(); });
}

HttpServer::~HttpServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return m_active == 0; });
}

void HttpServer::accept_loop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            ++m_active;
        }
        std::thread([this, fd] {
            serve(fd);
            std::lock_guard lock(m_mutex);
            if (--m_active == 0)
                m_idle.notify_all();
        }).detach();
    }
}

void HttpServer::serve(int fd)
{
    std::string data;
    char buf[65536];
    std::size_t head_end = std::string::npos;
    while (head_end == std::string::npos) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0 || data.size() > max_head) {
            ::close(fd);
            return;
        }
        data.append(buf, static_cast<std::size_t>(n));
        head_end = data.find("\r\n\r\n");
    }
    HttpRequest request;
    std::string_view head(data.data(), head_end);
    auto line_end = head.find("\r\n");
    auto first = head.substr(0, line_end);
    auto sp1 = first.find(' ');
    auto sp2 = first.find(' ', sp1 + 1);
    request.method = std::string(first.substr(0, sp1));
    request.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
    for (auto rest = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
         !rest.empty();) {
        auto end = rest.find("\r\n");
        auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string name(line.substr(0, colon));
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
        auto value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        request.headers[name] = std::string(value);
    }
    std::size_t length = std::strtoull(request.header("content-length").c_str(), nullptr, 10);
    HttpResponse response;
    if (length > max_body) {
        response = {.status = 413, .body = "too large"};
    } else {
        request.body = data.substr(head_end + 4);
        while (request.body.size() < length) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            request.body.append(buf, static_cast<std::size_t>(n));
        }
        request.body.resize(std::min(request.body.size(), length));
        response = m_handler(request);
    }
    std::string out = fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n"
                                  "Cache-Control: no-store\r\n",
                                  response.status, reason(response.status), response.content_type,
                                  response.body.size());
    for (const auto& [k, v] : response.headers)
        out += fmt::format("{}: {}\r\n", k, v);
    out += "\r\n";
    out += response.body;
    write_all(fd, out);
    ::close(fd);
}

} // namespace folvane::bridge
