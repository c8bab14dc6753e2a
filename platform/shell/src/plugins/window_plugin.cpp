/*
 * Switches fullscreen on or off for the window that made the call. Each failed step rejects with
 * its own text, and success resolves with null.
 */
#include "platform/shell/window_plugin.hpp"

#include "plugin_args.hpp"

namespace platform::shell {

bool WindowPlugin::handle(std::string_view command, Invoke& call, const AppHandle& app)
{
    if (command != "set_fullscreen")
        return false;
    const Json* value = plugin_args::given(call.args, "value");
    // The value has no default: leaving it out is refused just like 1 or "true".
    if (!value || !value->is_boolean()) {
        call.responder.reject(plugin_args::wrong_type(command, "value", "true or false"));
        return true;
    }
    auto window = app.get_window(call.window);
    if (!window) {
        call.responder.reject(fmt::format("{}: the window {} is closed", command, call.window));
        return true;
    }
    if (auto done = window->set_fullscreen(value->get<bool>()); !done) {
        call.responder.reject(done.error());
        return true;
    }
    call.responder.resolve(nullptr);
    return true;
}

} // namespace platform::shell
