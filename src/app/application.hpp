// application.hpp - the program as its two mains build it: every module wired in.
#pragma once

#include "folvane/lib/app.hpp"

namespace folvane::app {

// Every command the program has, and what start-up and shutdown call.
[[nodiscard]] lib::Application make_application();

} // namespace folvane::app
