#include "platform/sql/migration.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform::sql {

Checksum sha384(std::string_view bytes)
{
    Checksum digest{};
    unsigned int length = 0;
    // EVP_Digest cannot fail for a built-in digest short of memory exhaustion; the
    // result is checked all the same so that a failure never passes as a digest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha384(), nullptr) != 1
        || length != digest.size())
        digest.fill(0);
    return digest;
}

Migration Migration::make(std::int64_t version, std::string description, std::string sql)
{
    const auto checksum = sha384(sql);
    return make(version, std::move(description), std::move(sql), checksum);
}

Migration Migration::make(std::int64_t version, std::string description, std::string sql, const Checksum& checksum)
{
    auto text = std::make_shared<const std::string>(std::move(sql));
    auto m = built_in(version, std::move(description), *text, checksum);
    m.m_text = std::move(text);
    return m;
}

Migration Migration::built_in(std::int64_t version, std::string description, std::string_view sql,
                              const Checksum& checksum)
{
    Migration m;
    m.version = version;
    m.description = std::move(description);
    m.sql = sql;
    m.checksum = checksum;
    return m;
}

namespace {

struct Applied {
    std::int64_t version;
    Blob checksum;
};

[[nodiscard]] Result<void> ensure_table(Connection& conn)
{
    // Found without a statement at every start after the first.
    if (conn.has_column(migration_table, std::nullopt).value_or(false))
        return {};
    auto r = conn.execute(fmt::format("CREATE TABLE IF NOT EXISTS {} (\n"
                                      "    version BIGINT PRIMARY KEY,\n"
                                      "    description TEXT NOT NULL,\n"
                                      "    installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
                                      "    success BOOLEAN NOT NULL,\n"
                                      "    checksum BLOB NOT NULL,\n"
                                      "    execution_time BIGINT NOT NULL\n"
                                      ")",
                                      migration_table));
    if (!r)
        return std::unexpected(r.error());
    return {};
}

[[nodiscard]] Result<std::vector<Applied>> read_applied(Connection& conn)
{
    // The records in one read; whether a record is partial is SQLite's own comparison.
    auto rows = conn.fetch_all(fmt::format(
        "SELECT version, checksum, success = false AS partial FROM {} ORDER BY version", migration_table));
    if (!rows)
        return std::unexpected(rows.error());
    // The first partial record in version order is refused before any other is read.
    for (const auto& row : *rows) {
        if (!row.get<bool>("partial").value_or(false))
            continue;
        auto version = row.get<std::int64_t>("version");
        if (!version)
            return std::unexpected(version.error());
        return std::unexpected(Error::migrate(fmt::format(
            "migration {} is partially applied; repair the database and remove its row from the {} table",
            *version, migration_table)));
    }
    std::vector<Applied> applied;
    for (const auto& row : *rows) {
        auto version = row.get<std::int64_t>("version");
        if (!version)
            return std::unexpected(version.error());
        auto checksum = row.get<Blob>("checksum");
        if (!checksum)
            return std::unexpected(checksum.error());
        applied.push_back({*version, std::move(*checksum)});
    }
    return applied;
}

bool same_checksum(const Blob& recorded, const Checksum& builtin)
{
    return recorded.size() == builtin.size()
        && std::memcmp(recorded.data(), builtin.data(), builtin.size()) == 0;
}

Error modified(std::int64_t version)
{
    return Error::migrate(fmt::format("migration {} was previously applied but has been modified", version));
}

// Whether this run applied `m`. Another connection (another start of the program) may
// have applied it since the rows were read: the row is looked for again under the write
// lock, which the transaction takes as it begins, and a row found there ends it.
[[nodiscard]] Result<bool> apply(Connection& conn, const Migration& m)
{
    if (auto r = conn.execute("BEGIN IMMEDIATE"); !r)
        return std::unexpected(r.error());
    auto fail = [&](const Error& e) -> Result<bool> {
        static_cast<void>(conn.execute("ROLLBACK")); // the cause below is what matters
        return std::unexpected(Error::migrate(fmt::format("while executing migration {}: {}", m.version, e.text())));
    };
    auto found = conn.fetch_optional(fmt::format("SELECT checksum FROM {} WHERE version = ?", migration_table),
                                     {m.version});
    if (!found)
        return fail(found.error());
    if (*found) {
        static_cast<void>(conn.execute("ROLLBACK")); // it wrote nothing
        auto checksum = (*found)->get<Blob>("checksum");
        if (!checksum)
            return std::unexpected(checksum.error());
        if (!same_checksum(*checksum, m.checksum))
            return std::unexpected(modified(m.version));
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    if (auto r = conn.execute_script(m.sql); !r)
        return fail(r.error());
    // The time the migration's statements took goes into its row in the same commit: one
    // sync of the disk per migration.
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
    const auto* digest = reinterpret_cast<const std::byte*>(m.checksum.data());
    auto recorded = conn.execute(
        fmt::format("INSERT INTO {} (version, description, success, checksum, execution_time) "
                    "VALUES (?, ?, TRUE, ?, ?)",
                    migration_table),
        {m.version, m.description, Value::blob(Blob(digest, digest + m.checksum.size())),
         static_cast<std::int64_t>(elapsed.count())});
    if (!recorded)
        return fail(recorded.error());
    if (auto r = conn.execute("COMMIT"); !r)
        return fail(r.error());
    return true;
}

} // namespace

Result<void> run_migrations(Connection& conn, std::span<const Migration> list, const MigrateOptions& options)
{
    if (auto r = ensure_table(conn); !r)
        return r;
    auto applied = read_applied(conn);
    if (!applied)
        return std::unexpected(applied.error());
    for (const auto& row : *applied) {
        const bool known
            = std::any_of(list.begin(), list.end(), [&](const Migration& m) { return m.version == row.version; });
        if (!known)
            return std::unexpected(Error::migrate(fmt::format(
                "migration {} was previously applied but is not among the built-in migrations", row.version)));
    }
    for (const auto& m : list) {
        const auto recorded = std::find_if(applied->begin(), applied->end(),
                                           [&](const Applied& a) { return a.version == m.version; });
        if (recorded != applied->end()) {
            if (!same_checksum(recorded->checksum, m.checksum))
                return std::unexpected(modified(m.version));
            continue;
        }
        auto applied_now = apply(conn, m);
        if (!applied_now)
            return std::unexpected(applied_now.error());
        if (*applied_now && options.after_apply)
            options.after_apply(m.version);
    }
    return {};
}

} // namespace platform::sql
