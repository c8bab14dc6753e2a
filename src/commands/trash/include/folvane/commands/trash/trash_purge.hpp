// trash_purge.hpp - emptying the trash, one entry or everything older than a cut-off.
//
// Marks and the cut-off `before` are compared as text (both UTC times in one layout),
// strictly less. Each command runs in one transaction; within it each candidate has a
// savepoint of its own, so a candidate that cannot be removed is left whole and the
// others still go. The counts answer what was actually removed: nodes for
// empty_old_trash, books for empty_old_book_trash.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>
#include <string_view>

namespace folvane::commands::trash {

inline constexpr std::string_view node_not_trashed = "The node is not in the trash";

// permanent_delete_node, empty_old_trash, empty_all_old_trash, empty_old_book_trash.
[[nodiscard]] std::span<const lib::CommandSpec> purge_commands();

} // namespace folvane::commands::trash
