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

// The reads that answer the page leave out the texts of a locked book (its master
// context, blurb and author biography read as empty) unless its id is in `opened`, the
// JSON list of the books whose password was given in this run.

// Every book not in the trash, newest update first (times compared as text), as the
// JSON text of a list of books, written straight from the rows.
[[nodiscard]] std::expected<std::string, std::string> get_books(const platform::sql::Pool& pool,
                                                                std::string_view opened = "[]");

// One book by id, a trashed one included; nothing when no row has the id.
[[nodiscard]] std::expected<std::optional<records::Book>, std::string> load_book(const platform::sql::Pool& pool,
                                                                                 std::string_view id);

// One book by id as the command's reply: the book's object, or null.
[[nodiscard]] std::expected<platform::shell::Json, std::string> get_book(const platform::sql::Pool& pool,
                                                                         std::string_view id,
                                                                         std::string_view opened = "[]");

// "lock_hash IS NOT NULL AND lock_hash != '' AND id NOT IN (the list bound as ?1)", with
// the columns of `table` ("b." or none).
[[nodiscard]] std::string locked_unless_opened(std::string_view table = {});

} // namespace folvane::commands::db
