// endpoints.cpp - the web service's address: the environment's when set, else the build's.
#include "folvane/lib/endpoints.hpp"

#include <cstdlib>

#ifndef FOLVANE_WEB_SERVICE_URL
#error "FOLVANE_WEB_SERVICE_URL must be set by the build"
#endif

namespace folvane::lib {

std::string web_service_url()
{
    if (const char* env = std::getenv("FOLVANE_WEB_SERVICE_URL"); env && *env)
        return env;
    return FOLVANE_WEB_SERVICE_URL;
}

} // namespace folvane::lib
