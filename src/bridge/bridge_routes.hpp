// bridge_routes.hpp - what the test bridge serves, and to whom.
//
// The bridge hands the page a token that opens the whole command channel, so it answers
// only its own pages:
//   - every request must name the bridge as its Host, "127.0.0.1:<port>" or
//     "localhost:<port>": a site that reaches the port through a name of its own (DNS
//     rebinding) is refused;
//   - the page script, which holds the token, goes only to the page the bridge's starter
//     opened: a page below the launch address it printed ("/__launch/<code>/") is sent on
//     to its own address with the code as a cookie for the bridge's pages, and the script
//     goes only to a request that carries it; any other local client, which never saw
//     the code, gets none. An Origin, Referer or Sec-Fetch-Site header that names another
//     site is refused too;
//   - the channel's routes need the token and, when an Origin is sent, the bridge's
//     origin; both are checked from the request head, before its body is read.
// Everything else is a file of the embedded front-end. A new channel endpoint is one
// more route of kind Channel: it passes the same checks as the others.
#pragma once

#include "http_server.hpp"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace folvane::bridge {

enum class Access {
    Page,    // the bridge's page script
    Channel, // the command channel: token and origin
};

struct Route {
    std::string method;
    std::string path; // exact, without the query
    Access access;
    std::function<HttpResponse(const HttpRequest&)> handle;
};

class BridgeRoutes {
public:
    BridgeRoutes(std::string token, std::string launch_code, std::vector<Route> routes, HttpServer::Handler files);

    // The port the server listens on; until it is known every request is refused.
    void listen_on(int port) { m_port = port; }
    [[nodiscard]] std::string origin() const;
    // The address to open the front-end at, and to resolve its pages against:
    // "http://127.0.0.1:<port>/__launch/<code>/".
    [[nodiscard]] std::string launch_address() const;

    [[nodiscard]] std::optional<HttpResponse> admit(const HttpRequest& head) const;
    [[nodiscard]] HttpResponse handle(const HttpRequest& request) const;

private:
    [[nodiscard]] const Route* find(const HttpRequest& request) const;
    [[nodiscard]] bool is_own_origin(std::string_view text) const;
    [[nodiscard]] bool from_own_page(const HttpRequest& head) const;
    [[nodiscard]] std::optional<HttpResponse> launch(const HttpRequest& head) const;

    std::string m_token;
    std::string m_launch_code;
    std::vector<Route> m_routes;
    HttpServer::Handler m_files;
    std::atomic<int> m_port = 0;
};

} // namespace folvane::bridge
