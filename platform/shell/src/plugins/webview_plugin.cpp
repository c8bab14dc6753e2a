/*
 * Sets the zoom of the window that made the call. The value is checked before the window is looked
 * up, and a failure in the window itself is passed back as a rejection.
 */
#include "platform/shell/plugins.hpp"

#include "plugin_args.hpp"

#include <cmath>

namespace platform::shell {

bool WebviewPlugin::handle(std::string_view command, Invoke& call, const AppHandle& app)
{
    if (command != "set_webview_zoom")
        return false;
    const Json* value = plugin_args::given(call.args, "value");
    // A small tolerance: 0.1 steps added up in binary fractions land a hair off the ends.
    constexpr double slack = 1e-9;
    // The order matters: reading a missing or non-numeric value as a double would fail, so those
    // tests come first. A value within the tolerance is passed on as it is, not clamped.
    if (!value || !value->is_number() || !std::isfinite(value->get<double>())
        || value->get<double>() < min_page_zoom - slack || value->get<double>() > max_page_zoom + slack) {
        call.responder.reject(plugin_args::wrong_type(command, "value", "a number from 0.75 to 2"));
        return true;
    }
    auto window = app.get_window(call.window);
    if (!window) {
        call.responder.reject(fmt::format("{}: the window {} is closed", command, call.window));
        return true;
    }
    if (auto done = window->set_zoom(value->get<double>()); !done) {
        call.responder.reject(done.error());
        return true;
    }
    call.responder.resolve(nullptr);
    return true;
}

} // namespace platform::shell
