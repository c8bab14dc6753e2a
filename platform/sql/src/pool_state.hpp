// pool_state.hpp - the shared state behind a Pool and its leases.
#pragma once

#include "platform/sql/pool.hpp"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform::sql {

struct PoolState {
    explicit PoolState(PoolOptions opts)
        : options(std::move(opts))
    {
    }

    const PoolOptions options;
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::unique_ptr<Connection>> idle; // guarded by mutex
    std::size_t open = 0;                          // guarded by mutex; leased + idle
    bool closed = false;                           // guarded by mutex; see Pool::close
};

} // namespace platform::sql
