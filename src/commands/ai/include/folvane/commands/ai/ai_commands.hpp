// ai_commands.hpp - the AI assistant's commands.
//
// chat_claude, chat_gemini, chat_openai and chat_ollama send one conversation and
// answer with the reply text; list_ollama_models and test_ai_connection serve the
// settings page. The page composes every prompt and sends the writer's key with each
// call; these commands add nothing, keep nothing, and write nothing of a chat to the
// database, a log or the console. Each runs as a task of its own; the chats read their
// settings before the request and hold no database connection while they wait.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::ai {

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::ai
