// plain_folder_name.cpp - whether a name is one folder name: not empty, not "." or "..",
// and without "/", "\", ":" or a NUL.
#include "folvane/utils/plain_folder_name.hpp"

namespace folvane::utils {

bool is_plain_folder_name(std::string_view name)
{
    constexpr std::string_view separators("/\\:\0", 4);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(separators) == std::string_view::npos;
}

} // namespace folvane::utils
