// book_reads.hpp - the readiness check and the book reads of the manuscript store.
//
// The commands take what they need: the readiness check only whether the pool slot is
// filled, the reads the pool itself (the caller answers "database not initialized"
// while the slot is empty). Failures are the SQL access layer's texts, unchanged.
#pragma once

#include "folvane/records/book.hpp"

#include "platform/shell/json.hpp"
#include "platform/sql/pool.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::db {

// JSON true when the pool slot is filled; never touches the database.
[[nodiscard]] platform::shell::Json is_db_ready(bool pool_slot_filled);

// Every book not in the trash, newest update first (times compared as text), as the
// JSON text of a list of books, written straight from the rows.
[[nodiscard]] std::expected<std::string, std::string> get_books(const platform::sql::Pool& pool);

// One book by id, a trashed one included; nothing when no row has the id.
[[nodiscard]] std::expected<std::optional<records::Book>, std::string> load_book(const platform::sql::Pool& pool,
                                                                                 std::string_view id);

// load_book as the command's reply: the book's object, or null.
[[nodiscard]] std::expected<platform::shell::Json, std::string> get_book(const platform::sql::Pool& pool,
                                                                         std::string_view id);

} // namespace folvane::commands::db
