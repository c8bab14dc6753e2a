// write_transaction.hpp - a change of several rows, all or nothing, on one connection.
//
// The transaction starts IMMEDIATE: it takes the write lock before its first read, so a
// move that reads the outline and then rewrites it cannot be overtaken by another
// writer in between (a deferred transaction would fail its first write instead). The
// busy timeout of the connection covers the wait for the lock. Without commit() the
// transaction is rolled back when it ends: by the lease when it is given back to the
// pool, or here for a connection the caller holds.
#pragma once

#include "platform/base/assert.hpp"
#include "platform/sql/pool.hpp"

#include <optional>
#include <utility>

namespace folvane::commands::db {

class WriteTransaction {
public:
    // On a connection of the pool, leased for the transaction.
    [[nodiscard]] static platform::sql::Result<WriteTransaction> begin(const platform::sql::Pool& pool)
    {
        auto lease = pool.acquire();
        if (!lease)
            return std::unexpected(lease.error());
        platform::sql::Connection& db = **lease;
        if (auto r = start(db); !r)
            return std::unexpected(r.error());
        return WriteTransaction(db, std::move(*lease));
    }

    // On a connection the caller holds (outside any transaction) for longer.
    [[nodiscard]] static platform::sql::Result<WriteTransaction> on(platform::sql::Connection& db)
    {
        if (auto r = start(db); !r)
            return std::unexpected(r.error());
        return WriteTransaction(db, std::nullopt);
    }

    WriteTransaction(WriteTransaction&& other) noexcept
        : m_db(std::exchange(other.m_db, nullptr))
        , m_lease(std::move(other.m_lease))
        , m_over(std::exchange(other.m_over, true))
    {
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    WriteTransaction& operator=(WriteTransaction&&) = delete;

    ~WriteTransaction()
    {
        // A lease settles its connection itself when it is given back.
        if (!m_over && !m_lease && m_db && !m_db->autocommit())
            static_cast<void>(m_db->execute("ROLLBACK"));
    }

    [[nodiscard]] platform::sql::Connection& operator*() const { return *m_db; }
    [[nodiscard]] platform::sql::Connection* operator->() const { return m_db; }

    // Once: after it the transaction is over, whatever the outcome.
    [[nodiscard]] platform::sql::Result<void> commit()
    {
        FOLVANE_ASSERT(!m_over, "a write transaction is committed once");
        m_over = true;
        auto r = m_db->execute("COMMIT");
        if (!r) {
            // A COMMIT that failed may leave the transaction open: it is rolled back.
            if (!m_lease && !m_db->autocommit())
                static_cast<void>(m_db->execute("ROLLBACK"));
            return std::unexpected(r.error());
        }
        FOLVANE_ASSERT(m_db->autocommit(), "a committed write transaction leaves its connection outside one");
        return {};
    }

private:
    [[nodiscard]] static platform::sql::Result<void> start(platform::sql::Connection& db)
    {
        FOLVANE_ASSERT(db.autocommit(), "a write transaction begins on a connection outside one");
        if (auto r = db.execute("BEGIN IMMEDIATE"); !r)
            return std::unexpected(r.error());
        return {};
    }

    WriteTransaction(platform::sql::Connection& db, std::optional<platform::sql::PooledConnection> lease)
        : m_db(&db)
        , m_lease(std::move(lease))
    {
    }

    platform::sql::Connection* m_db;
    std::optional<platform::sql::PooledConnection> m_lease;
    bool m_over = false;
};

} // namespace folvane::commands::db
