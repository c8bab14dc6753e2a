// lockout.cpp - the stored lockout records.
//
// A record is the settings value "<failures>" or "<failures> <end>", the end in
// milliseconds of the Unix epoch. Each change is made against the value it was read as
// (or in a write transaction, for a failure), so two checks at once, in one process or
// two, never lose a failure, and a read that clears an expired lockout never clears a
// newer one.
#include "folvane/commands/security/lockout.hpp"

#include "folvane/store/write_transaction.hpp"

#include <charconv>

namespace folvane::commands::security {

namespace {

using Clock = lib::LockoutState::Clock;
using std::chrono::milliseconds;

struct Record {
    unsigned failures = 0;
    std::optional<std::int64_t> end_ms; // a lockout runs until then
};

std::int64_t epoch_ms(Clock::time_point at)
{
    return std::chrono::duration_cast<milliseconds>(at.time_since_epoch()).count();
}

// A value that is not a record this file wrote (edited by hand, or torn) counts as a
// lockout that has just begun: an unreadable record must not open the lock.
Record parse_record(std::string_view text, std::int64_t now_ms)
{
    const Record unreadable{lockout_after_failures, now_ms + milliseconds(lockout_length).count()};
    Record record;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, record.failures);
    if (ec != std::errc())
        return unreadable;
    if (at == end)
        return record;
    if (*at != ' ')
        return unreadable;
    std::int64_t end_ms = 0;
    auto [rest, ec2] = std::from_chars(at + 1, end, end_ms);
    if (ec2 != std::errc() || rest != end)
        return unreadable;
    record.end_ms = end_ms;
    return record;
}

std::string record_text(const Record& record)
{
    auto text = std::to_string(record.failures);
    if (record.end_ms)
        text.append(" ").append(std::to_string(*record.end_ms));
    return text;
}

template <class Db>
[[nodiscard]] platform::sql::Result<std::optional<std::string>> read_value(Db& db, std::string_view key)
{
    auto row = db.fetch_optional("SELECT value FROM settings WHERE key = ?", {key});
    if (!row)
        return std::unexpected(row.error());
    if (!*row)
        return std::optional<std::string>();
    return std::optional<std::string>((*row)->template get<std::string>("value").value_or(std::string()));
}

constexpr std::string_view write_record_sql = "INSERT INTO settings (key, value) VALUES (?, ?) "
                                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

std::uint64_t whole_seconds(std::int64_t ms) { return ms <= 0 ? 0 : static_cast<std::uint64_t>(ms / 1000); }

} // namespace

std::string book_lockout_key(std::string_view book_id) { return "book_lock_lockout_" + std::string(book_id); }

platform::sql::Result<LockoutSeen> read_lockout(const platform::sql::Pool& pool, std::string_view key,
                                                const lib::LockoutState& clock)
{
    auto value = read_value(pool, key);
    if (!value)
        return std::unexpected(value.error());
    if (!*value)
        return LockoutSeen{};
    const auto now_ms = epoch_ms(clock.now());
    auto record = parse_record(**value, now_ms);
    if (!record.end_ms)
        return LockoutSeen{record.failures, 0, false};
    if (now_ms >= *record.end_ms) {
        // Over: the next check starts again from 0 failures.
        if (auto r = pool.execute("DELETE FROM settings WHERE key = ? AND value = ?", {key, **value}); !r)
            return std::unexpected(r.error());
        return LockoutSeen{};
    }
    const auto longest = milliseconds(lockout_length).count();
    if (*record.end_ms - now_ms > longest || record_text(record) != **value) {
        record.end_ms = now_ms + longest;
        if (auto r = pool.execute("UPDATE settings SET value = ? WHERE key = ? AND value = ?",
                                  {record_text(record), key, **value});
            !r)
            return std::unexpected(r.error());
    }
    return LockoutSeen{record.failures, whole_seconds(*record.end_ms - now_ms), true};
}

platform::sql::Result<std::optional<records::UnlockResult>>
refusal_during_lockout(const platform::sql::Pool& pool, std::string_view key, const lib::LockoutState& clock)
{
    auto seen = read_lockout(pool, key, clock);
    if (!seen)
        return std::unexpected(seen.error());
    if (!seen->running)
        return std::optional<records::UnlockResult>();
    return std::optional<records::UnlockResult>(records::UnlockResult{false, seen->seconds_left, seen->failures});
}

platform::sql::Result<records::UnlockResult> record_success(const platform::sql::Pool& pool, std::string_view key)
{
    if (auto r = pool.execute("DELETE FROM settings WHERE key = ?", {key}); !r)
        return std::unexpected(r.error());
    return records::UnlockResult{true, 0, 0};
}

platform::sql::Result<records::UnlockResult> record_failure(const platform::sql::Pool& pool, std::string_view key,
                                                            const lib::LockoutState& clock)
{
    auto tx = db::WriteTransaction::begin(pool);
    if (!tx)
        return std::unexpected(tx.error());
    auto value = read_value(**tx, key);
    if (!value)
        return std::unexpected(value.error());
    const auto now_ms = epoch_ms(clock.now());
    Record record = *value ? parse_record(**value, now_ms) : Record{};
    if (record.end_ms && now_ms >= *record.end_ms)
        record = {}; // a lockout that ended unnoticed
    if (record.failures < UINT32_MAX)
        ++record.failures;
    if (record.failures >= lockout_after_failures)
        record.end_ms = now_ms + milliseconds(lockout_length).count();
    if (auto r = (*tx)->execute(write_record_sql, {key, record_text(record)}); !r)
        return std::unexpected(r.error());
    if (auto r = tx->commit(); !r)
        return std::unexpected(r.error());
    // Measured again after the lockout was set, as a status read would measure it.
    const auto left = record.end_ms ? whole_seconds(*record.end_ms - epoch_ms(clock.now())) : 0;
    return records::UnlockResult{false, left, record.failures};
}

std::string lockout_refusal_text(std::uint64_t seconds_left)
{
    const auto shown = seconds_left == 0 ? 1 : seconds_left; // a lockout still runs
    return "Too many failed attempts; try again in " + std::to_string(shown) + (shown == 1 ? " second" : " seconds");
}

} // namespace folvane::commands::security
