// accent_normalize.hpp - the combining character that a written accent stands for.
//
// A math accent may be written as the combining mark itself, its spacing form (´), an
// ASCII look-alike (^) or a look-alike operator or arrow (→); math layout places only the
// combining form above a base.
#pragma once

#include <optional>
#include <string_view>

namespace tessary::foundations {

// The combining character for one character written as its UTF-8 bytes (the text form of
// the left-right arrow may carry the text presentation selector U+FE0E); none for any
// text the table does not hold.
[[nodiscard]] std::optional<char32_t> accent_normalize(std::string_view character) noexcept;

} // namespace tessary::foundations
