// provider_config.hpp - where the AI requests go and how long they may take.
//
// The cloud providers' base addresses are build settings (FOLVANE_ANTHROPIC_API_URL,
// FOLVANE_GEMINI_API_URL, FOLVANE_OPENAI_API_URL); an environment variable of the same
// name overrides each, for staging servers and tests. The Ollama server's address is the
// user's setting `ollama_url`; ollama_default_url() is used while that is empty.
//
// Every request has a bound on the wait for a connection, on the whole exchange and on
// the size of the answer, so that no provider can hold a command forever or fill the
// memory. The bounds are values, handed to the request functions, so that tests can
// shorten them.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace folvane::commands::ai {

[[nodiscard]] std::string anthropic_api_url();
[[nodiscard]] std::string gemini_api_url();
[[nodiscard]] std::string openai_api_url();
[[nodiscard]] std::string ollama_default_url();
// Named in the message shown when no Ollama server answers.
[[nodiscard]] std::string ollama_download_url();

struct RequestBounds {
    std::chrono::milliseconds connect; // until the connection stands (TLS included)
    std::chrono::milliseconds total;   // the whole exchange, generation included
    std::size_t max_body;              // bytes of the answer
};

// A cloud chat: up to 1500 tokens of output, which a busy provider may take minutes for.
inline constexpr RequestBounds cloud_chat_bounds{std::chrono::seconds(15), std::chrono::seconds(300), 8u << 20};
// A connection test asks for at most 10 tokens.
inline constexpr RequestBounds connection_test_bounds{std::chrono::seconds(15), std::chrono::seconds(60), 1u << 20};
// A local model may need its whole 120 seconds to load and answer.
inline constexpr RequestBounds ollama_chat_bounds{std::chrono::seconds(10), std::chrono::seconds(120), 8u << 20};
inline constexpr RequestBounds ollama_list_bounds{std::chrono::seconds(10), std::chrono::seconds(10), 4u << 20};

} // namespace folvane::commands::ai
