// file_extension.cpp - the extension of a file name, none for a name with no dot, a
// hidden file's leading dot, or an extension that is not UTF-8.
#include "folvane/utils/file_extension.hpp"

#include <unicode/utf8.h>

namespace folvane::utils {

namespace {

bool valid_utf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> file_extension(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    auto extension = name.substr(dot + 1);
    if (!valid_utf8(extension))
        return std::nullopt;
    return extension;
}

} // namespace folvane::utils
