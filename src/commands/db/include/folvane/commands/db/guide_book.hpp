// guide_book.hpp - the demo guide book: a sample book that is also the user guide.
//
// Four parts, nine chapters and twenty-five sections whose documents explain the
// program, written once on request in one transaction. A book that already bears the
// guide's title answers in its place, except the small demo book that the database
// seeds on its first start (id "demo_book"): it shares the title, and counting it
// would keep the guide from ever being written.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>
#include <string_view>

namespace folvane::commands::db {

inline constexpr std::string_view guide_book_title = "Getting Started with Folvane";

// seed_demo_book.
[[nodiscard]] std::span<const lib::CommandSpec> guide_book_commands();

} // namespace folvane::commands::db
