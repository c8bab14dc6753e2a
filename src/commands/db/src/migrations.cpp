#include "folvane/commands/db/migrations.hpp"

#include "embedded_migrations.hpp"

#include <vector>

namespace folvane::commands::db {

std::span<const platform::sql::Migration> builtin_migrations()
{
    using platform::sql::Migration;
    namespace e = embedded;
    static const std::vector<Migration> list = {
        Migration::make(1, "initial schema", std::string(e::text_0001_initial_schema_sql)),
        Migration::make(2, "add books", std::string(e::text_0002_add_books_sql)),
        Migration::make(3, "seed demo book", std::string(e::text_0003_seed_demo_book_sql)),
        Migration::make(4, "backup log", std::string(e::text_0004_backup_log_sql)),
        Migration::make(5, "master context", std::string(e::text_0005_master_context_sql)),
        Migration::make(6, "word goals", std::string(e::text_0006_word_goals_sql)),
        Migration::make(7, "lore items", std::string(e::text_0007_lore_items_sql)),
        Migration::make(8, "book language", std::string(e::text_0008_book_language_sql)),
        Migration::make(9, "analytics opt in", std::string(e::text_0009_analytics_opt_in_sql)),
        Migration::make(10, "trash", std::string(e::text_0010_trash_sql)),
        Migration::make(11, "trash index", std::string(e::text_0011_trash_index_sql)),
        Migration::make(12, "password journal", std::string(e::text_0012_password_journal_sql)),
        Migration::make(13, "sessions log", std::string(e::text_0013_sessions_log_sql)),
    };
    return list;
}

} // namespace folvane::commands::db
