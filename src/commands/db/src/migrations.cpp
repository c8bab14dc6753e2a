// migrations.cpp - the built-in migrations of "folvane.db", built once from the embedded
// texts with their checksums.

#include "folvane/commands/db/migrations.hpp"

#include "embedded_migrations.hpp"

#include <vector>

namespace folvane::commands::db {

// The list is built on the first call and shared by later ones. C++ initialises a function's
// static once even when threads call together, and it lives until the program ends, so the
// returned span stays valid without the caller owning anything.
std::span<const platform::sql::Migration> builtin_migrations()
{
    using platform::sql::Migration;
    namespace e = embedded;
    // The digests were computed when the program was built; the texts are the program's.
    const auto make = [](std::int64_t version, const char* description, std::string_view sql,
                         const platform::sql::Checksum& digest) {
        // The digest is passed in beside its text, so each entry must name the matching pair of
        // constants; a mismatched pair would still compile.
        return Migration::built_in(version, description, sql, digest);
    };
    // Versions rise from 1 to 13 without gaps. init_db relies on number 2: once that one has been
    // applied it runs the column upgrades again, expecting their tables to exist, so renumbering
    // the entries would break that step.
    static const std::vector<Migration> list = {
        make(1, "initial schema", e::text_0001_initial_schema_sql, e::text_0001_initial_schema_sql_sha384),
        make(2, "add books", e::text_0002_add_books_sql, e::text_0002_add_books_sql_sha384),
        make(3, "seed demo book", e::text_0003_seed_demo_book_sql, e::text_0003_seed_demo_book_sql_sha384),
        make(4, "backup log", e::text_0004_backup_log_sql, e::text_0004_backup_log_sql_sha384),
        make(5, "master context", e::text_0005_master_context_sql, e::text_0005_master_context_sql_sha384),
        make(6, "word goals", e::text_0006_word_goals_sql, e::text_0006_word_goals_sql_sha384),
        make(7, "lore items", e::text_0007_lore_items_sql, e::text_0007_lore_items_sql_sha384),
        make(8, "book language", e::text_0008_book_language_sql, e::text_0008_book_language_sql_sha384),
        make(9, "analytics opt in", e::text_0009_analytics_opt_in_sql, e::text_0009_analytics_opt_in_sql_sha384),
        make(10, "trash", e::text_0010_trash_sql, e::text_0010_trash_sql_sha384),
        make(11, "trash index", e::text_0011_trash_index_sql, e::text_0011_trash_index_sql_sha384),
        make(12, "password journal", e::text_0012_password_journal_sql, e::text_0012_password_journal_sql_sha384),
        make(13, "sessions log", e::text_0013_sessions_log_sql, e::text_0013_sessions_log_sql_sha384),
    };
    return list;
}

} // namespace folvane::commands::db
