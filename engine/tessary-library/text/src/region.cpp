// region.cpp - region codes and their cast.
#include "tessary/text/region.hpp"

#include "tessary/foundations/values/symbol.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

// Checks and normalizes two-letter region codes, and casts values to them. Region::from_code folds
// to upper case, the opposite of language codes, and cast_region turns its nullopt into a message
// for the user.
std::optional<Region> Region::from_code(std::string_view code) noexcept
{
    if (code.size() != 2)
        return std::nullopt;
    std::array<char, 2> bytes{};
    for (std::size_t i = 0; i < 2; ++i) {
        const char c = code[i];
        // The size test counts bytes, so "é" passes it as two bytes of UTF-8; this check turns it
        // away.
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
        // Only a to z are changed, so "us" becomes "US" and other ASCII characters stay.
        bytes[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return Region(bytes);
}

diag::HintedResult<Region> cast_region(fnd::Value value)
{
    if (!fnd::Cast<Region>::is(value))
        return std::unexpected(fnd::cast_mismatch<fnd::Str>(value));
    const std::string_view code = fnd::str_or_symbol_text(value);
    if (auto region = Region::from_code(code))
        return *region;
    return std::unexpected(diag::HintedString(utils::SharedText(region_code_message)));
}

} // namespace tessary::text
