// attachment_writer.hpp - the objects of the embedded files, made at finish.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::pdf {
struct DocumentState;
}

namespace platform::pdf::detail {

// Writes every attachment's stream and its /Filespec dictionary; `names` becomes the
// embedded-files name tree, sorted by name. Gives the /Filespec objects in the order the
// attachments were embedded.
[[nodiscard]] std::vector<std::uint32_t> write_attachments(DocumentState& doc, std::string& names);

} // namespace platform::pdf::detail
