// charset.hpp - the CharSet of a Type 1 font subset in the compact form: the names of its
// glyphs, which PDF/A-1 asks a subset's font descriptor to list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::pdf::detail {

// "/a/b/c": the names of the program's glyphs after .notdef, in glyph order; none when
// the program cannot be read.
[[nodiscard]] std::optional<std::string> compact_font_charset(std::span<const std::uint8_t> program);

} // namespace platform::pdf::detail
