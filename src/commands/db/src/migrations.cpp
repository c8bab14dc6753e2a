#include "folvane/commands/db/migrations.hpp"

#include "embedded_migrations.hpp"

#include <vector>

namespace folvane::commands::db {

std::span<const platform::sql::Migration> builtin_migrations()
{
    using platform::sql::Migration;
    namespace e = embedded;
    static const std::vector<Migration> list = {
        Migration::make(1, "initial schema", std::string(e::sql_0001_initial_schema)),
        Migration::make(2, "add books", std::string(e::sql_0002_add_books)),
        Migration::make(3, "seed demo book", std::string(e::sql_0003_seed_demo_book)),
        Migration::make(4, "backup log", std::string(e::sql_0004_backup_log)),
        Migration::make(5, "master context", std::string(e::sql_0005_master_context)),
        Migration::make(6, "word goals", std::string(e::sql_0006_word_goals)),
        Migration::make(7, "lore items", std::string(e::sql_0007_lore_items)),
        Migration::make(8, "book language", std::string(e::sql_0008_book_language)),
        Migration::make(9, "analytics opt in", std::string(e::sql_0009_analytics_opt_in)),
        Migration::make(10, "trash", std::string(e::sql_0010_trash)),
        Migration::make(11, "trash index", std::string(e::sql_0011_trash_index)),
        Migration::make(12, "password journal", std::string(e::sql_0012_password_journal)),
        Migration::make(13, "sessions log", std::string(e::sql_0013_sessions_log)),
    };
    return list;
}

} // namespace folvane::commands::db
