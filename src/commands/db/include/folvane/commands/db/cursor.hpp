// cursor.hpp - where the writer was: the remembered cursor and the last opened book.
//
// The live cursor is kept in memory (AppState) on every report of the editor; only an
// explicit persist, or the shutdown handling, writes it to the book's row and to the
// setting "last_opened_book".
#pragma once

#include "folvane/lib/command.hpp"
#include "platform/sql/pool.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace folvane::commands::db {

// Two statements, each by itself: a failed book update still moves "last_opened_book"
// on. Fails with the text of the first statement that failed.
[[nodiscard]] std::expected<void, std::string> persist_cursor(const platform::sql::Pool& pool,
                                                              const std::string& book_id,
                                                              const std::string& node_id, std::uint64_t offset);

// update_cursor_state, persist_cursor_state, get_last_opened_book, get_book_position.
[[nodiscard]] std::span<const lib::CommandSpec> cursor_commands();

} // namespace folvane::commands::db
