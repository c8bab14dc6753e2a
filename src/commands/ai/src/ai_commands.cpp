// ai_commands.cpp - the AI assistant's command table and the calls behind it.
//
// Each command reads its arguments, and a chat the model (or Ollama's address) from the
// settings, then hands the call to the provider's code; nothing of a chat is kept here.

#include "folvane/commands/ai/ai_commands.hpp"

#include "folvane/commands/ai/cloud_exchange.hpp"
#include "folvane/commands/ai/ollama_chat.hpp"
#include "folvane/commands/ai/ollama_models.hpp"
#include "folvane/commands/ai/read_setting.hpp"
#include "folvane/records/record_args.hpp"

#include <nlohmann/json.hpp>

namespace folvane::commands::ai {

namespace {

using records::ChatMsg;

// Each hosted provider gets its own instantiation, a plain function the table below can point to.
// The key comes with the call, but the model is read from the settings on every call, so a changed
// setting counts from the next chat.
template <Provider provider>
[[nodiscard]] lib::CommandResult chat(lib::CommandCall& call)
{
    TRY_ARG(api_key, call.arg<std::string>("apiKey"));
    TRY_ARG(system, call.arg<std::string>("system"));
    TRY_ARG(messages, call.arg<std::vector<ChatMsg>>("messages"));
    TRY_ARG(pool, call.state().pool());
    const ProviderInfo& info = provider_info(provider);
    const std::string model = read_setting(*pool, info.model_setting, info.default_model);
    return cloud_chat(provider, api_key, model, system, messages);
}

[[nodiscard]] lib::CommandResult chat_ollama(lib::CommandCall& call)
{
    TRY_ARG(system, call.arg<std::string>("system"));
    TRY_ARG(messages, call.arg<std::vector<ChatMsg>>("messages"));
    TRY_ARG(pool, call.state().pool());
    const std::string url = read_setting(*pool, "ollama_url", ollama_default_url());
    // The empty default is no model at all: ollama_chat turns it into its own error text before
    // anything is sent, so a missing setting ends there and not at the server.
    const std::string model = read_setting(*pool, "ollama_model", "");
    return ollama_chat(url, model, system, messages);
}

// The address comes from the caller and not from the settings, so this command needs no database
// and can try an address that was never saved.
[[nodiscard]] lib::CommandResult list_models(lib::CommandCall& call)
{
    TRY_ARG(base_url, call.arg<std::string>("baseUrl"));
    return list_ollama_models(base_url);
}

// Key, model and message all come with the call, so nothing stored takes part in the test. Success
// is a JSON null, not the model's reply.
[[nodiscard]] lib::CommandResult test_ai_connection(lib::CommandCall& call)
{
    TRY_ARG(provider, call.arg<std::string>("provider"));
    TRY_ARG(api_key, call.arg<std::string>("apiKey"));
    TRY_ARG(model, call.arg<std::string>("model"));
    TRY_ARG(test_message, call.arg<std::string>("testMessage"));
    return test_connection(provider, api_key, model, test_message);
}

// commands() hands out a span over this array, so it must keep static storage.
constexpr lib::CommandSpec ai_commands_specs[] = {
    {"chat_claude", lib::RunsOn::Task, chat<Provider::Claude>},
    {"chat_gemini", lib::RunsOn::Task, chat<Provider::Gemini>},
    {"chat_openai", lib::RunsOn::Task, chat<Provider::OpenAi>},
    {"chat_ollama", lib::RunsOn::Task, chat_ollama},
    {"list_ollama_models", lib::RunsOn::Task, list_models},
    {"test_ai_connection", lib::RunsOn::Task, test_ai_connection},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return ai_commands_specs; }

} // namespace folvane::commands::ai
