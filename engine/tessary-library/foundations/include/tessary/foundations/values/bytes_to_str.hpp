// bytes_to_str.hpp - the text held in a bytes value.
#pragma once

#include "tessary/foundations/values/bytes.hpp"

#include <expected>

namespace tessary::foundations {

// The string the bytes were made from, shared and not copied; otherwise the bytes checked
// as UTF-8 and copied into a new string. Fails with where the text stops being valid.
[[nodiscard]] std::expected<Str, Utf8Error> bytes_to_str(const Bytes& bytes);

} // namespace tessary::foundations
