// write_transaction.hpp - a change of several rows, all or nothing, on one connection.
//
// The transaction starts IMMEDIATE: it takes the write lock before its first read, so a
// move that reads the outline and then rewrites it cannot be overtaken by another
// writer in between (a deferred transaction would fail its first write instead). The
// busy timeout of the connection covers the wait for the lock. Without commit() the
// lease rolls the transaction back when it is given back to the pool.
#pragma once

#include "platform/base/assert.hpp"
#include "platform/sql/pool.hpp"

namespace folvane::commands::db {

class WriteTransaction {
public:
    [[nodiscard]] static platform::sql::Result<WriteTransaction> begin(const platform::sql::Pool& pool)
    {
        auto lease = pool.acquire();
        if (!lease)
            return std::unexpected(lease.error());
        FOLVANE_ASSERT((*lease)->autocommit(), "a write transaction begins on a connection outside one");
        if (auto r = (*lease)->execute("BEGIN IMMEDIATE"); !r)
            return std::unexpected(r.error());
        return WriteTransaction(std::move(*lease));
    }

    [[nodiscard]] platform::sql::Connection& operator*() const { return *m_lease; }
    [[nodiscard]] platform::sql::Connection* operator->() const { return m_lease.operator->(); }

    // Once: after it the transaction is over, whatever the outcome.
    [[nodiscard]] platform::sql::Result<void> commit()
    {
        FOLVANE_ASSERT(!m_over, "a write transaction is committed once");
        m_over = true;
        auto r = m_lease->execute("COMMIT");
        if (!r)
            return std::unexpected(r.error());
        FOLVANE_ASSERT(m_lease->autocommit(), "a committed write transaction leaves its connection outside one");
        return {};
    }

private:
    explicit WriteTransaction(platform::sql::PooledConnection lease)
        : m_lease(std::move(lease))
    {
    }
    platform::sql::PooledConnection m_lease;
    bool m_over = false;
};

} // namespace folvane::commands::db
