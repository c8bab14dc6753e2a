/*
 * Each call makes a fresh Dispatcher and Shutdown and hands their shared ownership to the returned
 * Application.
 */
#include "folvane/lib/app.hpp"

namespace folvane::lib {

Application make_application()
{
    auto dispatcher = std::make_shared<Dispatcher>();
    auto shutdown = std::make_shared<Shutdown>();
    Application app;
    app.dispatcher = std::move(dispatcher);
    app.shutdown = std::move(shutdown);
    return app;
}

} // namespace folvane::lib
