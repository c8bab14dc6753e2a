// os_error.cpp - an errno, or a system error code, as the system's message with "(os error N)";
// any other error code as its own message.
#include "folvane/lib/os_error.hpp"

#include <fmt/format.h>

#include <cstring>

namespace folvane::lib {

std::string os_error_text(int error_number)
{
    return fmt::format("{} (os error {})", std::strerror(error_number), error_number);
}

std::string os_error_text(const std::error_code& ec)
{
    if (ec.category() == std::system_category() || ec.category() == std::generic_category())
        return os_error_text(ec.value());
    return ec.message();
}

} // namespace folvane::lib
