// provider_config.cpp - where the AI requests go: the hosted providers' base addresses
// are the build's values, each overridden by an environment variable of the same name
// when it is set; Ollama's default and download addresses are the build's alone.

#include "folvane/commands/ai/provider_config.hpp"

#include <cstdlib>

#if !defined(FOLVANE_ANTHROPIC_API_URL) || !defined(FOLVANE_GEMINI_API_URL) || !defined(FOLVANE_OPENAI_API_URL)     \
    || !defined(FOLVANE_OLLAMA_DEFAULT_URL) || !defined(FOLVANE_OLLAMA_DOWNLOAD_URL)
#error "the AI provider addresses must be set by the build"
#endif

namespace folvane::commands::ai {

namespace {

std::string configured(const char* variable, const char* built_in)
{
    if (const char* env = std::getenv(variable); env && *env)
        return env;
    return built_in;
}

} // namespace

std::string anthropic_api_url() { return configured("FOLVANE_ANTHROPIC_API_URL", FOLVANE_ANTHROPIC_API_URL); }
std::string gemini_api_url() { return configured("FOLVANE_GEMINI_API_URL", FOLVANE_GEMINI_API_URL); }
std::string openai_api_url() { return configured("FOLVANE_OPENAI_API_URL", FOLVANE_OPENAI_API_URL); }
std::string ollama_default_url() { return FOLVANE_OLLAMA_DEFAULT_URL; }
std::string ollama_download_url() { return FOLVANE_OLLAMA_DOWNLOAD_URL; }

} // namespace folvane::commands::ai
