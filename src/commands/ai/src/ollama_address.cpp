// ollama_address.cpp - an endpoint on the writer's Ollama server, from its http or https
// address and a path.

#include "folvane/commands/ai/ollama_address.hpp"

namespace folvane::commands::ai {

std::expected<std::string, std::string> ollama_endpoint(std::string_view base, std::string_view path)
{
    if (!base.starts_with("http://") && !base.starts_with("https://"))
        return std::unexpected(std::string("the Ollama address must start with http:// or https://"));
    while (base.ends_with('/'))
        base.remove_suffix(1);
    return std::string(base) + std::string(path);
}

} // namespace folvane::commands::ai
