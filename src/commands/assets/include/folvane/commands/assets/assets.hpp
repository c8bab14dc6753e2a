// assets.hpp - pictures for the page: copies in a book's asset folder, and Base64 reads.
//
// save_asset copies a picked file into "assets"/<book id> of the data folder under a
// fresh UUID and the source's extension ("png" when it has none), by way of a temporary
// name; the book must exist, and the folder is opened without following links.
// read_file_as_base64 returns a file's bytes as Base64 for a data URL. Both read only
// what PickedFile allows: a regular file of at most 32 MiB in the home folder (outside
// hidden entries), the shared folders of the data folder or the temporary folder, and
// never one of the program's own files.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::assets {

// save_asset, read_file_as_base64.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::assets
