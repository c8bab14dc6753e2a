// command_support.hpp - what the manuscript-store command bodies share.
#pragma once

#include "folvane/lib/command.hpp"
#include "platform/sql/pool.hpp"

#include <string>

namespace folvane::commands::db {

// Takes the pool from AppState, or returns "database not initialized" from the body.
#define TRY_POOL(name, call)                                                                                           \
    auto name##_slot_ = (call).state().pool();                                                                         \
    if (!name##_slot_)                                                                                                 \
        return std::unexpected(std::move(name##_slot_.error()));                                                       \
    const platform::sql::Pool& name = **name##_slot_

// Unwraps a SQL result, or returns its text from the body.
#define TRY_SQL(name, expr)                                                                                            \
    auto name##_sql_ = (expr);                                                                                         \
    if (!name##_sql_)                                                                                                  \
        return std::unexpected(name##_sql_.error().text());                                                            \
    auto name = std::move(*name##_sql_)

// Runs a statement whose result is not needed, or returns its text from the body.
#define TRY_EXEC(expr)                                                                                                 \
    if (auto exec_result_ = (expr); !exec_result_)                                                                     \
        return std::unexpected(exec_result_.error().text())

[[nodiscard]] inline lib::CommandResult null_result() { return lib::Json(); }

} // namespace folvane::commands::db
