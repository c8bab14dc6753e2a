/*
 * Builds the Error values of the SQL layer, one factory per kind, each fixing the kind, a code and
 * the finished message. Only database errors take a code from the caller; the others store 0.
 * is_error_text works the other way, recognising such a message from its text alone, so the
 * wording of a factory and its entry in the openings table must change together.
 */
#include "platform/sql/error.hpp"

#include <fmt/format.h>

namespace platform::sql {

namespace {

// The fixed openings of the texts made below; the Io and Migrate kinds carry texts of
// their own (the file system's, the runner's) and are not among them.
constexpr std::string_view openings[] = {
    "error returned from database: ",
    "no rows returned by a query that expected to return at least one row",
    "no column found for name: ",
    "column index out of bounds: ",
    "error occurred while decoding column ",
    "pool timed out while waiting for an open connection",
};

} // namespace

// Matches at the start only and case-sensitively: a message wrapped behind other words gives
// false, as does an empty text.
bool is_error_text(std::string_view text)
{
    for (const auto opening : openings)
        if (text.starts_with(opening))
            return true;
    return false;
}

// Code 5 with "database is locked" reads "error returned from database: (code: 5) database is
// locked".
Error Error::database(int code, std::string_view message)
{
    return Error(ErrorKind::Database, code,
                 fmt::format("error returned from database: (code: {}) {}", code, message));
}

Error Error::row_not_found()
{
    return Error(ErrorKind::RowNotFound, 0,
                 "no rows returned by a query that expected to return at least one row");
}

Error Error::column_not_found(std::string_view name)
{
    return Error(ErrorKind::ColumnNotFound, 0, fmt::format("no column found for name: {}", name));
}

// The text names the length first, the reverse of the parameters: column_index(7, 3) ends "the len
// is 3, but the index is 7".
Error Error::column_index(int index, int length)
{
    return Error(ErrorKind::ColumnIndex, 0,
                 fmt::format("column index out of bounds: the len is {}, but the index is {}", length, index));
}

// The column label is inserted as given, so any quoting must already be in it.
Error Error::column_decode(std::string_view column, std::string_view reason)
{
    return Error(ErrorKind::ColumnDecode, 0,
                 fmt::format("error occurred while decoding column {}: {}", column, reason));
}

Error Error::pool_timed_out()
{
    return Error(ErrorKind::PoolTimedOut, 0, "pool timed out while waiting for an open connection");
}

Error Error::io(std::string_view message) { return Error(ErrorKind::Io, 0, std::string(message)); }

Error Error::migrate(std::string_view message) { return Error(ErrorKind::Migrate, 0, std::string(message)); }

} // namespace platform::sql
