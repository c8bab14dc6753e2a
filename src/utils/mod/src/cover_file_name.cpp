// cover_file_name.cpp - a picked cover image stored in a book folder as "cover-<side>.<ext>".
#include "folvane/utils/cover_file_name.hpp"

#include "folvane/utils/file_extension.hpp"

namespace folvane::utils {

std::optional<std::string> cover_file_name(const std::filesystem::path& source, const OwnFolder& folder,
                                           std::string_view side, const ReadableFolders& readable)
{
    const auto name = "cover-" + std::string(side) + "." + file_extension(source).value_or("jpg");
    auto file = PickedFile::open(source, readable);
    if (!file)
        return std::nullopt;
    auto stored = file->store_as(folder, name);
    if (!stored)
        return std::nullopt;
    return stored->string();
}

} // namespace folvane::utils
