// bridge_routes.cpp - the test bridge's admission of each request (host, launch code,
// origin, token) and the routing of what it admits.
// The token and the launch code are compared in time that does not depend on where the
// texts differ.
#include "bridge_routes.hpp"

#include <openssl/crypto.h>

#include <optional>
#include <string_view>
#include <utility>

namespace folvane::bridge {

namespace {

HttpResponse refused(std::string why) { return {.status = 403, .body = std::move(why)}; }

// Compares in time that does not depend on where the texts first differ.
bool same_secret(const std::string& given, const std::string& expected)
{
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

constexpr std::string_view launch_prefix = "/__launch/";
constexpr std::string_view launch_cookie = "folvane_launch";

// The value of the cookie `name` in a Cookie header ("a=1; b=2"), or "".
std::string cookie(const std::string& header, std::string_view name)
{
    std::string_view rest = header;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        auto pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (pair.starts_with(' '))
            pair.remove_prefix(1);
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
    }
    return {};
}

// A target below "/__launch/<code>/": the code and the target it stands for.
std::optional<std::pair<std::string, std::string>> split_launch(const std::string& target)
{
    if (!target.starts_with(launch_prefix))
        return std::nullopt;
    const auto slash = target.find('/', launch_prefix.size());
    if (slash == std::string::npos)
        return std::pair{target.substr(launch_prefix.size()), std::string("/")};
    return std::pair{target.substr(launch_prefix.size(), slash - launch_prefix.size()), target.substr(slash)};
}

} // namespace

BridgeRoutes::BridgeRoutes(std::string token, std::string launch_code, std::vector<Route> routes,
                           HttpServer::Handler files)
    : m_token(std::move(token))
    , m_launch_code(std::move(launch_code))
    , m_routes(std::move(routes))
    , m_files(std::move(files))
{
}

std::string BridgeRoutes::origin() const { return "http://127.0.0.1:" + std::to_string(m_port.load()); }

std::string BridgeRoutes::launch_address() const
{
    return origin() + std::string(launch_prefix) + m_launch_code + "/";
}

// Below the launch address: a page is sent on to its own address, with the code as a
// cookie that only the bridge's own pages send back; any other request (a test's own
// call, resolved against the launch address) is what it stands for.
std::optional<HttpResponse> BridgeRoutes::launch(const HttpRequest& head) const
{
    auto split = split_launch(head.target);
    if (!split)
        return std::nullopt;
    if (!same_secret(split->first, m_launch_code))
        return refused("refused");
    if (head.method != "GET") {
        HttpRequest meant = head;
        meant.target = split->second;
        return admit(meant);
    }
    HttpResponse response{.status = 303};
    response.headers["Location"] = split->second;
    response.headers["Set-Cookie"] = std::string(launch_cookie) + "=" + m_launch_code + "; Path=/; HttpOnly; SameSite=Strict";
    return response;
}

const Route* BridgeRoutes::find(const HttpRequest& request) const
{
    const auto path = request.path();
    for (const auto& route : m_routes)
        if (route.path == path)
            return &route;
    return nullptr;
}

bool BridgeRoutes::is_own_origin(std::string_view text) const
{
    const auto port = std::to_string(m_port.load());
    return text == "http://127.0.0.1:" + port || text == "http://localhost:" + port;
}

bool BridgeRoutes::from_own_page(const HttpRequest& head) const
{
    const auto origin_header = head.header("origin");
    if (!origin_header.empty() && !is_own_origin(origin_header))
        return false;
    if (const auto referer = head.header("referer"); !referer.empty()) {
        // "http://host:port/page": the origin is what comes before the third slash.
        const auto path = referer.find('/', referer.find("//") == std::string::npos ? 0 : referer.find("//") + 2);
        if (!is_own_origin(std::string_view(referer).substr(0, path)))
            return false;
    }
    const auto site = head.header("sec-fetch-site");
    return site.empty() || site == "same-origin" || site == "none";
}

std::optional<HttpResponse> BridgeRoutes::admit(const HttpRequest& head) const
{
    const int port = m_port;
    const auto host = head.header("host");
    if (port == 0 || (host != "127.0.0.1:" + std::to_string(port) && host != "localhost:" + std::to_string(port)))
        return refused("unknown host");
    if (auto launched = launch(head))
        return launched;
    const Route* route = find(head);
    if (!route)
        return std::nullopt; // a file of the front-end
    if (route->method != head.method)
        return HttpResponse{.status = 404, .body = "not found"};
    switch (route->access) {
    case Access::Page:
        if (!same_secret(cookie(head.header("cookie"), launch_cookie), m_launch_code) || !from_own_page(head))
            return refused("refused");
        break;
    case Access::Channel: {
        const auto from = head.header("origin");
        if (!same_secret(head.header("x-folvane-token"), m_token) || (!from.empty() && !is_own_origin(from)))
            return refused("refused");
        break;
    }
    }
    return std::nullopt;
}

HttpResponse BridgeRoutes::handle(const HttpRequest& request) const
{
    if (auto split = split_launch(request.target)) {
        HttpRequest meant = request; // admitted below the launch address
        meant.target = std::move(split->second);
        return handle(meant);
    }
    if (const Route* route = find(request))
        return route->handle(request);
    return m_files(request);
}

} // namespace folvane::bridge
