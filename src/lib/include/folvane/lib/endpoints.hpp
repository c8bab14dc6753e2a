// endpoints.hpp - where the program's own web service is.
//
// The address is a build setting (FOLVANE_WEB_SERVICE_URL); the environment variable of
// the same name overrides it, for staging servers and tests.
#pragma once

#include <string>

namespace folvane::lib {

[[nodiscard]] std::string web_service_url();

} // namespace folvane::lib
