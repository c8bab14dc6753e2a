#include "application.hpp"

#include "folvane/commands/changelog.hpp"
#include "folvane/commands/db/db_commands.hpp"
#include "folvane/commands/print_cmd.hpp"
#include "folvane/lib/error_log.hpp"
#include "folvane/menu/app_menu.hpp"

namespace folvane::app {

lib::Application make_application()
{
    auto dispatcher = std::make_shared<lib::Dispatcher>();
    dispatcher->add(lib::error_log_commands());
    dispatcher->add(commands::db::commands());
    dispatcher->add(menu::commands());
    dispatcher->add(commands::changelog::commands());
    dispatcher->add(commands::print_cmd::commands());

    lib::Application app;
    app.dispatcher = std::move(dispatcher);
    app.install_menu = menu::install_app_menu;
    app.start_database = commands::db::start_database;
    app.wait_for_database = commands::db::wait_for_database;
    return app;
}

} // namespace folvane::app
