// client.hpp - an HTTP client for the program's outgoing requests.
//
// Only http and https are spoken, also across redirects. Certificates are verified.
// Every request has a connection timeout, a total timeout and a cap on the size of the
// answer, so that no peer can hold a task forever or fill the memory. A program that is
// closing ends every request in flight at once (cancel_all_requests).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::http {

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds connect_timeout{10'000};
    std::chrono::milliseconds total_timeout{60'000};
    std::size_t max_body = 16u << 20; // bytes of the answer's body
    bool follow_redirects = true;
    // Only https, for the first address and every redirect: a plain http address or a
    // redirect to one fails before anything is sent there.
    bool https_only = false;
    // A file of PEM certificates trusted in place of the system's; empty: the system's.
    std::string ca_file;
    // The body as sent (no content coding asked for or undone), so that byte counts
    // match the peer's Content-Length.
    bool identity_encoding = false;
    // Ends a transfer that moved no byte for this long; zero: only the total timeout.
    std::chrono::milliseconds stall_timeout{0};
    // Called once before the first byte of the final answer's body, with its declared
    // length when the peer gave one, then with the size of every piece that arrives.
    std::function<void(std::optional<std::uint64_t> content_length)> on_body_start;
    std::function<void(std::size_t bytes)> on_body_data;
};

struct Response {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    std::string body;

    [[nodiscard]] bool success() const { return status >= 200 && status <= 299; }
    [[nodiscard]] const std::string* header(std::string_view name) const;
};

struct Error {
    enum class Kind { InvalidUrl, Connect, Timeout, TooLarge, Transport, Cancelled };
    // InvalidUrl also covers a scheme the request does not allow (https_only).
    Kind kind;
    std::string message;
    // The connection to the peer stood before the failure: a time-out then means that the
    // peer took too long to answer, not that it could not be reached.
    bool connected = false;
};

// Sends the request and waits for the whole answer.
[[nodiscard]] std::expected<Response, Error> send(const Request& request);

// Ends every request in flight at once, and refuses every later one, with Kind::Cancelled
// and "the request was cancelled: the program is closing". Safe from any thread.
void cancel_all_requests();
// Lets requests run again after cancel_all_requests, for tests that close a program and go on.
void allow_requests();

// "404 Not Found"; a status without a standard phrase: "599 <unknown status code>".
[[nodiscard]] std::string status_text(int status);

// The body decoded as UTF-8, with invalid bytes replaced by U+FFFD.
[[nodiscard]] std::string to_utf8_lossy(std::string_view bytes);

// The body as UTF-8 text, decoded by the charset its content type declares (UTF-8
// when none); bytes that cannot be decoded are replaced.
[[nodiscard]] std::string body_text(const Response& response);

} // namespace platform::http
