// search.hpp - finding the sections of a book by their document or title.
//
// The query is matched literally as a substring: its "%", "_" and "\" stand for
// themselves. ASCII letters match in either case, every other character only itself
// (the database's LIKE). Only sections with a content row are found, by position;
// whole documents are returned and the page cuts its excerpts itself.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::db {

// The LIKE pattern (with ESCAPE '\') that matches `query` anywhere: "50%" gives "%50\%%".
[[nodiscard]] std::string literal_like_pattern(std::string_view query);

// search_book.
[[nodiscard]] std::span<const lib::CommandSpec> search_commands();

} // namespace folvane::commands::db
