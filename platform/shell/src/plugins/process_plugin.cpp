/*
 * Lets a page end or restart the application. Both commands answer the page first and then ask the
 * shell to exit, which happens later on the main loop and can still be prevented by the run-event
 * handler.
 */
#include "platform/shell/plugins.hpp"

#include "plugin_args.hpp"

#include <limits>

namespace platform::shell {

bool ProcessPlugin::handle(std::string_view command, Invoke& call, const AppHandle& app)
{
    if (command == "exit") {
        // Used when no code is given, or null. A fraction such as 1.5 is refused, not rounded.
        int code = 0;
        if (const Json* value = plugin_args::given(call.args, "code")) {
            if (!value->is_number_integer() || value->get<std::int64_t>() < std::numeric_limits<int>::min()
                || value->get<std::int64_t>() > std::numeric_limits<int>::max()) {
                call.responder.reject(plugin_args::wrong_type(command, "code", "a whole number"));
                return true;
            }
            code = value->get<int>();
        }
        // Answered first: once the loop ends nothing reaches the page any more.
        call.responder.resolve(nullptr);
        app.request_exit(code);
        return true;
    }
    if (command == "restart") {
        call.responder.resolve(nullptr);
        app.restart();
        return true;
    }
    return false;
}

} // namespace platform::shell
