// lang_dir.hpp - the text direction of a language.
#pragma once

#include "tessary/layout/direction.hpp"
#include "tessary/text/lang.hpp"

namespace tessary::text {

// Right to left for the two-letter codes ar, dv, fa, he, ks, pa, ps, sd, ug, ur and yi;
// left to right for every other code, every three-letter code included.
[[nodiscard]] layout::Direction lang_dir(const Lang& lang) noexcept;

} // namespace tessary::text
