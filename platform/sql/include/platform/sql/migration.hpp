// migration.hpp - built-in schema migrations and the runner that applies them.
//
// The runner keeps one row per applied migration in the table "_migrations" of the
// same database, with the SHA-384 digest of the text that was applied. What a
// successful run proves: every built-in migration has a row, no row names a migration
// the program lacks, and every recorded digest equals the digest of the built-in text.
// It does not prove that the schema matches what the texts would build: a table
// altered by hand after its migration ran goes unnoticed.
#pragma once

#include "platform/sql/connection.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform::sql {

using Checksum = std::array<std::uint8_t, 48>;

[[nodiscard]] Checksum sha384(std::string_view bytes);

struct Migration {
    std::int64_t version = 0;
    std::string description;
    std::string_view sql; // several statements separated by ";", comment lines allowed
    Checksum checksum{};

    // The text is kept with the migration and its copies.
    [[nodiscard]] static Migration make(std::int64_t version, std::string description, std::string sql);
    // With the text's digest computed beforehand (when the program was built).
    [[nodiscard]] static Migration make(std::int64_t version, std::string description, std::string sql,
                                        const Checksum& checksum);
    // A text that lasts as long as the program (one embedded in it), with its digest
    // computed when the program was built: the migration views it, no copy is made.
    [[nodiscard]] static Migration built_in(std::int64_t version, std::string description, std::string_view sql,
                                            const Checksum& checksum);

private:
    std::shared_ptr<const std::string> m_text; // what `sql` views, for a text that is not built in
};

inline constexpr std::string_view migration_table = "_migrations";

struct MigrateOptions {
    // Called after each migration that this run applied and committed, with its version;
    // lets the caller do work that must sit between two migrations.
    std::function<void(std::int64_t version)> after_apply;
};

// Applies the migrations of `list` (ascending, unique versions) that have no row yet,
// each in its own transaction, which takes the write lock as it begins; one whose row
// another connection has made since is passed over (after its checksum is compared).
// Stops at the first failure; migrations committed before it stay applied.
[[nodiscard]] Result<void> run_migrations(Connection& connection, std::span<const Migration> list,
                                          const MigrateOptions& options = {});

} // namespace platform::sql
