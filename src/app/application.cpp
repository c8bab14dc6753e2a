#include "application.hpp"

#include "folvane/commands/changelog.hpp"
#include "folvane/commands/print_cmd.hpp"
#include "folvane/lib/error_log.hpp"
#include "folvane/menu/app_menu.hpp"

namespace folvane::app {

lib::Application make_application()
{
    auto dispatcher = std::make_shared<lib::Dispatcher>();
    dispatcher->add(lib::error_log_commands());
    dispatcher->add(menu::commands());
    dispatcher->add(commands::changelog::commands());
    dispatcher->add(commands::print_cmd::commands());

    lib::Application app;
    app.dispatcher = std::move(dispatcher);
    app.install_menu = menu::install_app_menu;
    return app;
}

} // namespace folvane::app
