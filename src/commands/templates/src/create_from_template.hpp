// create_from_template.hpp - a new book with a template's master context and outline.
//
// The book row, then the outline depth first (parts, their chapters, their sections),
// each node before its guide and its children, with fresh ids and positions counted
// among siblings from 0; a section's guide becomes its content "<p><em>guide</em></p>"
// with word count 0. All of it in one transaction: a failure leaves no trace.
#pragma once

#include "folvane/lib/command.hpp"

namespace folvane::commands::templates {

[[nodiscard]] lib::CommandResult create_book_from_template(lib::CommandCall& call);

} // namespace folvane::commands::templates
