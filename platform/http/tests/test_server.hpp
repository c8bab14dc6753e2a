// test_server.hpp - a tiny HTTP or HTTPS server on 127.0.0.1 for tests of outgoing requests.
//
// Each connection's request is read up to the end of its headers (and its body, by
// Content-Length); the handler returns the raw bytes to send back, or nothing to keep
// the connection open without answering until the server stops.
//
// With a TlsIdentity the server speaks TLS with a certificate for 127.0.0.1 issued by a
// certificate authority made for the test; a client trusts it through the authority's
// PEM file and through nothing else.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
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

// A fresh authority and a server certificate it signed, both for this test run only.
struct TlsIdentity {
    std::string certificate_pem; // the server's certificate
    std::string key_pem;         // the server's private key
    std::filesystem::path ca_file; // the authority's certificate, written for the client

    // Writes the authority's certificate into `folder` (which must exist) as "ca.pem".
    static TlsIdentity make(const std::filesystem::path& folder);
};

class TestServer {
public:
    using Handler = std::function<std::optional<std::string>(const SeenRequest&)>;

    explicit TestServer(Handler handler, const TlsIdentity* tls = nullptr);
    ~TestServer();

    [[nodiscard]] int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>", or "https://..." for a TLS server.
    [[nodiscard]] std::string url(std::string_view path) const;
    [[nodiscard]] std::vector<SeenRequest> requests() const;

    // "HTTP/1.1 <status>\r\n..." with a Content-Length and the body.
    static std::string respond(int status, std::string_view reason, std::string_view body,
                               std::string_view extra_headers = {});

private:
    struct Tls;
    void serve();

    Handler m_handler;
    std::unique_ptr<Tls> m_tls;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<SeenRequest> m_requests;
    std::vector<int> m_open; // connections kept open without an answer
    std::thread m_thread;
};

} // namespace platform::http::testing
