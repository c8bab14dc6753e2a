// The pool's states, per connection slot:
//
//   (none) --acquire, fewer than max open--> opening --ok--> leased
//                                               \--fail--> (none), error to the caller
//   idle --acquire--> leased --lease destroyed--> idle (autocommit) or closed (stuck, or
//                                                 left not syncing)
//
// `open` counts a slot from the moment it is reserved for opening, so concurrent
// acquires never open more than max connections; the slow open itself runs unlocked.
#include "platform/sql/pool.hpp"

#include "pool_state.hpp"

#include "platform/base/assert.hpp"

namespace platform::sql {

Result<Pool> Pool::open(PoolOptions options)
{
    auto state = std::make_shared<PoolState>(std::move(options));
    if (state->options.max_connections == 0)
        return std::unexpected(Error::io("pool needs at least one connection"));
    auto first = Connection::open(state->options.connect);
    if (!first)
        return std::unexpected(first.error());
    state->idle.push_back(std::move(*first));
    state->open = 1;
    return Pool(std::move(state));
}

Result<PooledConnection> Pool::acquire() const
{
    const auto deadline = std::chrono::steady_clock::now() + m_state->options.acquire_timeout;
    std::unique_lock lock(m_state->mutex);
    for (;;) {
        if (m_state->closed)
            return std::unexpected(Error::io("the database is closed"));
        if (!m_state->idle.empty()) {
            auto conn = std::move(m_state->idle.back());
            m_state->idle.pop_back();
            FOLVANE_ASSERT(conn->autocommit(), "an idle connection is outside any transaction");
            FOLVANE_ASSERT(m_state->open <= m_state->options.max_connections, "a pool opens at most its connections");
            return PooledConnection(m_state, std::move(conn));
        }
        if (m_state->open < m_state->options.max_connections) {
            ++m_state->open;
            lock.unlock();
            auto conn = Connection::open(m_state->options.connect);
            if (!conn) {
                lock.lock();
                --m_state->open;
                m_state->returned.notify_one();
                return std::unexpected(conn.error());
            }
            // Leased at once: a close in the meantime closes it when it comes back.
            return PooledConnection(m_state, std::move(*conn));
        }
        if (m_state->returned.wait_until(lock, deadline) == std::cv_status::timeout && m_state->idle.empty()
            && m_state->open >= m_state->options.max_connections)
            return std::unexpected(Error::pool_timed_out());
    }
}

Result<Transaction> Pool::begin() const
{
    auto lease = acquire();
    if (!lease)
        return std::unexpected(lease.error());
    return Transaction::begin(std::move(*lease));
}

Result<ExecResult> Pool::execute(std::string_view sql, const Params& params) const
{
    auto lease = acquire();
    if (!lease)
        return std::unexpected(lease.error());
    return (*lease)->execute(sql, params);
}

Result<std::vector<Row>> Pool::fetch_all(std::string_view sql, const Params& params) const
{
    auto lease = acquire();
    if (!lease)
        return std::unexpected(lease.error());
    return (*lease)->fetch_all(sql, params);
}

Result<void> Pool::each_row(std::string_view sql, const Params& params, const RowVisitor& visit) const
{
    auto lease = acquire();
    if (!lease)
        return std::unexpected(lease.error());
    return (*lease)->each_row(sql, params, visit);
}

Result<std::optional<Row>> Pool::fetch_optional(std::string_view sql, const Params& params) const
{
    auto lease = acquire();
    if (!lease)
        return std::unexpected(lease.error());
    return (*lease)->fetch_optional(sql, params);
}

Result<Row> Pool::fetch_one(std::string_view sql, const Params& params) const
{
    auto lease = acquire();
    if (!lease)
        return std::unexpected(lease.error());
    return (*lease)->fetch_one(sql, params);
}

Result<void> Pool::execute_script(std::string_view sql) const
{
    auto lease = acquire();
    if (!lease)
        return std::unexpected(lease.error());
    return (*lease)->execute_script(sql);
}

void Pool::close() const
{
    std::vector<std::unique_ptr<Connection>> idle;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closed = true;
        idle.swap(m_state->idle);
        m_state->open -= idle.size();
    }
    m_state->returned.notify_all(); // waiting acquires fail now
    idle.clear();                   // closed outside the lock
}

std::size_t Pool::open_connections() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->open;
}

std::size_t Pool::idle_connections() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->idle.size();
}

PooledConnection::PooledConnection(std::shared_ptr<PoolState> pool, std::unique_ptr<Connection> connection)
    : m_pool(std::move(pool))
    , m_connection(std::move(connection))
{
}

PooledConnection::~PooledConnection() { give_back(); }

PooledConnection& PooledConnection::operator=(PooledConnection&& other) noexcept
{
    if (this != &other) {
        give_back();
        m_pool = std::move(other.m_pool);
        m_connection = std::move(other.m_connection);
    }
    return *this;
}

void PooledConnection::give_back()
{
    if (!m_pool || !m_connection)
        return;
    if (!m_connection->autocommit()) {
        // A transaction left open by a failed caller: roll it back, or drop the connection
        // when even that fails, so that no lease ever starts inside a transaction.
        if (!m_connection->execute("ROLLBACK") || !m_connection->autocommit())
            m_connection.reset();
    }
    // One given back without syncing (its caller could not raise its level again) would
    // let the next lease commit without waiting for the disk: it is closed instead, and its
    // log is left for a connection that syncs.
    if (m_connection && !m_connection->syncs())
        m_connection.reset();
    std::unique_lock lock(m_pool->mutex);
    if (m_connection && !m_pool->closed)
        m_pool->idle.push_back(std::move(m_connection));
    else
        --m_pool->open;
    m_pool->returned.notify_one();
    lock.unlock();
    m_connection.reset(); // a connection of a closed pool closes here
    m_pool.reset();
}

} // namespace platform::sql
