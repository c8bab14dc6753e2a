// empty_doc.hpp - whether a saved text is an editor document without content.
#pragma once

#include <string_view>

namespace folvane::utils {

// True for {"type":"doc"} with no content, an empty content array, or one paragraph
// without content; false for anything else, invalid JSON included.
[[nodiscard]] bool is_empty_doc_json(std::string_view text);

} // namespace folvane::utils
