// error.hpp - the one error type of the SQL access layer.
//
// Every failure of the layer is an Error with a kind and its complete text. The texts
// are part of the program's interface: commands hand them to the front-end unchanged,
// so their wording is fixed here and nowhere else.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace platform::sql {

enum class ErrorKind {
    Database,          // SQLite refused a statement or an open; code() holds its result code
    RowNotFound,       // fetch_one found no row
    ColumnNotFound,    // a row was asked for a column name it lacks
    ColumnIndex,       // a row was asked for a column position it lacks
    ColumnDecode,      // a value has the wrong storage class or cannot be converted
    PoolTimedOut,      // no connection became free within the acquire timeout
    Io,                // the file system, outside SQLite
    Migrate,           // the migration runner refused or failed
};

class Error {
public:
    // --- factories, one per kind ---
    [[nodiscard]] static Error database(int code, std::string_view message);
    [[nodiscard]] static Error row_not_found();
    [[nodiscard]] static Error column_not_found(std::string_view name);
    [[nodiscard]] static Error column_index(int index, int length);
    [[nodiscard]] static Error column_decode(std::string_view column, std::string_view reason);
    [[nodiscard]] static Error pool_timed_out();
    [[nodiscard]] static Error io(std::string_view message);
    [[nodiscard]] static Error migrate(std::string_view message);

    [[nodiscard]] ErrorKind kind() const { return m_kind; }
    // The SQLite result code (extended) of a Database error, 0 otherwise.
    [[nodiscard]] int code() const { return m_code; }
    // The full text, as shown to the user.
    [[nodiscard]] const std::string& text() const { return m_text; }

private:
    Error(ErrorKind kind, int code, std::string text)
        : m_kind(kind)
        , m_code(code)
        , m_text(std::move(text))
    {
    }

    ErrorKind m_kind;
    int m_code;
    std::string m_text;
};

template <class T>
using Result = std::expected<T, Error>;

// Whether `text` is one of the texts above, as some caller passed it on: the program
// shows the writer its own words for a failure and keeps these for the error log.
[[nodiscard]] bool is_error_text(std::string_view text);

} // namespace platform::sql
