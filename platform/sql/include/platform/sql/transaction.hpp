// transaction.hpp - a transaction on one pooled connection.
//
// Every statement of a transaction runs on the connection it holds, so a change of
// several rows is all or nothing. The guard rolls back unless commit() succeeded.
#pragma once

#include "platform/sql/pooled_connection.hpp"

namespace platform::sql {

class Transaction {
public:
    // Runs BEGIN on the lease's connection.
    [[nodiscard]] static Result<Transaction> begin(PooledConnection lease);

    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    [[nodiscard]] Connection& operator*() const { return *m_lease; }
    [[nodiscard]] Connection* operator->() const { return m_lease.operator->(); }

    // After either call the transaction is over, whatever the outcome.
    [[nodiscard]] Result<void> commit();
    [[nodiscard]] Result<void> rollback();

private:
    explicit Transaction(PooledConnection lease)
        : m_lease(std::move(lease))
    {
    }

    PooledConnection m_lease;
    bool m_open = true;
};

} // namespace platform::sql
