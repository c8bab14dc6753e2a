#include "bridge_routes.hpp"

#include <openssl/crypto.h>

namespace folvane::bridge {

namespace {

HttpResponse refused(std::string why) { return {.status = 403, .body = std::move(why)}; }

// Compares in time that does not depend on where the texts first differ.
bool same_secret(const std::string& given, const std::string& expected)
{
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

} // namespace

BridgeRoutes::BridgeRoutes(std::string token, std::vector<Route> routes, HttpServer::Handler files)
    : m_token(std::move(token))
    , m_routes(std::move(routes))
    , m_files(std::move(files))
{
}

std::string BridgeRoutes::origin() const { return "http://127.0.0.1:" + std::to_string(m_port.load()); }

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
    const Route* route = find(head);
    if (!route)
        return std::nullopt; // a file of the front-end
    if (route->method != head.method)
        return HttpResponse{.status = 404, .body = "not found"};
    switch (route->access) {
    case Access::Page:
        if (!from_own_page(head))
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
    if (const Route* route = find(request))
        return route->handle(request);
    return m_files(request);
}

} // namespace folvane::bridge
