// ollama_models.hpp - the models an Ollama server has installed.
//
// Needs no database: the settings page calls it with the address the writer typed,
// also as the connection test for Ollama.
#pragma once

#include "folvane/commands/ai/provider_config.hpp"
#include "folvane/lib/command.hpp"

#include <string_view>

namespace folvane::commands::ai {

// The OllamaModel list of "<base_url>/api/tags", in the server's order; an answer
// without a `models` array is the empty list.
[[nodiscard]] lib::CommandResult list_ollama_models(std::string_view base_url,
                                                    const RequestBounds& bounds = ollama_list_bounds);

} // namespace folvane::commands::ai
