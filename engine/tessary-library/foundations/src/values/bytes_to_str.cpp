// bytes_to_str.cpp - bytes back to text.
#include "tessary/foundations/values/bytes_to_str.hpp"

#include <string_view>

namespace tessary::foundations {

std::expected<Str, Utf8Error> bytes_to_str(const Bytes& bytes)
{
    if (const Str* original = bytes.original_str())
        return *original;
    auto data = bytes.view();
    // Bytes that still hold their original string skip this check; others must pass it before the
    // copy below reinterprets them as text.
    if (auto error = validate_utf8(data))
        return std::unexpected(*error);
    return Str(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

} // namespace tessary::foundations
