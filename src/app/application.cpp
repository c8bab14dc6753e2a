// application.cpp - the program's one list of command modules, with the lock guard, the
// shutdown steps, the menu and the database start-up wired in.
// A debug build stops at start when a command has no lock rule; a new command module is
// added here and needs one.
#include "application.hpp"

#include "folvane/commands/ai/ai_commands.hpp"
#include "folvane/commands/analytics/analytics_commands.hpp"
#include "folvane/commands/assets/assets.hpp"
#include "folvane/commands/backup/backup_folders.hpp"
#include "folvane/commands/backup/backup_restore.hpp"
#include "folvane/commands/backup/backup_writer.hpp"
#include "folvane/commands/changelog.hpp"
#include "folvane/commands/cover/cover.hpp"
#include "folvane/commands/db/books.hpp"
#include "folvane/commands/db/contents.hpp"
#include "folvane/commands/db/cursor.hpp"
#include "folvane/commands/db/db_commands.hpp"
#include "folvane/commands/db/drafts.hpp"
#include "folvane/commands/db/duplication.hpp"
#include "folvane/commands/db/guide_book.hpp"
#include "folvane/commands/db/nodes.hpp"
#include "folvane/commands/db/progress.hpp"
#include "folvane/commands/db/search.hpp"
#include "folvane/commands/db/settings.hpp"
#include "folvane/commands/export/export_commands.hpp"
#include "folvane/commands/export_document/export_document.hpp"
#include "folvane/commands/export_full_book/export_full_book.hpp"
#include "folvane/commands/export_presets.hpp"
#include "folvane/commands/import/import_commands.hpp"
#include "folvane/commands/lore/lore.hpp"
#include "folvane/commands/print_cmd.hpp"
#include "folvane/commands/secrets/provider_keys.hpp"
#include "folvane/commands/security/lock_guard.hpp"
#include "folvane/commands/security/security.hpp"
#include "folvane/commands/templates.hpp"
#include "folvane/commands/trash/permanent_deletion.hpp"
#include "folvane/commands/trash/trash_listing.hpp"
#include "folvane/commands/trash/trash_purge.hpp"
#include "folvane/lib/error_log.hpp"
#include "folvane/menu/app_menu.hpp"

#include <cstdio>
#include <cstdlib>

namespace folvane::app {

// Works in a fixed order: fill the dispatcher, give it the guard, check the lock rules in a debug
// build, set the shutdown steps, then hand everything over in one Application. Nothing is started
// here: the database, the menu and the shutdown steps are only stored as functions for the caller
// to run later.
lib::Application make_application()
{
    auto dispatcher = std::make_shared<lib::Dispatcher>();
    // Each call adds the group of commands that one function returns. A namespace can have several
    // such functions, as commands::db does for cursor, books, nodes and more, so adding its
    // commands() does not bring in the others.
    dispatcher->add(lib::error_log_commands());
    dispatcher->add(commands::db::commands());
    dispatcher->add(commands::db::cursor_commands());
    dispatcher->add(commands::db::book_commands());
    dispatcher->add(commands::db::settings_commands());
    dispatcher->add(commands::db::node_commands());
    dispatcher->add(commands::db::node_deletion_commands());
    dispatcher->add(commands::db::node_move_commands());
    dispatcher->add(commands::db::content_commands());
    dispatcher->add(commands::db::draft_commands());
    dispatcher->add(commands::db::duplication_commands());
    dispatcher->add(commands::db::search_commands());
    dispatcher->add(commands::db::progress_commands());
    dispatcher->add(commands::db::guide_book_commands());
    dispatcher->add(commands::cover::commands());
    dispatcher->add(commands::lore::commands());
    dispatcher->add(commands::assets::commands());
    dispatcher->add(commands::backup::commands());
    dispatcher->add(commands::backup::folder_commands());
    dispatcher->add(commands::backup::restore_commands());
    dispatcher->add(commands::trash::listing_commands());
    dispatcher->add(commands::trash::purge_commands());
    dispatcher->add(commands::trash::permanent_deletion_commands());
    dispatcher->add(commands::security::app_lock_commands());
    dispatcher->add(commands::security::book_lock_commands());
    dispatcher->add(commands::security::journal_commands());
    dispatcher->add(menu::commands());
    dispatcher->add(commands::changelog::commands());
    dispatcher->add(commands::print_cmd::commands());
    dispatcher->add(commands::export_presets::commands());
    dispatcher->add(commands::export_document::commands());
    dispatcher->add(commands::exports::commands());
    dispatcher->add(commands::export_full_book::commands());
    dispatcher->add(commands::templates::commands());
    dispatcher->add(commands::ai::commands());
    dispatcher->add(commands::analytics::commands());
    dispatcher->add(commands::secrets::commands());
    dispatcher->add(commands::import::commands());
    // One guard serves the whole dispatcher rather than one per module. It comes from the same
    // namespace as has_lock_rule, which the check below asks about every registered name.
    dispatcher->set_guard(commands::security::refuse_while_locked);
#ifndef NDEBUG
    // Whether the locks hold for a command is decided once, in its lock rule.
    for (auto name : dispatcher->names()) {
        // This has to come after the last add, because names() can only list what is registered by
        // then; a module added further down would escape the check. The first command without a
        // rule ends the program, so several missing rules show up one run at a time. Builds with
        // NDEBUG leave the loop out, so a debug build has to be started to notice a missing rule.
        if (!commands::security::has_lock_rule(name)) {
            // The length is passed along with the pointer, so the name need not end in a null
            // character.
            std::fprintf(stderr, "the command %.*s has no lock rule\n", static_cast<int>(name.size()), name.data());
            std::abort();
        }
    }
#endif

    // Held by a shared pointer, so copies of the Application refer to the same steps.
    auto shutdown = std::make_shared<lib::Shutdown>();
    // The lambda captures nothing and gets the pool and the position as arguments, so it holds no
    // reference that could outlive this function.
    shutdown->steps.persist_cursor = [](platform::sql::Pool& pool, const std::string& book_id,
                                        const std::string& node_id, std::uint64_t offset) {
        // The program is closing and no window is left to tell; the book opens at its last
        // written place instead.
        (void)commands::db::persist_cursor(pool, book_id, node_id, offset);
    };
    // Stored, not called: the backup is written when the shutdown step runs.
    shutdown->steps.write_backup = commands::backup::write_backup_dropping_outcome;

    lib::Application app;
    // The local pointer is empty after this move, so the adds, the guard and the rule check must
    // all stay above it. The same holds for the shutdown steps and the next line.
    app.dispatcher = std::move(dispatcher);
    app.shutdown = std::move(shutdown);
    app.install_menu = menu::install_app_menu;
    // Starting the database and waiting for it are separate functions, so the caller can do other
    // work in between.
    app.start_database = commands::db::start_database;
    app.wait_for_database = commands::db::wait_for_database;
    return app;
}

} // namespace folvane::app
