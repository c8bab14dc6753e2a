// contents.hpp - the stored document of each section, and the save road.
//
// A save (save_content), in order: refuses to put a blank document over a stored text
// of more than 10 characters (a warning line on standard error, and the answer
// {"kept_characters": the stored length} in place of null, since nothing was saved); stores
// the document with its word count; adds the change of the count to the day's tally
// (never below 0); counts the save for the node's book under "save_counter_<book id>"
// (one statement, so concurrent saves never lose a count);
// and on every tenth save of a book starts an automatic backup in the background.
// All of it runs in one write transaction: the document, the day's tally and the
// counter change together or not at all, with one sync of the disk.
#pragma once

#include "folvane/lib/command.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace folvane::commands::db {

// Empty, "null", "undefined", "<p></p>" or an editor document without content, once
// Unicode white space is trimmed from both ends. A document is read as a stream of
// JSON events: no tree is built for it.
[[nodiscard]] bool is_blank_document(std::string_view content);

// get_content, save_content, clear_section_content.
[[nodiscard]] std::span<const lib::CommandSpec> content_commands();

} // namespace folvane::commands::db
