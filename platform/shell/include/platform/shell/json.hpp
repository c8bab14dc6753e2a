// json.hpp - the JSON type that crosses the command channel.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform::shell {
using Json = nlohmann::ordered_json;
}
