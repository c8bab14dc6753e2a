// lang_dir.hpp - the text direction of a language, and of a `dir` setting.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/text/lang.hpp"

namespace tessary::foundations {
struct ElementTable;
class StyleChain;
} // namespace tessary::foundations

namespace tessary::text {

// Right to left for the two-letter codes ar, dv, fa, he, ks, pa, ps, sd, ug, ur and yi;
// left to right for every other code, every three-letter code included.
[[nodiscard]] layout::Direction lang_dir(const Lang& lang) noexcept;

// The direction a text `dir` setting stands for: a given direction unchanged (all four);
// auto the direction of the innermost `lang` of the text element `text` in the chain,
// "en" when none is set. Allocates nothing; a `lang` property of another type is the
// internal style type mismatch.
[[nodiscard]] layout::Direction resolve_text_dir_setting(foundations::Smart<layout::Direction> setting,
                                                         const foundations::StyleChain& styles,
                                                         const foundations::ElementTable& text);

// The same for the text element itself, whose `lang` and `dir` live only in style lists.
[[nodiscard]] layout::Direction resolve_text_dir_setting(foundations::Smart<layout::Direction> setting,
                                                         const foundations::StyleChain& styles);

} // namespace tessary::text
