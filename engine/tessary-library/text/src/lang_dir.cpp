// lang_dir.cpp - the text direction of a language.
#include "tessary/text/lang_dir.hpp"

#include <algorithm>
#include <array>

namespace tessary::text {

layout::Direction lang_dir(const Lang& lang) noexcept
{
    static constexpr std::array<std::string_view, 11> rtl = {"ar", "dv", "fa", "he", "ks", "pa",
                                                              "ps", "sd", "ug", "ur", "yi"};
    // A three-letter code never matches, even when it names a right-to-left language.
    const bool is_rtl = lang.len() == 2 && std::find(rtl.begin(), rtl.end(), lang.as_str()) != rtl.end();
    return is_rtl ? layout::Direction::Rtl : layout::Direction::Ltr;
}

} // namespace tessary::text
