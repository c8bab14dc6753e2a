// pool.hpp - a pool of SQLite connections to one database file.
//
// At most `max_connections` connections are open at once. A caller that finds none
// free waits up to `acquire_timeout` for one, then fails with the pool time-out. Every
// new connection gets the ConnectOptions (journal mode, foreign keys, busy timeout).
// Opening the pool opens and checks its first connection, so a file that cannot be
// opened fails open() rather than the first statement.
//
// The Pool is a cheap handle over shared state; leases keep that state alive, so a
// lease may outlive the Pool it came from. Its methods may be called from any thread.
// The convenience statements below each take a connection for one statement and give
// it back: they never run inside a transaction (use begin() for that).
#pragma once

#include "platform/sql/connection.hpp"
#include "platform/sql/pooled_connection.hpp"
#include "platform/sql/transaction.hpp"

#include <chrono>
#include <cstddef>
#include <memory>

namespace platform::sql {

struct PoolOptions {
    ConnectOptions connect;
    std::size_t max_connections = 10;
    std::chrono::milliseconds acquire_timeout{30000};
};

class Pool {
public:
    [[nodiscard]] static Result<Pool> open(PoolOptions options);

    // A free connection, a new one while fewer than max are open, or a wait for one.
    [[nodiscard]] Result<PooledConnection> acquire() const;
    [[nodiscard]] Result<Transaction> begin() const;

    [[nodiscard]] Result<ExecResult> execute(std::string_view sql, const Params& params = {}) const;
    [[nodiscard]] Result<std::vector<Row>> fetch_all(std::string_view sql, const Params& params = {}) const;
    [[nodiscard]] Result<void> each_row(std::string_view sql, const Params& params, const RowVisitor& visit) const;
    [[nodiscard]] Result<std::optional<Row>> fetch_optional(std::string_view sql,
                                                            const Params& params = {}) const;
    [[nodiscard]] Result<Row> fetch_one(std::string_view sql, const Params& params = {}) const;
    [[nodiscard]] Result<void> execute_script(std::string_view sql) const;

    // Closes the idle connections now and each leased one as it comes back; acquire then
    // fails. Commits already made are on disk: closing adds no write of its own but the
    // move of the write-ahead log into the database that SQLite makes when the last
    // connection to the file closes, which keeps the log from growing run after run.
    void close() const;

    // Connections open now (leased or idle), and of those the idle ones.
    [[nodiscard]] std::size_t open_connections() const;
    [[nodiscard]] std::size_t idle_connections() const;

private:
    explicit Pool(std::shared_ptr<PoolState> state)
        : m_state(std::move(state))
    {
    }
    std::shared_ptr<PoolState> m_state;
};

} // namespace platform::sql
