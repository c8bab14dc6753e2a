// lorem.hpp - blind text: a fixed run of Latin-looking words for trying out layouts.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/str.hpp"

#include <cstdint>

namespace tessary::foundations {

struct FuncTable;

// The most words one call may ask for; beyond it the text would only exhaust memory.
inline constexpr std::uint64_t lorem_max_words = std::uint64_t{1} << 22;

// That many words of the blind text, the same every time: the text starts over when
// the count passes its end, and each "--" of it reads as an en dash. Fails with
// "number too large" above lorem_max_words.
[[nodiscard]] diag::StrResult<Str> lorem_text(std::uint64_t words);

extern const FuncTable lorem_function;

} // namespace tessary::foundations
