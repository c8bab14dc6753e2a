// cover.hpp - a book's front and back cover images and its cover texts.
//
// Cover images live in "books"/<book id> of the data folder. Saving one copies the
// picked image there as "cover-<side>-<milliseconds>.<extension>" (a temporary name
// renamed when complete), records its path in the book's row, and only then removes
// the earlier "cover-<side>-..." files of that side; a failure on the way leaves the
// old cover in place and no new file behind. The side is "front" or "back"; any other
// text is refused with "Unknown cover side: <text>". The picked image is read under
// the rules of PickedFile (home, data or temporary folder; a regular file; at most
// 32 MiB).
//
// Clearing a side first empties its column, then removes the file it named when that
// file lies in the book's own folder. The cover texts are set together; absent values
// leave their columns alone. A book that does not exist answers "Book not found: <id>".
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::cover {

// save_cover_image, save_cover_text, clear_cover_image.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::cover
