// text_hash.hpp - TextHash: the hash of unordered containers keyed by std::string that
// are looked up with a std::string_view, without making a string of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace tessary::utils {

struct TextHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept
    {
        return std::hash<std::string_view>{}(text);
    }
};

} // namespace tessary::utils
