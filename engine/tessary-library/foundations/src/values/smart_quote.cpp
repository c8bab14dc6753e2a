// smart_quote.cpp - the choice between prime, apostrophe, closing and opening quote.
#include "tessary/foundations/values/smart_quote.hpp"

#include <unicode/uchar.h>

namespace tessary::foundations {

namespace {

enum class Open { None, Single, Double };

Open innermost(const QuoteStack& stack)
{
    if (stack.depth == 0)
        return Open::None;
    return (stack.kinds >> (stack.depth - 1)) & 1u ? Open::Double : Open::Single;
}

bool is_numeric(char32_t c)
{
    if (c >= '0' && c <= '9')
        return true;
    if (c < 0xB2)
        return false;
    auto type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE);
    return type != U_NT_NONE;
}

bool is_letter(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    if (c < 0xAA)
        return false;
    // The object replacement character stands for an inline object such as a box.
    return c == 0xFFFC || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool smart_quote_is_space(char32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == ' ')
        return true;
    return c >= 0x80 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

// Characters after which a quote starts a new quotation even inside one of its kind.
bool opens_context(char32_t c)
{
    return c == '(' || c == '[' || c == '{' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

std::string_view choose_smart_quote(QuoteStack& stack, std::optional<char32_t> previous, const QuoteSet& quotes,
                                    bool is_double)
{
    char32_t c = previous.value_or(U' ');
    Open open = innermost(stack);
    Open same = is_double ? Open::Double : Open::Single;
    Open other = is_double ? Open::Single : Open::Double;

    if (is_numeric(c) && (open == Open::None || open == other))
        return is_double ? "\u2033" : "\u2032";
    if (!is_double && open != Open::Single && is_letter(c))
        return "\u2019";
    if (open == same && !smart_quote_is_space(c) && !opens_context(c)) {
        --stack.depth;
        stack.kinds &= stack.depth == 0 ? 0u : (std::uint32_t{1} << stack.depth) - 1;
        return is_double ? quotes.double_close : quotes.single_close;
    }
    if (stack.depth < QuoteStack::max_depth) {
        if (is_double)
            stack.kinds |= std::uint32_t{1} << stack.depth;
        ++stack.depth;
    }
    return is_double ? quotes.double_open : quotes.single_open;
}

} // namespace tessary::foundations
