// os_error.hpp - the operating system's message for an error, as commands report it:
// "No such file or directory (os error 2)".
#pragma once

#include <string>
#include <system_error>

namespace folvane::lib {

[[nodiscard]] std::string os_error_text(int error_number);
[[nodiscard]] std::string os_error_text(const std::error_code& ec);

} // namespace folvane::lib
