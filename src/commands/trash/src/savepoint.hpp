// savepoint.hpp - one candidate of a purge, all or nothing inside the purge's transaction.
#pragma once

#include "platform/sql/connection.hpp"

#include <utility>

namespace folvane::commands::trash {

// Runs `body` (returning Result<T>) inside a savepoint; on its failure the savepoint is
// rolled back, so the candidate's rows stand as they were, and the failure returned.
template <class Body>
auto in_savepoint(platform::sql::Connection& db, Body&& body) -> decltype(body())
{
    if (auto r = db.execute("SAVEPOINT purge_candidate"); !r)
        return std::unexpected(r.error());
    auto result = std::forward<Body>(body)();
    if (!result)
        (void)db.execute("ROLLBACK TO purge_candidate");
    // Releasing after a rollback ends the savepoint and keeps the outer transaction.
    if (auto r = db.execute("RELEASE purge_candidate"); !r && result)
        return std::unexpected(r.error());
    return result;
}

} // namespace folvane::commands::trash
