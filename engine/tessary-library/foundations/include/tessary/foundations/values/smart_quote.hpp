// smart_quote.hpp - choosing the typographic character for a straight quote in text.
//
// While the text of a paragraph is collected, every straight quote typed in markup is
// replaced by a character picked from the one before it and the quotes still open. The
// quote characters come from the quote set of the text's language; this rule only picks
// which of them, or a prime or an apostrophe.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessary::foundations {

// The open quotes of one paragraph, innermost last: bit i is the kind of the i-th open
// quote from the outside (1 double, 0 single). At most 32 are remembered.
struct QuoteStack {
    static constexpr std::uint8_t max_depth = 32;

    std::uint32_t kinds = 0;
    std::uint8_t depth = 0;
};

// The characters of one language's quotes.
struct QuoteSet {
    std::string_view single_open;
    std::string_view single_close;
    std::string_view double_open;
    std::string_view double_close;
};

// The text for a straight quote (double or single) after `previous` (none at the start of
// the text). Opening pushes onto the stack and closing pops it; primes and apostrophes
// leave it as it is.
[[nodiscard]] std::string_view choose_smart_quote(QuoteStack& stack, std::optional<char32_t> previous,
                                                  const QuoteSet& quotes, bool is_double);

} // namespace tessary::foundations
