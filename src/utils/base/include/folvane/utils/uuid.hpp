// uuid.hpp - ids that the back-end makes itself.
#pragma once

#include <string>

namespace folvane::utils {

// A random (version 4) UUID in its 36-character lower-case hyphenated form.
[[nodiscard]] std::string new_uuid_v4();

} // namespace folvane::utils
