// care_app.hpp - the running program of store_app.hpp with the book-care commands too.
#pragma once

#include "folvane/commands/backup/backup_folders.hpp"
#include "folvane/commands/backup/backup_restore.hpp"
#include "folvane/commands/security/security.hpp"
#include "folvane/commands/templates.hpp"
#include "folvane/commands/trash/permanent_deletion.hpp"
#include "folvane/commands/trash/trash_listing.hpp"
#include "folvane/commands/trash/trash_purge.hpp"
#include "store_app.hpp"

namespace folvane::commands::testing {

// Starts a StoreApp with nine command tables: backup, trash, security and templates. Tests can
// thus reach the trash commands by name, next to those the store program is called with, such as
// delete_node. A command table that is not in this list is not passed on from here.
struct CareApp : StoreApp {
    CareApp()
        : StoreApp(true, {backup::folder_commands(), backup::restore_commands(), trash::listing_commands(),
                          trash::purge_commands(), trash::permanent_deletion_commands(),
                          security::app_lock_commands(), security::book_lock_commands(),
                          security::journal_commands(), templates::commands()})
    {
    }
};

} // namespace folvane::commands::testing
