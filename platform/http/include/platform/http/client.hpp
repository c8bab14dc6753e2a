// client.hpp - an HTTP client for the program's outgoing requests.
//
// Only http and https are spoken, also across redirects. Certificates are verified.
// Every request has a connection timeout, a total timeout and a cap on the size of the
// answer, so that no peer can hold a task forever or fill the memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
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
};

struct Response {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    std::string body;

    [[nodiscard]] bool success() const { return status >= 200 && status <= 299; }
    [[nodiscard]] const std::string* header(std::string_view name) const;
};

struct Error {
    enum class Kind { InvalidUrl, Connect, Timeout, TooLarge, Transport };
    Kind kind;
    std::string message;
};

// Sends the request and waits for the whole answer.
[[nodiscard]] std::expected<Response, Error> send(const Request& request);

// "404 Not Found"; a status without a standard phrase: "599 <unknown status code>".
[[nodiscard]] std::string status_text(int status);

// The body decoded as UTF-8, with invalid bytes replaced by U+FFFD.
[[nodiscard]] std::string to_utf8_lossy(std::string_view bytes);

// The body as UTF-8 text, decoded by the charset its content type declares (UTF-8
// when none); bytes that cannot be decoded are replaced.
[[nodiscard]] std::string body_text(const Response& response);

} // namespace platform::http
