// books.hpp - the book rows themselves: create, trash, touch, word count, master context.
//
// Each command sends its one statement to the pool by itself. An id that names no
// book is no error: the update changes nothing and the word count is 0.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::db {

// The master context a new book starts with: sixteen lines joined by line feeds, the
// second "# <title> — Master Context", no line feed after the last "---".
[[nodiscard]] std::string starting_master_context(std::string_view title);

// create_book, delete_book, touch_book, get_book_word_count, update_master_context.
[[nodiscard]] std::span<const lib::CommandSpec> book_commands();

} // namespace folvane::commands::db
