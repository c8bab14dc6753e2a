#include "platform/shell/page_bridge.hpp"

#include "platform/shell/json_depth.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace platform::shell {

std::string app_url(std::string_view asset_path)
{
    if (asset_path.starts_with('/'))
        asset_path.remove_prefix(1);
    // A folder's index document is loaded by the folder's own address: the page's router
    // routes by path and knows "/" but not "/index.html".
    constexpr std::string_view index_document = "index.html";
    if (asset_path == index_document || asset_path.ends_with("/index.html"))
        asset_path.remove_suffix(index_document.size());
    return fmt::format("{}/{}", app_origin, asset_path);
}

bool is_app_origin(std::string_view uri)
{
    if (!uri.starts_with(app_origin))
        return false;
    auto rest = uri.substr(app_origin.size());
    // The origin must end where the host ends: "folvane://localhost.evil/" and
    // "folvane://localhost:8080/" are other origins.
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string new_bridge_token()
{
    std::array<unsigned char, 32> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Without a secret the channel could be forged; refusing to start is safer.
            throw std::runtime_error("the system's random source is unavailable");
        }
        filled += static_cast<std::size_t>(got);
    }
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (auto b : bytes)
        hex += fmt::format("{:02x}", b);
    return hex;
}

namespace {

// Why each piece is as it is:
// - the handler and its postMessage are taken at document start, so a page script that
//   later replaces window.webkit cannot read the token from a call;
// - the token lives only in this closure;
// - the API object is frozen and the property is neither writable nor configurable, so
//   no later script swaps the bridge for its own;
// - listeners receive {event, payload} and a failing listener does not stop the others.
constexpr std::string_view bridge_template = R"JS((() => {
  if (Object.prototype.hasOwnProperty.call(window, "__FOLVANE__")) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.@HANDLER@;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const token = "@TOKEN@";
  const pending = new Map();
  const listeners = new Map();
  let next = 1;
  const api = {
    invoke(cmd, args) {
      return new Promise((resolve, reject) => {
        const id = next++;
        pending.set(id, { resolve, reject });
        try {
          post({ id, cmd: String(cmd), args: args === undefined ? {} : args, token });
        } catch (e) {
          pending.delete(id);
          reject(e && e.message ? e.message : String(e));
        }
      });
    },
    listen(event, listener) {
      const name = String(event);
      if (typeof listener !== "function") throw new TypeError("listen needs a function");
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = { listener };
      listeners.get(name).add(entry);
      return () => {
        const set = listeners.get(name);
        if (!set) return;
        set.delete(entry);
        if (set.size === 0) listeners.delete(name);
      };
    },
    _settle(id, ok, payload) {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (ok) call.resolve(payload); else call.reject(payload);
    },
    _emit(event, payload) {
      const set = listeners.get(event);
      if (!set) return;
      for (const entry of [...set]) {
        try { entry.listener(payload); } catch (e) { console.error(e); }
      }
    },
  };
  Object.freeze(api);
  Object.defineProperty(window, "__FOLVANE__", { value: api, writable: false, configurable: false, enumerable: false });
})();
)JS";

void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string bridge_script(std::string_view token, std::string_view plugin_scripts)
{
    std::string script(bridge_template);
    replace_all(script, "@HANDLER@", message_handler_name);
    replace_all(script, "@TOKEN@", token);
    script += plugin_scripts;
    return script;
}

namespace {

// JSON text as a script literal: the two line separators that JSON allows raw in
// strings are escaped for engines that do not.
std::string literal_of_text(std::string text)
{
    replace_all(text, "\xE2\x80\xA8", "\\u2028");
    replace_all(text, "\xE2\x80\xA9", "\\u2029");
    return text;
}

} // namespace

std::string script_literal(const Json& value)
{
    // Invalid UTF-8 in a payload (a file name, say) must not throw here: it becomes U+FFFD.
    return literal_of_text(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::string settle_script(std::uint64_t id, bool ok, const Json& payload)
{
    return fmt::format("window.__FOLVANE__&&window.__FOLVANE__._settle({},{},{});", id, ok ? "true" : "false",
                       script_literal(payload));
}

std::string settle_script_text(std::uint64_t id, JsonTextPieces json_text)
{
    // A separator never straddles two pieces (they end between characters), so each
    // piece is escaped on its own, and the script is written in one allocation.
    auto script = fmt::format("window.__FOLVANE__&&window.__FOLVANE__._settle({},true,", id);
    constexpr std::string_view end = ");";
    std::size_t size = script.size() + end.size();
    for (auto& piece : json_text) {
        piece = literal_of_text(std::move(piece));
        size += piece.size();
    }
    script.reserve(size);
    for (auto& piece : json_text) {
        script += piece;
        piece = std::string();
    }
    script += end;
    return script;
}

std::string emit_script(std::string_view event, const Json& payload)
{
    return fmt::format("window.__FOLVANE__&&window.__FOLVANE__._emit({},{});", script_literal(Json(std::string(event))),
                       script_literal(payload));
}

namespace {

// Compares without stopping at the first difference, so timing tells nothing about the secret.
bool same_secret(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::expected<PageCall, RefusedCall> read_page_message(const Json& message, std::string_view token)
{
    if (!message.is_object())
        return std::unexpected(RefusedCall{std::nullopt, "the message is not an object"});
    auto sent_token = message.find("token");
    if (sent_token == message.end() || !sent_token->is_string()
        || !same_secret(sent_token->get_ref<const std::string&>(), token))
        return std::unexpected(RefusedCall{std::nullopt, "the message does not carry the page's token"});
    auto id = message.find("id");
    if (id == message.end() || !id->is_number_integer() || (!id->is_number_unsigned() && id->get<std::int64_t>() < 0))
        return std::unexpected(RefusedCall{std::nullopt, "the message has no call id"});
    PageCall call{.id = id->get<std::uint64_t>()};
    auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
        return std::unexpected(RefusedCall{call.id, "invalid call: the command name must be a non-empty text"});
    call.command = cmd->get<std::string>();
    auto args = message.find("args");
    if (args == message.end() || args->is_null())
        call.args = Json::object();
    else if (auto refused = depth_refusal(call.command, *args))
        return std::unexpected(RefusedCall{call.id, std::move(*refused)}); // refused before it is copied
    else if (args->is_object())
        call.args = *args;
    else
        return std::unexpected(RefusedCall{call.id, "invalid call: the arguments must be an object"});
    return call;
}

} // namespace platform::shell
