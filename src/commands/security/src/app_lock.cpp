// app_lock.cpp - the application lock's commands: its status, setting or removing its
// password, and checking a password under the lockout rules.

#include "folvane/commands/security/security.hpp"

#include "folvane/store/command_support.hpp"
#include "current_password.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/commands/security/lockout.hpp"
#include "folvane/commands/security/password_hash.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/menu/app_menu.hpp"
#include "folvane/records/lock_status.hpp"

namespace folvane::commands::security {

namespace {

// A missing row, NULL or a value that is no text all read as the empty text.
[[nodiscard]] platform::sql::Result<std::string> read_setting(const platform::sql::Pool& pool, std::string_view key)
{
    auto row = pool.fetch_optional("SELECT value FROM settings WHERE key = ?", {key});
    if (!row)
        return std::unexpected(row.error());
    if (!*row)
        return std::string();
    return (*row)->get<std::string>("value").value_or(std::string());
}

[[nodiscard]] platform::sql::Result<StoredLock> read_app_lock(const platform::sql::Pool& pool)
{
    auto hash = read_setting(pool, "app_lock_hash");
    if (!hash)
        return std::unexpected(hash.error());
    auto salt = read_setting(pool, "app_lock_salt");
    if (!salt)
        return std::unexpected(salt.error());
    return StoredLock{std::move(*salt), std::move(*hash)};
}

// Hash first, then salt, in one transaction: a failure leaves the old pair.
[[nodiscard]] platform::sql::Result<void> write_app_lock(const platform::sql::Pool& pool, const StoredLock& lock)
{
    auto tx = db::WriteTransaction::begin(pool);
    if (!tx)
        return std::unexpected(tx.error());
    for (const auto& [key, value] : {std::pair{"app_lock_hash", &lock.hash}, std::pair{"app_lock_salt", &lock.salt}}) {
        if (auto r = (*tx)->execute("INSERT INTO settings (key, value) VALUES (?, ?) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                    {key, *value});
            !r)
            return std::unexpected(r.error());
    }
    return tx->commit();
}

// "locked": a password is set and has not been given in this run.
[[nodiscard]] lib::CommandResult get_app_lock_status(lib::CommandCall& call)
{
    TRY_POOL(pool, call);
    TRY_SQL(hash, read_setting(pool, "app_lock_hash"));
    const bool has_password = !hash.empty();
    auto& lockout = call.lockout();
    TRY_SQL(seen, read_lockout(pool, app_lockout_key, lockout));
    const bool locked = has_password && !lockout.app_unlocked();
    menu::apply_menu_lock(call.app(), locked);
    return records::value_to_json(records::LockStatus{locked, has_password, seen.seconds_left});
}

[[nodiscard]] lib::CommandResult set_app_password(lib::CommandCall& call)
{
    TRY_ARG(password, call.arg<std::string>("password"));
    TRY_ARG(current, call.optional_arg<std::string>("currentPassword"));
    TRY_POOL(pool, call);
    TRY_SQL(stored, read_app_lock(pool));
    auto& lockout = call.lockout();
    if (auto allowed = check_current_password(pool, app_lockout_key, lockout, stored, current); !allowed)
        return std::unexpected(allowed.error());
    StoredLock next; // the empty password clears the lock
    if (!password.empty()) {
        auto made = hash_new_password(password);
        if (!made)
            return std::unexpected(made.error());
        next = {std::move(made->salt), std::move(made->hash)};
    }
    TRY_EXEC(write_app_lock(pool, next));
    // Whoever set the password knows it: this run stays open, the next one asks.
    lockout.unlock_app();
    menu::apply_menu_lock(call.app(), false);
    return db::null_result();
}

[[nodiscard]] lib::CommandResult verify_app_password(lib::CommandCall& call)
{
    TRY_ARG(password, call.arg<std::string>("password"));
    TRY_POOL(pool, call);
    auto& lockout = call.lockout();
    // Refused at once while a lockout runs: the password is not looked at.
    TRY_SQL(refused, refusal_during_lockout(pool, app_lockout_key, lockout));
    if (refused)
        return records::value_to_json(*refused);
    TRY_SQL(stored, read_app_lock(pool));
    if (stored.hash.empty())
        return records::value_to_json(records::UnlockResult{true, 0, 0});
    if (!password_matches(password, stored.salt, stored.hash)) {
        TRY_SQL(failed, record_failure(pool, app_lockout_key, lockout));
        return records::value_to_json(failed);
    }
    TRY_SQL(opened, record_success(pool, app_lockout_key));
    lockout.unlock_app();
    menu::apply_menu_lock(call.app(), false);
    return records::value_to_json(opened);
}

constexpr lib::CommandSpec app_lock_specs[] = {
    {"get_app_lock_status", lib::RunsOn::Task, get_app_lock_status, "read the application lock"},
    {"set_app_password", lib::RunsOn::Task, set_app_password, "set the application password"},
    {"verify_app_password", lib::RunsOn::Task, verify_app_password, "check the application password"},
};

} // namespace

std::span<const lib::CommandSpec> app_lock_commands() { return app_lock_specs; }

} // namespace folvane::commands::security
