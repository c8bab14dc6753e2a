// cover_file_name.hpp - a cover image copied into a book folder under its fixed name.
#pragma once

#include "folvane/utils/own_folder.hpp"
#include "folvane/utils/picked_file.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils {

// Copies `source` into `folder` as "cover-<side>.<extension>", the
// extension taken over unchanged in case, "jpg" when the name has none; a file of that
// name is replaced. The copy's path as text, or nothing when the source cannot be
// picked (see PickedFile) or the copy fails; the error is dropped.
[[nodiscard]] std::optional<std::string> cover_file_name(const std::filesystem::path& source,
                                                         const OwnFolder& folder, std::string_view side,
                                                         const ReadableFolders& readable);

} // namespace folvane::utils
