// ollama_chat.hpp - one chat turn with the writer's Ollama server.
//
// The server speaks the OpenAI chat shape at "/v1/chat/completions"; no key is sent.
// Its own error body is shown rather than a friendly text, since a local server's
// message is the writer's best clue.
#pragma once

#include "folvane/commands/ai/provider_config.hpp"
#include "folvane/lib/command.hpp"
#include "folvane/records/chat_msg.hpp"

#include <span>
#include <string_view>

namespace folvane::commands::ai {

inline constexpr std::string_view no_ollama_model_text = "No Ollama model selected. Configure Ollama in Settings.";
inline constexpr std::string_view invalid_ollama_reply_text = "Invalid response format from Ollama";

// The reply text unchanged, or the text for the writer. An empty model sends nothing.
[[nodiscard]] lib::CommandResult ollama_chat(std::string_view base_url, std::string_view model,
                                             std::string_view system, std::span<const records::ChatMsg> messages,
                                             const RequestBounds& bounds = ollama_chat_bounds);

} // namespace folvane::commands::ai
