// page_bridge.hpp - the page's end of the command channel and the texts that cross it.
//
// The web view runs one script before any page script: it defines
// `window.__FOLVANE__` with invoke(cmd, args) -> Promise and listen(event, handler) ->
// unlisten, and posts every call as {id, cmd, args, token} to the script-message
// handler. The token is a per-run secret written into that script only, so a frame or a
// page that did not get the script cannot forge a call. Answers and events go back as
// script calls whose arguments are JSON texts (JSON is valid script, once the two line
// separators that JSON allows and script does not are escaped).
//
// Nothing here touches a toolkit, so the rules are tested without a window.
#pragma once

#include "platform/shell/json.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform::shell {

inline constexpr std::string_view app_scheme = "folvane";
inline constexpr std::string_view app_origin = "folvane://localhost";
inline constexpr std::string_view message_handler_name = "folvane";

// "folvane://localhost/<path>" for an asset path with or without its leading "/".
[[nodiscard]] std::string app_url(std::string_view asset_path);
// True for the app's own origin only: scheme, host and no port, user or other host.
[[nodiscard]] bool is_app_origin(std::string_view uri);

// 32 random bytes as 64 hex digits, from the system's random source.
[[nodiscard]] std::string new_bridge_token();
// The document-start script: the bridge, then `plugin_scripts`.
[[nodiscard]] std::string bridge_script(std::string_view token, std::string_view plugin_scripts);

// `value` as a script literal.
[[nodiscard]] std::string script_literal(const Json& value);
// Settles the page's pending call `id`.
[[nodiscard]] std::string settle_script(std::uint64_t id, bool ok, const Json& payload);
// The same for a successful answer written as JSON text already.
[[nodiscard]] std::string settle_script_text(std::uint64_t id, JsonTextPieces json_text);
// Runs the page's listeners of `event`.
[[nodiscard]] std::string emit_script(std::string_view event, const Json& payload);

struct PageCall {
    std::uint64_t id = 0;
    std::string command;
    Json args; // always an object
};

struct RefusedCall {
    // Set when the message came from the bridge (right token, readable id) and the page
    // waits for an answer; such a refusal is answered with `reason`. A message with a
    // wrong token is never answered: its id may be that of a real pending call.
    std::optional<std::uint64_t> answer_id;
    std::string reason;
};

// Reads one posted message and checks its token.
[[nodiscard]] std::expected<PageCall, RefusedCall> read_page_message(const Json& message, std::string_view token);

} // namespace platform::shell
