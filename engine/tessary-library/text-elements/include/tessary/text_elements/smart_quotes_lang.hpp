// smart_quotes_lang.hpp - the four quote marks in force for a language and region.
#pragma once

#include "tessary/foundations/values/smart_quote.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"
#include "tessary/text_elements/smart_quote_set.hpp"

#include <optional>

namespace tessary::foundations {
class StyleChain;
} // namespace tessary::foundations

namespace tessary::text {

struct LanguageQuotes {
    foundations::Str single_open;
    foundations::Str single_close;
    foundations::Str double_open;
    foundations::Str double_close;

    // The marks as the quote chooser reads them; valid while this object lives.
    [[nodiscard]] foundations::QuoteSet view() const noexcept
    {
        return {single_open.view(), single_close.view(), double_open.view(), double_close.view()};
    }
    friend bool operator==(const LanguageQuotes&, const LanguageQuotes&) = default;
};

// The marks of the language (its two-letter code and, for some, the region; a
// three-letter code takes the default marks of its direction), its alternative marks
// where it has some and `alternative` asks for them, then replaced pair by pair by the
// custom sets that are not auto.
[[nodiscard]] LanguageQuotes smart_quotes_for_lang(const std::optional<SmartQuoteDict>& custom, const Lang& lang,
                                                   const std::optional<Region>& region, bool alternative);

// The marks in force in a style chain: smartquote's `quotes` and `alternative`, and the
// text's `lang` and `region`.
[[nodiscard]] LanguageQuotes smart_quotes_from_styles(const foundations::StyleChain& styles);

} // namespace tessary::text
