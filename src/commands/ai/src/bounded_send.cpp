#include "folvane/commands/ai/bounded_send.hpp"

#include <fmt/format.h>

namespace folvane::commands::ai {

std::expected<platform::http::Response, platform::http::Error> bounded_send(platform::http::Request request,
                                                                            const RequestBounds& bounds)
{
    request.connect_timeout = bounds.connect;
    request.total_timeout = bounds.total;
    request.max_body = bounds.max_body;
    return platform::http::send(request);
}

std::string describe_failure(const platform::http::Error& error, const RequestBounds& bounds)
{
    if (error.kind != platform::http::Error::Kind::Timeout)
        return error.message;
    const auto ms = bounds.total.count();
    if (ms % 1000 == 0)
        return fmt::format("the request timed out: no answer within {} seconds", ms / 1000);
    return fmt::format("the request timed out: no answer within {} milliseconds", ms);
}

} // namespace folvane::commands::ai
