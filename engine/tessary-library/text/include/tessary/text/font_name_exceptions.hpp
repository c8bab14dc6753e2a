// font_name_exceptions.hpp - overrides for faces whose tables describe them badly.
//
// Known faces, named by their PostScript names, whose name or OS/2 tables give a family,
// weight, stretch or style that would file them wrongly (a size-specific design under
// the family of the main design, a "Book" weight read as regular). Each entry overrides
// only what it names; the rest still comes from the face's tables.
#pragma once

#include "tessary/text/font_style.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessary::text {

struct FontNameException {
    std::string_view postscript_name;
    std::optional<std::string_view> family;
    std::optional<std::uint16_t> weight;
    std::optional<std::uint16_t> stretch; // thousandths of the normal width
    std::optional<FontStyle> style;
};

// The entry for a PostScript name (exact, case-sensitive), or null.
[[nodiscard]] const FontNameException* find_font_name_exception(std::string_view postscript_name) noexcept;

} // namespace tessary::text
