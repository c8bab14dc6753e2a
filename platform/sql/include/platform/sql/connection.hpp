// connection.hpp - one open SQLite connection with prepared, bound statements.
//
// Thread rules: a Connection is used by one thread at a time. The pool hands it out
// through a lease, so no two tasks ever share it at once; it is opened without
// SQLite's own per-connection mutex for that reason.
//
// Every statement is prepared and its parameters are bound: there is no way to splice
// a value into SQL text through this interface. Prepared statements are kept, per
// connection, for the next run of the same text (the most recent 64 texts); a text that
// is running already, as when a row callback runs its own statement, gets a fresh one.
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

#include <functional>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sql {

// The current row of a statement being stepped, read in place: its cells are views
// that last until the statement moves on, so nothing is copied unless the reader does.
class RowView {
public:
    explicit RowView(sqlite3_stmt* stmt)
        : m_stmt(stmt)
    {
    }
    [[nodiscard]] int size() const;
    [[nodiscard]] std::string_view name(int index) const;
    [[nodiscard]] CellView cell(int index) const;
    // The position of the first column named `name`, or the column-not-found error.
    [[nodiscard]] Result<int> index_of(std::string_view name) const;

    // The cell at `index`, its errors naming the column by position, as Row::get_at does.
    template <class T>
    [[nodiscard]] Result<T> get_at(int index) const
    {
        if (index < 0 || index >= size())
            return std::unexpected(Error::column_index(index, size()));
        return Decode<T>::decode(cell(index), ColumnLabel{{}, index});
    }
    // The cell at `index`, its errors naming the column by name, as Row::get does.
    template <class T>
    [[nodiscard]] Result<T> get_named(int index) const
    {
        if (index < 0 || index >= size())
            return std::unexpected(Error::column_index(index, size()));
        return Decode<T>::decode(cell(index), ColumnLabel{name(index)});
    }

private:
    sqlite3_stmt* m_stmt;
};

// Called with each row; false stops the statement.
using RowVisitor = std::function<bool(const RowView&)>;

struct StatementCache;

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
    // Each row of one statement, in place; the visitor may stop it early.
    [[nodiscard]] Result<void> each_row(std::string_view sql, const Params& params, const RowVisitor& visit);
    // At most one row: the statement is stepped once.
    [[nodiscard]] Result<std::optional<Row>> fetch_optional(std::string_view sql, const Params& params = {});
    // Exactly one row: none is the row-not-found error.
    [[nodiscard]] Result<Row> fetch_one(std::string_view sql, const Params& params = {});
    // Several statements separated by ";", comments allowed, no parameters; runs them in
    // order and stops at the first failure. Text with no statement at all succeeds.
    [[nodiscard]] Result<void> execute_script(std::string_view sql);

    // Whether the table has a column of this name, matched as SQLite matches column
    // names (in any case), or with no column whether the table exists; a view is no
    // table here. The table is looked for as an unqualified name in a statement is. It
    // is read from the schema the connection holds, loaded first when it has none, and
    // no statement is prepared. An error is a failure other than a missing table or
    // column (the schema cannot be read, say).
    [[nodiscard]] Result<bool> has_column(std::string_view table, std::optional<std::string_view> column);

    // False while a transaction is open on this connection.
    [[nodiscard]] bool autocommit() const;

    // How its commits wait for the disk (PRAGMA synchronous): 0 not at all, 1 at the
    // log's folds only, 2 at every commit as well, 3 also for a removed journal's folder.
    [[nodiscard]] Result<std::int64_t> sync_level();
    // Sets it. While it is 0 the connection folds its write-ahead log back into the
    // database neither after a commit nor when it closes, since a fold that does not
    // wait for the disk can leave the database's pages torn by a power cut; the log
    // stays for the next fold made at a level that syncs.
    [[nodiscard]] Result<void> set_sync_level(std::int64_t level);
    // False while its level is 0 (see set_sync_level).
    [[nodiscard]] bool syncs() const;

    // Whether a statement is kept after its run, for the next run of the same text (the
    // default), or finalized, one that was kept before as well. Work done once, such as
    // start-up's, turns keeping off: its statements would fill the cache, and the memory
    // each one holds, with statements that never run again.
    void keep_statements(bool keep);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> m_db;
    std::unique_ptr<StatementCache> m_cache; // finalized before the connection closes
};

} // namespace platform::sql
