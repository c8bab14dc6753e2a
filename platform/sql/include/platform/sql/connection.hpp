// connection.hpp - one open SQLite connection with prepared, bound statements.
//
// Thread rules: a Connection is used by one thread at a time. The pool hands it out
// through a lease, so no two tasks ever share it at once; it is opened without
// SQLite's own per-connection mutex for that reason.
//
// Every statement is prepared and its parameters are bound: there is no way to splice
// a value into SQL text through this interface.
#pragma once

#include "platform/sql/error.hpp"
#include "platform/sql/row.hpp"
#include "platform/sql/value.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct sqlite3;

namespace platform::sql {

struct ConnectOptions {
    std::filesystem::path file;
    bool create_if_missing = true;
    bool journal_wal = true;  // PRAGMA journal_mode = WAL on every new connection
    bool foreign_keys = true; // PRAGMA foreign_keys = ON on every new connection
    // How long a statement that meets a locked database waits before it fails with
    // SQLite's busy error.
    std::chrono::milliseconds busy_timeout{5000};
};

struct ExecResult {
    std::int64_t rows_affected = 0;
    std::int64_t last_insert_rowid = 0;
};

class Connection {
public:
    // Opens the file and applies the options. A file that is not a database, or that
    // cannot be opened, fails here rather than at the first statement.
    [[nodiscard]] static Result<std::unique_ptr<Connection>> open(const ConnectOptions& options);

    struct OpenTag; // only open() can make a Connection
    Connection(const OpenTag&, sqlite3* db);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One statement; rows it yields are discarded.
    [[nodiscard]] Result<ExecResult> execute(std::string_view sql, const Params& params = {});
    // Every row of one statement.
    [[nodiscard]] Result<std::vector<Row>> fetch_all(std::string_view sql, const Params& params = {});
    // At most one row: the statement is stepped once.
    [[nodiscard]] Result<std::optional<Row>> fetch_optional(std::string_view sql, const Params& params = {});
    // Exactly one row: none is the row-not-found error.
    [[nodiscard]] Result<Row> fetch_one(std::string_view sql, const Params& params = {});
    // Several statements separated by ";", comments allowed, no parameters; runs them in
    // order and stops at the first failure. Text with no statement at all succeeds.
    [[nodiscard]] Result<void> execute_script(std::string_view sql);

    // False while a transaction is open on this connection.
    [[nodiscard]] bool autocommit() const;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> m_db;
};

} // namespace platform::sql
