// builtin_translations.hpp - the list of built-in translation files, generated from the
// files of translations/ at build time.
#pragma once

#include "tessary/text/translations.hpp"

#include <array>
#include <cstddef>

namespace tessary::text::detail {

inline constexpr std::size_t builtin_translation_count = 100;
extern const std::array<TranslationFile, builtin_translation_count> builtin_translation_list;

} // namespace tessary::text::detail
