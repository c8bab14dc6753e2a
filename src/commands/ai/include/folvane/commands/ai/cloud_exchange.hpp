// cloud_exchange.hpp - one request to a hosted provider, from the call to its answer.
//
// Shared by the three chat commands and the connection test: the same failure texts,
// the same reading of an unsuccessful status. Nothing of the call is kept or logged;
// the texts name neither the key nor the request's headers.
#pragma once

#include "folvane/commands/ai/cloud_provider.hpp"
#include "folvane/commands/ai/provider_config.hpp"
#include "folvane/lib/command.hpp"

#include <span>
#include <string_view>

namespace folvane::commands::ai {

inline constexpr std::string_view connection_failed_text = "Connection failed \u2014 check your internet connection";
inline constexpr std::string_view timed_out_text
    = "Request timed out \u2014 check your internet connection or try again later";
inline constexpr std::string_view invalid_model_text
    = "Invalid model name \u2014 use only letters, digits, '.', '-' and '_'";
inline constexpr std::string_view unknown_provider_text = "Unknown provider";
inline constexpr std::string_view malformed_key_text
    = "Malformed API key \u2014 it holds a line break or a null character; paste the key again in Settings";

// One chat turn: the answer text (empty when the reply holds none where the provider
// puts it), or the text for the writer.
[[nodiscard]] lib::CommandResult cloud_chat(Provider provider, std::string_view api_key, std::string_view model,
                                            std::string_view system, std::span<const records::ChatMsg> messages,
                                            const RequestBounds& bounds = cloud_chat_bounds);

// A connection test: null when the provider accepted the request; its body is not read.
[[nodiscard]] lib::CommandResult test_connection(std::string_view provider, std::string_view api_key,
                                                 std::string_view model, std::string_view message,
                                                 const RequestBounds& bounds = connection_test_bounds);

} // namespace folvane::commands::ai
