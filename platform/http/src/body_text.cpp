/*
 * Turns an answer's body into UTF-8: the charset named in its content type picks an ICU converter,
 * and to_utf8_lossy takes over when no conversion is needed or one fails.
 */
#include "platform/http/client.hpp"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform::http {

namespace {

std::string declared_charset(const Response& response)
{
    const std::string* type = response.header("content-type");
    if (!type)
        return {};
    std::string lower(*type);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto at = lower.find("charset=");
    if (at == std::string::npos)
        return {};
    // Skips the eight characters of "charset=". From text/html; charset="ISO-8859-1"; a=b the cut
    // at the semicolon and the removal of the quotes leave iso-8859-1.
    auto value = lower.substr(at + 8);
    value = value.substr(0, value.find_first_of("; "));
    std::erase(value, '"');
    return value;
}

} // namespace

std::string body_text(const Response& response)
{
    auto charset = declared_charset(response);
    if (charset.empty() || charset == "utf-8" || charset == "utf8")
        return to_utf8_lossy(response.body);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> from(ucnv_open(charset.c_str(), &status), ucnv_close);
    if (U_FAILURE(status))
        return to_utf8_lossy(response.body); // an unknown charset: read as UTF-8
    // A failure here stays in status, and ICU calls return at once on a failed status, so the
    // check after the conversion covers both.
    std::unique_ptr<UConverter, decltype(&ucnv_close)> to(ucnv_open("UTF-8", &status), ucnv_close);
    std::string out(response.body.size() * 4 + 16, '\0');
    char* target = out.data();
    const char* source = response.body.data();
    // Null pivot arguments make ICU use its own buffer, which requires the whole input in one
    // call, with reset and flush both true.
    ucnv_convertEx(to.get(), from.get(), &target, out.data() + out.size(), &source,
                   response.body.data() + response.body.size(), nullptr, nullptr, nullptr, nullptr, true, true,
                   &status);
    if (U_FAILURE(status))
        return to_utf8_lossy(response.body);
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

} // namespace platform::http
