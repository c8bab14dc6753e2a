// provider_keys.hpp - the commands that keep the AI provider keys.
//
// read_provider_key, write_provider_key and remove_provider_key reach the desktop's
// protected secret store for the page. Only the three provider entries
// ("fv_key_claude", "fv_key_gemini", "fv_key_openai") may be named. Without a Secret
// Service each fails with the store's unavailable text: a key is never kept anywhere
// else, and never appears in an answer's error text or a log.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::secrets {

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::secrets
