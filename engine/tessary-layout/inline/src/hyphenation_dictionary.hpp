// hyphenation_dictionary.hpp - the built-in pattern set of a language as libhyphen's dictionary.
#pragma once

#include "tessary/layout/inline/hyphenation.hpp"

struct _HyphenDict;

namespace tessary::layout::inline_ {

// The set rebuilt from the program's own patterns (loaded on first use and kept), or null
// when the build carries none for it. libhyphen hyphenates with it as with a dictionary it
// read from the pattern file itself.
[[nodiscard]] const _HyphenDict* built_in_dictionary(HyphenationLang lang);

} // namespace tessary::layout::inline_
