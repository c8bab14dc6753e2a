#include "platform/sql/transaction.hpp"

#include "platform/base/assert.hpp"

#include <utility>

namespace platform::sql {

Result<Transaction> Transaction::begin(PooledConnection lease)
{
    FOLVANE_ASSERT(lease->autocommit(), "a transaction begins on a connection outside one");
    if (auto r = lease->execute("BEGIN"); !r)
        return std::unexpected(r.error());
    return Transaction(std::move(lease));
}

Transaction::Transaction(Transaction&& other) noexcept
    : m_lease(std::move(other.m_lease))
    , m_open(std::exchange(other.m_open, false))
{
}

Transaction::~Transaction()
{
    if (m_open) {
        // Nothing can report a failure from here; the lease rolls back a connection that
        // is still inside a transaction when it is given back.
        static_cast<void>(rollback());
    }
}

Result<void> Transaction::commit()
{
    if (!m_open)
        return std::unexpected(Error::io("transaction is already over"));
    auto r = m_lease->execute("COMMIT");
    if (!r) {
        // A failed COMMIT may leave the transaction open; the lease settles it.
        m_open = false;
        return std::unexpected(r.error());
    }
    m_open = false;
    FOLVANE_ASSERT(m_lease->autocommit(), "a committed transaction leaves its connection outside one");
    return {};
}

Result<void> Transaction::rollback()
{
    if (!m_open)
        return std::unexpected(Error::io("transaction is already over"));
    m_open = false;
    if (m_lease->autocommit())
        return {}; // SQLite already ended it (for example after a full disk)
    auto r = m_lease->execute("ROLLBACK");
    if (!r)
        return std::unexpected(r.error());
    return {};
}

} // namespace platform::sql
