// lang_locale.cpp - the locale text of a language and region.
#include "tessary/text/lang_locale.hpp"

#include <string>

namespace tessary::text {

foundations::Str lang_to_eco_string(const Lang& lang, const std::optional<Region>& region)
{
    std::string text(lang.as_str());
    if (region) {
        text += '-';
        text += region->as_str();
    }
    return foundations::Str(text);
}

} // namespace tessary::text
