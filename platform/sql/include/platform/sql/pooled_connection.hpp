// pooled_connection.hpp - a lease on one connection of a Pool.
//
// The lease gives the connection back to its pool when it is destroyed. A connection
// given back with a transaction still open is rolled back first, and closed instead of
// kept when even that fails, so the next lease always starts outside a transaction.
#pragma once

#include "platform/sql/connection.hpp"

#include <memory>

namespace platform::sql {

struct PoolState;

class PooledConnection {
public:
    PooledConnection(std::shared_ptr<PoolState> pool, std::unique_ptr<Connection> connection);
    ~PooledConnection();
    PooledConnection(PooledConnection&&) noexcept = default;
    PooledConnection& operator=(PooledConnection&&) noexcept;
    PooledConnection(const PooledConnection&) = delete;
    PooledConnection& operator=(const PooledConnection&) = delete;

    [[nodiscard]] Connection& operator*() const { return *m_connection; }
    [[nodiscard]] Connection* operator->() const { return m_connection.get(); }

private:
    void give_back();

    std::shared_ptr<PoolState> m_pool;
    std::unique_ptr<Connection> m_connection;
};

} // namespace platform::sql
