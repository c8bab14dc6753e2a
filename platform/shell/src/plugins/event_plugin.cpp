/*
 * Lets a page emit an event, which goes only to the window the call came from. The name and the
 * window are checked before anything is sent.
 */
#include "platform/shell/plugins.hpp"

#include "plugin_args.hpp"

#include <algorithm>

namespace platform::shell {

bool is_event_name(std::string_view name)
{
    // An empty name needs its own test, since all_of is true for an empty range. "file:saved/2"
    // passes; "a b" and "a.b" do not.
    return !name.empty() && std::ranges::all_of(name, [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/'
               || c == ':' || c == '_';
    });
}

bool EventPlugin::handle(std::string_view command, Invoke& call, const AppHandle& app)
{
    if (command != "emit")
        return false;
    auto event = plugin_args::required_text(call.args, command, "event");
    if (!event) {
        call.responder.reject(event.error());
        return true;
    }
    if (!is_event_name(*event)) {
        call.responder.reject(fmt::format("{}: \"{}\" is not an event name", command, *event));
        return true;
    }
    auto window = app.get_window(call.window);
    if (!window) {
        call.responder.reject(fmt::format("{}: the window {} is closed", command, call.window));
        return true;
    }
    // An absent payload is sent as null, and the emit's own result does not change the answer.
    auto payload = call.args.find("payload");
    (void)window->emit(*event, payload == call.args.end() ? Json() : *payload);
    call.responder.resolve(nullptr);
    return true;
}

} // namespace platform::shell
