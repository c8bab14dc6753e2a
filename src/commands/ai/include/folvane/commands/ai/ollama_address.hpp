// ollama_address.hpp - an endpoint of the writer's Ollama server.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace folvane::commands::ai {

// `base` without its trailing slashes, followed by `path` ("/api/tags"). Only http and
// https addresses are taken: the address is the writer's setting, and no other scheme
// (file, ftp, ...) may be reached through it.
[[nodiscard]] std::expected<std::string, std::string> ollama_endpoint(std::string_view base, std::string_view path);

} // namespace folvane::commands::ai
