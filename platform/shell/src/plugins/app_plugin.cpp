/*
 * Answers the version command with the application context's version text and leaves any other
 * command unhandled.
 */
#include "platform/shell/plugins.hpp"

#include <nlohmann/json.hpp>

namespace platform::shell {

bool AppPlugin::handle(std::string_view command, Invoke& call, const AppHandle& app)
{
    if (command != "version")
        return false;
    call.responder.resolve(app.context().version);
    return true;
}

} // namespace platform::shell
